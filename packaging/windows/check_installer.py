#!/usr/bin/env python3
"""Checks the Windows installer under Wine, as a player's machine would see it.

Installs silently into a fresh prefix, checks the files, the Start-menu entry
and the installed-programs entry, starts the installed launcher on a private
X display until its entry command server answers "check", then uninstalls
silently and checks that nothing of the installation is left.

    check_installer.py SETUP.exe --version VERSION [--publisher NAME]
"""
import argparse
import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
WINE_RUN = REPO / "tools" / "wine" / "run.sh"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
FIRST_ENTRY_PORT = 3581


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}")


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

    def user_folder(self):
        users = self.drive_c / "users"
        names = [p for p in users.iterdir() if p.is_dir() and p.name.lower() != "public"]
        if len(names) != 1:
            raise Failure(f"expected one user folder in the prefix, found {[p.name for p in names]}")
        return names[0]

    def registry_values(self, key):
        done = self.run("reg", "query", key, timeout=60)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"\s+(\S+)\s+REG_\w+\s+(.*)$", line)
            if match:
                values[match.group(1)] = match.group(2).strip()
        return values


def listening_ports_of_prefix(prefix):
    """Ports on 127.0.0.1 listened on by programs of this Wine prefix.

    Wine keeps its programs' sockets in the prefix's wineserver, so that is
    the process the system names as the listener.
    """
    out = subprocess.run(["ss", "-ltnpH"], capture_output=True, text=True).stdout
    wanted = f"WINEPREFIX={prefix.home / '.wine'}".encode()
    ports = []
    for line in out.splitlines():
        address = re.search(r"127\.0\.0\.1:(\d+)", line)
        for pid in re.findall(r"pid=(\d+)", line):
            try:
                environment = pathlib.Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            except OSError:
                continue
            if address and wanted in environment:
                ports.append(int(address.group(1)))
    return sorted(set(ports))


def ask_check(port):
    with socket.create_connection(("127.0.0.1", port), timeout=5) as conn:
        conn.sendall("check".encode("utf-16-le"))
        conn.settimeout(10)
        return conn.recv(64)


def start_display():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-noreset", "-displayfd", str(write_end), "-screen", "0", "1400x900x24",
                             "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, f":{number}"


def check(setup, version, publisher):
    with tempfile.TemporaryDirectory(prefix="quorvel-setup-") as tmp:
        prefix = Prefix(tmp)
        setup_copy = pathlib.Path(tmp) / "setup.exe"
        shutil.copy(setup, setup_copy)
        done = prefix.run(str(setup_copy), "/S")
        if done.returncode != 0:
            raise Failure(f"silent install ended with {done.returncode}: {done.stderr[-500:]}")

        user = prefix.user_folder()
        install_dir = user / "AppData" / "Local" / "Programs" / "Quorvel"
        menu_entry = user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Quorvel.lnk"
        for path in (install_dir / "quorvel.exe", install_dir / "uninstall.exe", menu_entry):
            if not path.is_file():
                raise Failure(f"not installed: {path.relative_to(prefix.drive_c)}")
        values = prefix.registry_values(UNINSTALL_KEY) or {}
        expected = {"DisplayName": "Quorvel", "DisplayVersion": version, "Publisher": publisher}
        for name, value in expected.items():
            if values.get(name) != value:
                raise Failure(f"uninstall entry {name} is {values.get(name)!r}, expected {value!r}")
        if not values.get("DisplayIcon", "").lower().endswith("quorvel.exe,0"):
            raise Failure(f"uninstall entry has no icon: {values.get('DisplayIcon')!r}")
        print(f"installed: {len(list(install_dir.iterdir()))} files, Start-menu entry, uninstall entry {version}")

        xvfb, display = start_display()
        launcher = None
        try:
            windows_path = "C:\\" + str((install_dir / "quorvel.exe").relative_to(prefix.drive_c)).replace("/", "\\")
            launcher = subprocess.Popen([str(WINE_RUN), str(prefix.root), windows_path], env=prefix.env(display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            port = wait_for("the installed launcher's entry command server",
                            lambda: [p for p in listening_ports_of_prefix(prefix) if p >= FIRST_ENTRY_PORT], 90)[0]
            reply = ask_check(port)
            if not reply.startswith(b"count:"):
                raise Failure(f'"check" on port {port} answered {reply!r}')
            print(f'installed launcher answers "check" on port {port}: {reply.decode()}')
        finally:
            if launcher is not None:
                os.killpg(launcher.pid, signal.SIGKILL)
                launcher.wait()
            subprocess.run(["wineserver", "-k"], env=prefix.env(), timeout=30)
            xvfb.terminate()
            xvfb.wait()

        # The uninstaller copies itself away and returns at once: wait for it.
        done = prefix.run("C:\\" + str((install_dir / "uninstall.exe").relative_to(prefix.drive_c)).replace("/", "\\"),
                          "/S")
        if done.returncode != 0:
            raise Failure(f"silent uninstall ended with {done.returncode}")
        wait_for("the uninstaller to remove the installation", lambda: not install_dir.exists(), 60)
        subprocess.run(["wineserver", "-w"], env=prefix.env(), timeout=60)
        if menu_entry.exists():
            raise Failure("the Start-menu entry is left after uninstalling")
        if prefix.registry_values(UNINSTALL_KEY) is not None:
            raise Failure("the uninstall entry is left after uninstalling")
        print("uninstalled: no files, no Start-menu entry, no uninstall entry left")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("setup")
    parser.add_argument("--version", required=True)
    parser.add_argument("--publisher", default="Quorvel")
    args = parser.parse_args()
    try:
        check(args.setup, args.version, args.publisher)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"installer check failed: {failure}", file=sys.stderr)
        return 1
    print("installer check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
