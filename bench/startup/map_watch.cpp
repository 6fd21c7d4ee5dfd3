// Prints one line per top-level window that the X server maps, as soon as
// the MapNotify event arrives:
//   map <CLOCK_MONOTONIC seconds> <window id> <override-redirect 0|1> <width>x<height> <_NET_WM_PID or 0>
// and, for each such window of at least 200 x 200, one line when its first
// painted frame is on screen:
//   painted <CLOCK_MONOTONIC seconds> <window id>
// "Painted" is a frame whose pixels, sampled on a 32 x 32 grid, hold at
// least kPaintedColours colours: an unpainted window, or one filled with
// its background alone, holds one or two.
// After selecting the events it prints "ready", so that a caller can start
// the program to be watched without missing its first map. Runs until its
// standard input closes or it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <X11/Xutil.h>

#include <cstdio>
#include <set>
#include <vector>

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

constexpr int kPaintedColours = 4;
constexpr int kGrid = 32;
constexpr double kWatchSeconds = 20;

struct Watched {
  Window window;
  double since;
};

// -1: the window is gone; otherwise the number of colours on the grid.
int SampledColours(Display* display, Window window) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable) return -1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  std::set<unsigned long> colours;
  for (int gy = 0; gy < kGrid; ++gy)
    for (int gx = 0; gx < kGrid; ++gx)
      colours.insert(XGetPixel(image, (a.width - 1) * gx / (kGrid - 1), (a.height - 1) * gy / (kGrid - 1)));
  XDestroyImage(image);
  return static_cast<int>(colours.size());
}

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
  std::vector<Watched> watched;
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
      if (width >= 200 && height >= 200) watched.push_back({event.xmap.window, at});
    }
    for (auto it = watched.begin(); it != watched.end();) {
      const int colours = SampledColours(display, it->window);
      if (colours >= kPaintedColours) {
        std::printf("painted %.6f 0x%lx\n", Now(), it->window);
        std::fflush(stdout);
      }
      if (colours < 0 || colours >= kPaintedColours || Now() - it->since > kWatchSeconds)
        it = watched.erase(it);
      else
        ++it;
    }
    // While a window waits for its first frame, look again every 2 ms.
    if (poll(fds, 2, watched.empty() ? -1 : 2) < 0) continue;
    if ((fds[1].revents & (POLLHUP | POLLIN)) != 0) {
      char c;
      if (fread(&c, 1, 1, stdin) != 1) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
