"""The launcher's window artwork, drawn from code.

One module per window's pictures (entry background and decorations, game
window, close tip, icon), the buttons they share, and beneath them the
drawing primitives, fonts, materials and ornaments.  `make.main` writes every
picture, the preview, and checks them; `tools/make_artwork.py` runs it.
"""

import sys

try:
    import PIL.Image  # noqa: F401 - only asks whether Pillow is there
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit(
        "make_artwork.py: Pillow (PIL) is missing for %s.\n"
        "Install Debian's package:  apt-get install -y python3-pil\n"
        "and run the script with Debian's interpreter:  /usr/bin/python3 tools/make_artwork.py"
        % sys.executable
    )
