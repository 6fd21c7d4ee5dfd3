"""The demo publisher site (demo/serve.py) as a helper of a test run."""

import os
import sys
import time

from testsupport.processes import Helper

READY = "demo site ready"


class DemoSite:
    """The demo site on its ports, its output (with verbose, a line per
    request) in log_dir/NAME.log.

    The launcher's hosts are built in, so the site must have the ports they
    name; on a shared machine another run may hold them for a while, and the
    start is tried again until port_wait seconds have passed. ports: the
    resource and platform ports (default the site's own, 18480 and 18481).
    """

    PORT_WAIT = 60.0

    def __init__(self, repo, log_dir, ports=None, verbose=True, port_wait=PORT_WAIT, name="demo-site"):
        args = [sys.executable, "-u", os.path.join(repo, "demo", "serve.py")]
        if ports is not None:
            args += ["--resource-port", str(ports[0]), "--platform-port", str(ports[1])]
        if verbose:
            args.append("--verbose")
        deadline = time.monotonic() + port_wait
        while True:
            try:
                self.helper = Helper.started(name, args, log_dir, "the demo site's ready line",
                                             lambda helper: READY in helper.log(), timeout=15)
                return
            except AssertionError as failure:
                if "Address already in use" not in str(failure) or time.monotonic() > deadline:
                    raise
                time.sleep(1.0)

    def requests(self):
        """The site's log so far: with verbose, a line per request."""
        return self.helper.log()

    def end(self):
        self.helper.end()
