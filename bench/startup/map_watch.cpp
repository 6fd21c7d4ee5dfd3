// Prints one line per top-level window that the X server maps, as soon as
// the MapNotify event arrives:
//   map <CLOCK_MONOTONIC seconds> <window id> <override-redirect 0|1> <width>x<height> <_NET_WM_PID or 0>
// and one line when the first painted frame of a window of at least
// 200 x 200 is on screen (only the first: later windows are not sampled):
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
#include <X11/extensions/Xdamage.h>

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
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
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
  Damage damage;
  double sampled;  // when its pixels were last looked at
};

// A watched window's pixels are looked at when the X server reports drawing
// in it, and at least every kIdleSampleSeconds in case a drawing escapes
// the report (drawing in a child window): looking at them all the time
// would load the X server while the programs being timed draw.
constexpr double kIdleSampleSeconds = 0.02;

// -1: the window is gone; otherwise the number of colours on the grid.
int SampledColours(Display* display, Window window) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable) return -1;
  // One row of pixels per grid row, not the whole window: a full image of a
  // large window every 2 ms keeps the X server busy enough to slow the
  // program being measured.
  std::set<unsigned long> colours;
  for (int gy = 0; gy < kGrid; ++gy) {
    XImage* row = XGetImage(display, window, 0, (a.height - 1) * gy / (kGrid - 1), static_cast<unsigned>(a.width), 1,
                            AllPlanes, ZPixmap);
    if (row == nullptr) return -1;
    for (int gx = 0; gx < kGrid; ++gx) colours.insert(XGetPixel(row, (a.width - 1) * gx / (kGrid - 1), 0));
    XDestroyImage(row);
  }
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
  int damage_event = 0, damage_error = 0;
  const bool damage = XDamageQueryExtension(display, &damage_event, &damage_error) != 0;
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
  std::vector<Watched> watched;
  bool painted = false;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (damage && event.type == damage_event + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XDamageSubtract(display, notify.damage, None, None);
        for (auto& w : watched)
          if (w.damage == notify.damage) w.sampled = 0;  // look at it now
        continue;
      }
      if (event.type != MapNotify || event.xmap.event != root) continue;
      const double at = Now();
      XWindowAttributes attributes{};
      int width = 0, height = 0;
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
      }
      std::printf("map %.6f 0x%lx %d %dx%d %lu\n", at, event.xmap.window, event.xmap.override_redirect ? 1 : 0, width,
                  height, PidOf(display, event.xmap.window, pid_atom));
      std::fflush(stdout);
      // Only the first painted frame is wanted: windows mapped after it (the
      // launcher's game window) are not sampled, which would load the X
      // server while the launch is being timed.
      if (width >= 200 && height >= 200 && !painted)
        watched.push_back({event.xmap.window, at,
                           damage ? XDamageCreate(display, event.xmap.window, XDamageReportNonEmpty) : None, 0});
    }
    for (auto it = watched.begin(); it != watched.end();) {
      int colours = 0;
      if (painted || Now() - it->sampled >= kIdleSampleSeconds) {
        colours = painted ? 0 : SampledColours(display, it->window);
        it->sampled = Now();
      }
      if (colours >= kPaintedColours) {
        std::printf("painted %.6f 0x%lx\n", Now(), it->window);
        std::fflush(stdout);
        painted = true;
      }
      if (painted || colours < 0 || Now() - it->since > kWatchSeconds) {
        if (it->damage != None) XDamageDestroy(display, it->damage);
        it = watched.erase(it);
      } else {
        ++it;
      }
    }
    XFlush(display);
    // While a window waits for its first frame: woken by its drawing, or
    // after a short while.
    if (poll(fds, 2, watched.empty() ? -1 : 2) < 0) continue;
    if ((fds[1].revents & (POLLHUP | POLLIN)) != 0) {
      char c;
      if (fread(&c, 1, 1, stdin) != 1) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
