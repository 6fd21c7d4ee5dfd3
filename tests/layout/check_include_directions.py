#!/usr/bin/env python3
"""Fails when a source file includes a folder that its layer must not reach.

Imports run downward only: app/ starts forms/, which stand on the components,
the toolkit layer, the command servers, the shell logic and the common
helpers; the toolkit reaches the shell's interfaces, which its backends
serve; each platform implements the toolkit layer and sees nothing above it.
"""
import pathlib
import re
import sys

# Folder -> the top-level folders its files may include (besides its own).
# A platform folder may include only its own platform among platform/*.
ALLOWED = {
    "app": {"forms", "components", "toolkit", "commands", "shell", "common", "platform"},
    "forms": {"components", "toolkit", "commands", "shell", "common"},
    "components": {"toolkit", "common"},
    "toolkit": {"shell", "common"},
    "commands": {"common"},
    "shell": {"common"},
    "common": set(),
    "platform": {"toolkit", "shell", "common"},
}
PROJECT_FOLDERS = set(ALLOWED)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path: pathlib.Path) -> tuple[str, str]:
    """The folder's layer and, for a platform, which platform it is."""
    parts = path.parts
    return parts[0], (parts[1] if parts[0] == "platform" and len(parts) > 2 else "")


def violations(root: pathlib.Path):
    for folder in ALLOWED:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in {".h", ".cpp", ".hpp", ".cc", ".rc"}:
                continue
            relative = source.relative_to(root)
            layer, platform = layer_of(relative)
            for target in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                top = target.split("/", 1)[0]
                if "/" not in target or top not in PROJECT_FOLDERS or top == layer and layer != "platform":
                    continue
                if top == "platform" and layer == "platform":
                    if target.split("/")[1] != platform:
                        yield relative, target
                    continue
                if top not in ALLOWED[layer]:
                    yield relative, target


def main() -> int:
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    found = list(violations(root))
    for source, target in found:
        print(f"{source}: includes {target}, against the direction of the layers")
    print(f"include directions: {len(found)} against the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
