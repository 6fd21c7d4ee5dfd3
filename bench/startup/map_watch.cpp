// Prints one line per top-level window that the X server maps, as soon as
// the MapNotify event arrives:
//   map <CLOCK_MONOTONIC seconds> <window id> <override-redirect 0|1> <width>x<height> <_NET_WM_PID or 0>
// After selecting the events it prints "ready", so that a caller can start
// the program to be watched without missing its first map. Runs until its
// standard input closes or it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cstdio>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

unsigned long PidOf(Display* display, Window window, Atom pid_atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return pid;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may be gone before we ask about it

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("startup_map_watch: cannot open the X display\n", stderr);
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root) continue;
      const double at = Now();
      XWindowAttributes attributes{};
      int width = 0, height = 0;
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
      }
      std::printf("map %.6f 0x%lx %d %dx%d %lu\n", at, event.xmap.window, event.xmap.override_redirect ? 1 : 0,
                  width, height, PidOf(display, event.xmap.window, pid_atom));
      std::fflush(stdout);
    }
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[1].revents & (POLLHUP | POLLIN)) != 0) {
      char c;
      if (fread(&c, 1, 1, stdin) != 1) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
