#!/usr/bin/env python3
"""Checks the Windows installer under Wine, as a player's machine would see it.

In a fresh prefix:
1. installs silently; checks the files, the Start-menu entry, the
   installed-programs entry, the publisher in each program's version
   information and, given --ca, each program's signature;
2. starts the installed launcher on a private X display until its entry
   command server answers "check" and it has written its desktop shortcut
   and its document-mode value; while it runs, a silent install over it and a
   silent uninstall both fail with exit code 2 and change nothing;
3. with the launcher ended, uninstalls silently: no files, entries,
   shortcut or document-mode value left;
4. installs again, lets a copy of the launcher elsewhere write the desktop
   shortcut, and uninstalls: that shortcut, which is not the installed
   program's, stays.

    check_installer.py SETUP.exe --version VERSION [--publisher NAME] [--ca CERT.pem]
"""
import argparse
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
from testsupport import wine  # noqa: E402
from testsupport.display import DisplayError, PrivateDisplay  # noqa: E402
from testsupport.processes import end_process_group  # noqa: E402
from testsupport.waiting import Timeout, wait_for  # noqa: E402

WINE_RUN = REPO / "tools" / "wine" / "run.sh"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
EMULATION_KEY = r"HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
FIRST_ENTRY_PORT = 3581
# NSIS's exit code for a run that its script ended.
ABORTED = 2


class Failure(Exception):
    pass


def version_strings(path):
    """The StringFileInfo values of a program's version information.

    Each entry is wLength, wValueLength (in characters), wType, the key in
    UTF-16 with its terminator, padding to 32 bits, then the value.
    """
    data = pathlib.Path(path).read_bytes()
    found = {}
    for key in ("CompanyName", "LegalCopyright", "ProductName", "FileVersion"):
        name = (key + "\0").encode("utf-16-le")
        at = data.find(name)
        if at < 6:
            continue
        entry = at - 6
        length = int.from_bytes(data[entry + 2:entry + 4], "little")
        value_at = at + len(name)
        value_at += (4 - (value_at - entry) % 4) % 4
        found[key] = data[value_at:value_at + 2 * length].decode("utf-16-le").rstrip("\0")
    return found


