#include "tests/gtk/gtk_test_env.h"

// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/gtk/engine_tuning.h"
#include "platform/gtk/owners.h"
#include "tests/support/temp_folder.h"
#include "tests/support/fresh_application.h"
#include "toolkit/application.h"

namespace quorvel::tk::gtk::test {

namespace {
TestBackend* g_backend = nullptr;
const quorvel::test::TempFolder* g_temp = nullptr;

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

}  // namespace

TestBackend& Backend() { return *g_backend; }

int RunAllTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const quorvel::test::TempFolder temp("quorvel-gtk-test-");
  g_temp = &temp;
  // The launcher's website data goes to this run's own folders.
  setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (temp.Path() + "/cache").c_str(), 1);
  gdk_set_allowed_backends("x11");
  PrepareWebEngineEnvironment();
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("these tests need an X display (run them through run_under_display.sh)\n", stderr);
    return 1;
  }
  TestBackend backend;
  g_backend = &backend;
  SetCurrentBackend(&backend);
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new quorvel::test::FreshApplication([] { g_backend->ClearRecords(); }));
  const int code = RUN_ALL_TESTS();
  SetCurrentBackend(nullptr);
  g_backend = nullptr;
  g_temp = nullptr;
  return code;
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const gint64 end = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool RunQueuedWork() {
  bool ran = false;
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &ran, nullptr);
  return PumpUntil([&] { return ran; });
}

bool WaitUntilShown(GtkWindow* window, int timeout_ms) {
  bool drawn = false;
  const gulong handler = g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                                                  *static_cast<bool*>(flag) = true;
                                                  return FALSE;
                                                }),
                                                &drawn);
  gtk_widget_queue_draw(GTK_WIDGET(window));
  const bool shown = PumpUntil(
      [&] {
        if (!drawn || !gtk_widget_get_mapped(GTK_WIDGET(window))) return false;
        XWindowAttributes attributes;
        const Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
        return XGetWindowAttributes(XDisplay(), xid, &attributes) != 0 && attributes.map_state == IsViewable;
      },
      timeout_ms);
  g_signal_handler_disconnect(window, handler);
  return shown;
}

bool WaitUntilHidden(GtkWindow* window, int timeout_ms) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  if (gw == nullptr) return true;  // never realized: never shown
  const Window xid = gdk_x11_window_get_xid(gw);
  return PumpUntil(
      [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(XDisplay(), xid, &attributes) == 0 || attributes.map_state != IsViewable;
      },
      timeout_ms);
}

namespace {
// XTest input is taken by the server as the request is handled, so one round
// trip brings every event it caused into this program's queue; then the
// main loop runs until GDK has handled them all.
void WaitForInputHandled() {
  XSync(XDisplay(), False);
  GdkDisplay* display = gdk_display_get_default();
  const bool handled = PumpUntil([&] {
    if (XPending(XDisplay()) > 0) return false;
    g_autoptr(GdkEvent) queued = gdk_display_peek_event(display);
    return queued == nullptr;
  });
  EXPECT_TRUE(handled) << "the input's events were not handled in time";
}
}  // namespace

void MovePointer(int x, int y) {
  XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
  WaitForInputHandled();
}

void PressButton(int button, bool down) {
  XTestFakeButtonEvent(XDisplay(), static_cast<unsigned>(button), down, CurrentTime);
  WaitForInputHandled();
}

void PressKey(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), keysym), down, CurrentTime);
  WaitForInputHandled();
}

void TapKey(unsigned long keysym) {
  PressKey(keysym, true);
  PressKey(keysym, false);
}

bool FocusWindow(GtkWindow* window) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  XSetInputFocus(XDisplay(), gdk_x11_window_get_xid(gw), RevertToParent, CurrentTime);
  XSync(XDisplay(), False);
  return PumpUntil([&] { return gtk_window_has_toplevel_focus(window) == TRUE; });
}

Color ScreenPixel(int x, int y) {
  g_autoptr(GdkPixbuf) pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (pb == nullptr) return {};
  const guchar* p = gdk_pixbuf_get_pixels(pb);
  return Color{p[0], p[1], p[2]};
}

bool InsideShape(GtkWindow* window, int x, int y) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window));
  int count = 0, ordering = 0;
  const Owned<XRectangle, XFree> rects(
      XShapeGetRectangles(XDisplay(), gdk_x11_window_get_xid(gw), ShapeBounding, &count, &ordering));
  for (int i = 0; i < count; ++i) {
    const XRectangle& r = rects.get()[i];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  }
  return false;
}

Rect ServerBounds(GtkWindow* window) {
  const Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(XDisplay(), xid, &attributes) == 0) return {};
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(XDisplay(), xid, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::vector<int> DescendantProcesses(const std::string& name_prefix) {
  auto parent_of = [](int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');  // the name may hold spaces and brackets
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    char state;
    int ppid = 0;
    rest >> state >> ppid;
    return ppid;
  };
  std::vector<int> found;
  const int self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const int pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(name_prefix, 0) != 0) continue;
    for (int p = parent_of(pid); p > 1; p = parent_of(p))
      if (p == self) {
        found.push_back(pid);
        break;
      }
  }
  return found;
}

std::string TempDir() { return g_temp->Path(); }

std::string WriteFile(const std::string& name, const std::string& content) { return g_temp->Write(name, content); }

std::string WritePng(const std::string& name, int w, int h, Color fill, int clear_width) {
  const CairoSurface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  {
    const CairoContext cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), fill.r / 255.0, fill.g / 255.0, fill.b / 255.0);
    cairo_rectangle(cr.get(), clear_width, 0, w - clear_width, h);
    cairo_fill(cr.get());
  }
  std::string path = g_temp->Path() + "/" + name;
  cairo_surface_write_to_png(s.get(), path.c_str());
  return path;
}

}  // namespace quorvel::tk::gtk::test
