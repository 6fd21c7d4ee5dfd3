"""The programs of one Wine prefix: the ports they listen on, and ending them."""

import os
import subprocess

from testsupport.processes import listening_ports, processes_with_env


def prefix_ports(prefix):
    """The TCP ports that the programs of this Wine prefix (its WINEPREFIX)
    listen on. Wine keeps its programs' sockets in the prefix's wineserver
    as well, which is one of them."""
    return listening_ports(*processes_with_env("WINEPREFIX", str(prefix)))


def stop_prefix(prefix, wait=False):
    """Ends every program of the prefix through its wineserver; with wait,
    also waits for the wineserver itself to end. Each call is bounded: one
    that runs over raises subprocess.TimeoutExpired."""
    quiet = dict(env=dict(os.environ, WINEPREFIX=str(prefix)), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-k"], timeout=20, **quiet)
    if wait:
        subprocess.run(["wineserver", "-w"], timeout=60, **quiet)