class Prefix:
    """A Wine prefix of its own, in a temporary folder."""

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.home = self.root / "home"
        self.drive_c = self.home / ".wine" / "drive_c"

    def env(self, display=None):
        env = dict(os.environ, HOME=str(self.home), WINEPREFIX=str(self.home / ".wine"), WINEARCH="win32",
                   WINEDEBUG="-all")
        if display:
            env.update(DISPLAY=display, QUORVEL_WINE_DISPLAY="1")
        return env

    def run(self, *args, timeout=180, display=None):
        return subprocess.run([str(WINE_RUN), str(self.root), *args], env=self.env(display), timeout=timeout,
                              capture_output=True, text=True, errors="replace")

    def start(self, program, display):
        return subprocess.Popen([str(WINE_RUN), str(self.root), program], env=self.env(display),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

    def windows_path(self, path):
        return "C:\\" + str(path.relative_to(self.drive_c)).replace("/", "\\")

    def user_folder(self):
        users = self.drive_c / "users"
        names = [p for p in users.iterdir() if p.is_dir() and p.name.lower() != "public"]
        if len(names) != 1:
            raise Failure(f"expected one user folder in the prefix, found {[p.name for p in names]}")
        return names[0]

    def registry_values(self, key):
        """The values of a registry key by lower-case name, or None when there
        is no such key. Exported to a file (UTF-16) rather than read from
        "reg query", whose output loses what the console's code page lacks."""
        exported = self.root / "exported.reg"
        done = self.run("reg", "export", key, "Z:" + str(exported).replace("/", "\\"), "/y", timeout=60)
        if done.returncode != 0:
            return None
        text = exported.read_bytes().decode("utf-16").replace("\r\n", "\n")
        exported.unlink()
        values = {}
        for match in re.finditer(r'^"((?:[^"\\]|\\.)*)"=(?:"((?:[^"\\]|\\.)*)"|(.*))$', text, re.M):
            value = match.group(2)
            value = re.sub(r"\\(.)", r"\1", value) if value is not None else match.group(3).strip()
            values[re.sub(r"\\(.)", r"\1", match.group(1)).lower()] = value
        return values

    def stop_programs(self):
        wine.stop_prefix(self.home / ".wine", wait=True)


def ask_check(port):
    with socket.create_connection(("127.0.0.1", port), timeout=5) as conn:
        conn.sendall("check".encode("utf-16-le"))
        conn.settimeout(10)
        return conn.recv(64)


class Installation:
    """The installed files and entries in one prefix."""

    def __init__(self, prefix, setup):
        self.prefix = prefix
        self.setup = setup
        user = prefix.user_folder()
        self.folder = user / "AppData" / "Local" / "Programs" / "Quorvel"
        self.program = self.folder / "quorvel.exe"
        self.uninstaller = self.folder / "uninstall.exe"
        programs_menu = user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs"
        self.menu_entry = programs_menu / "Quorvel.lnk"
        self.desktop_shortcut = user / "Desktop" / "quorvel.lnk"

    def install(self, display=None):
        return self.prefix.run(str(self.setup), "/S", display=display).returncode

    def uninstall_and_wait(self, display=None):
        """Runs the uninstaller as its exit code can be seen: from a copy
        elsewhere, told the installation's folder; returns that code."""
        copy = self.prefix.root / "uninstall-copy.exe"
        shutil.copy(self.uninstaller, copy)
        try:
            return self.prefix.run(str(copy), "/S", "_?=" + self.prefix.windows_path(self.folder),
                                   display=display).returncode
        finally:
            copy.unlink()

    def files(self):
        return [p for p in (self.program, self.uninstaller, self.menu_entry) if p.is_file()]

    def check_installed(self, version, publisher):
        missing = [p for p in (self.program, self.uninstaller, self.menu_entry) if not p.is_file()]
        if missing:
            raise Failure(f"not installed: {[str(p.relative_to(self.prefix.drive_c)) for p in missing]}")
        values = self.prefix.registry_values(UNINSTALL_KEY) or {}
        expected = {"displayname": "Quorvel", "displayversion": version, "publisher": publisher}
        for name, value in expected.items():
            if values.get(name) != value:
                raise Failure(f"uninstall entry {name} is {values.get(name)!r}, expected {value!r}")
        if not values.get("displayicon", "").lower().endswith("quorvel.exe,0"):
            raise Failure(f"uninstall entry has no icon: {values.get('displayicon')!r}")

    def check_nothing_left(self):
        left = [str(p.relative_to(self.prefix.drive_c)) for p in (self.folder, self.menu_entry) if p.exists()]
        if left:
            raise Failure(f"left after uninstalling: {left}")
        if self.prefix.registry_values(UNINSTALL_KEY) is not None:
            raise Failure("the uninstall entry is left after uninstalling")
        if "quorvel.exe" in (self.prefix.registry_values(EMULATION_KEY) or {}):
            raise Failure("the launcher's document-mode value is left after uninstalling")


def check_publisher(paths, publisher):
    for path in paths:
        strings = version_strings(path)
        if strings.get("CompanyName") != publisher or publisher not in strings.get("LegalCopyright", ""):
            raise Failure(f"{path.name}: version information names {strings.get('CompanyName')!r} "
                          f"({strings.get('LegalCopyright')!r}), not the publisher {publisher!r}")
    print(f"version information of {', '.join(p.name for p in paths)} names {publisher!r}")


def check_signatures(paths, ca):
    for path in paths:
        done = subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), "-in", str(path)], capture_output=True,
                              text=True, errors="replace", timeout=60)
        if done.returncode != 0 or "Signature verification: ok" not in done.stdout:
            raise Failure(f"{path.name}: signature not verified: {(done.stdout + done.stderr)[-400:]}")
    print(f"signatures verified: {', '.join(p.name for p in paths)}")


def run_launcher_until_ready(prefix, program, display, shortcut):
    """Starts a launcher and waits until it answers "check" and its desktop
    shortcut exists; returns the process (in a process group of its own)."""
    launcher = prefix.start(prefix.windows_path(program), display)
    port = min(wait_for("the launcher's entry command server",
                        lambda: [p for p in wine.prefix_ports(prefix.home / ".wine") if p >= FIRST_ENTRY_PORT], 90,
                        interval=0.2))
    reply = ask_check(port)
    if not reply.startswith(b"count:"):
        raise Failure(f'"check" on port {port} answered {reply!r}')
    wait_for("the launcher's desktop shortcut", shortcut.is_file, 30, interval=0.2)
    return launcher, port


def end_launcher(prefix, launcher):
    end_process_group(launcher)
    prefix.stop_programs()


def check(setup, version, publisher, ca):
    with tempfile.TemporaryDirectory(prefix="quorvel-setup-") as tmp:
        prefix = Prefix(tmp)
        setup_copy = pathlib.Path(tmp) / "setup.exe"
        shutil.copy(setup, setup_copy)
        done = prefix.run(str(setup_copy), "/S")
        if done.returncode != 0:
            raise Failure(f"silent install ended with {done.returncode}: {done.stderr[-500:]}")
        installation = Installation(prefix, setup_copy)
        installation.check_installed(version, publisher)
        print(f"installed: {len(list(installation.folder.iterdir()))} files, Start-menu entry, "
              f"uninstall entry {version}")
        programs = [setup_copy, installation.program, installation.uninstaller]
        check_publisher(programs, publisher)
        if ca:
            check_signatures(programs, ca)

        screen = PrivateDisplay("1400x900x24")
        display = screen.name
        try:
            launcher, port = run_launcher_until_ready(prefix, installation.program, display,
                                                      installation.desktop_shortcut)
            try:
                print(f'installed launcher answers "check" on port {port}; desktop shortcut written')
                wait_for("the launcher's document-mode value",
                         lambda: "quorvel.exe" in (prefix.registry_values(EMULATION_KEY) or {}), 30, interval=0.2)
                before = {p: p.read_bytes() for p in installation.files()}
                code = installation.install(display)
                if code != ABORTED:
                    raise Failure(f"a silent install over the running launcher ended with {code}, not {ABORTED}")
                code = installation.uninstall_and_wait(display)
                if code != ABORTED:
                    raise Failure(f"a silent uninstall of the running launcher ended with {code}, not {ABORTED}")
                after = {p: p.read_bytes() for p in installation.files()}
                if after != before or not installation.desktop_shortcut.is_file():
                    raise Failure("the refused install or uninstall changed the installation")
                installation.check_installed(version, publisher)
                if not ask_check(port).startswith(b"count:"):
                    raise Failure("the launcher stopped answering during the refused install and uninstall")
                print(f"while it runs: install and uninstall refused with exit code {ABORTED}, nothing changed")
            finally:
                end_launcher(prefix, launcher)

            code = installation.uninstall_and_wait()
            if code != 0:
                raise Failure(f"silent uninstall ended with {code}")
            installation.check_nothing_left()
            if installation.desktop_shortcut.exists():
                raise Failure("the launcher's desktop shortcut to the installed program is left after uninstalling")
            print("uninstalled: no files, entries, desktop shortcut or document-mode value left")

            # A copy elsewhere writes the shortcut: it is not the installation's.
            if installation.install() != 0:
                raise Failure("the second silent install failed")
            portable = prefix.drive_c / "portable" / "quorvel.exe"
            portable.parent.mkdir()
            shutil.copy(installation.program, portable)
            launcher, _ = run_launcher_until_ready(prefix, portable, display, installation.desktop_shortcut)
            end_launcher(prefix, launcher)
        finally:
            screen.end()

        # The uninstaller as the installed-programs list runs it: it copies
        # itself away and returns at once, so wait for it.
        done = prefix.run(prefix.windows_path(installation.uninstaller), "/S")
        if done.returncode != 0:
            raise Failure(f"silent uninstall ended with {done.returncode}")
        wait_for("the uninstaller to remove the installation", lambda: not installation.folder.exists(), 60,
                 interval=0.2)
        prefix.stop_programs()
        installation.check_nothing_left()
        if not installation.desktop_shortcut.is_file():
            raise Failure("uninstalling removed a desktop shortcut to a copy of the launcher elsewhere")
        print("uninstalled again: a desktop shortcut to a copy elsewhere stays")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("setup")
    parser.add_argument("--version", required=True)
    parser.add_argument("--publisher", default="Quorvel")
    parser.add_argument("--ca", type=pathlib.Path, help="the certificate the programs must be signed with")
    args = parser.parse_args()
    try:
        check(args.setup, args.version, args.publisher, args.ca)
    except (Failure, Timeout, DisplayError, subprocess.TimeoutExpired) as failure:
        print(f"installer check failed: {failure}", file=sys.stderr)
        return 1
    print("installer check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
