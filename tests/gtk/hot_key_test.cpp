// The boss key for the whole desktop on X11: held, F9 is the launcher's
// whichever window has the keyboard (another program cannot take it), each
// press is reported once; given back, others may take it again. Where
// another program holds it, or in a Wayland session, it is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/gtk/gtk_test_env.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/hot_key.h"
#include "toolkit/messages.h"
#include "platform/gtk/form_peer.h"

// Xlib after the toolkit, whose names its macros (None, Bool) would clash with.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace quorvel::tk::gtk {
namespace {

using namespace test;

// Another X client, in a process of its own (Xlib's error handler is one per
// process, and GDK's ends a program on an error it did not expect): it grabs
// F9 on the root window, says whether the server let it, and holds the grab
// until its pipe is closed.
class OtherProgram {
 public:
  OtherProgram() {
    int report[2], hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      close(hold[1]);
      Display* x = XOpenDisplay(nullptr);
      if (x == nullptr) _exit(2);
      static bool refused = false;
      XSetErrorHandler([](Display*, XErrorEvent* e) {
        refused = refused || e->error_code == BadAccess;
        return 0;
      });
      XGrabKey(x, XKeysymToKeycode(x, XK_F9), 0, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync);
      XSync(x, False);
      const char answer = refused ? 'n' : 'y';
      if (write(report[1], &answer, 1) != 1) _exit(3);
      char c;
      while (read(hold[0], &c, 1) > 0) {
      }
      XCloseDisplay(x);
      _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    hold_ = hold[1];
    char answer = 0;
    if (read(report[0], &answer, 1) == 1) took_ = answer == 'y';
    close(report[0]);
  }
  ~OtherProgram() {
    if (hold_ >= 0) close(hold_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool TookF9() const { return took_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool took_ = false;
};

TEST(HotKey, HeldItTakesF9FromTheWholeDesktopAndGivesItBack) {
  Form form;
  form.SetBounds(100, 100, 200, 120);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(WindowOf(&form)));
  int presses = 0, filtered = 0;
  Application::Instance().OnMessage = [&](Message& msg, bool&) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F9) ++filtered;
  };
  HotKey key(VK_F9);
  key.OnPressed = [&](HotKey&) { ++presses; };

  ASSERT_TRUE(key.Hold());
  EXPECT_TRUE(key.Held());
  EXPECT_FALSE(OtherProgram().TookF9());
  // With nothing of the launcher's focused, and with its own window focused
  // and Shift held: each press comes once, through the key.
  TapKey(XK_F9);
  EXPECT_TRUE(PumpUntil([&] { return presses == 1; }));
  ASSERT_TRUE(FocusWindow(WindowOf(&form)));
  PressKey(XK_Shift_L, true);
  TapKey(XK_F9);
  PressKey(XK_Shift_L, false);
  EXPECT_TRUE(PumpUntil([&] { return presses == 2; }));
  EXPECT_EQ(filtered, 0);

  key.Release();
  EXPECT_FALSE(key.Held());
  EXPECT_TRUE(OtherProgram().TookF9());
  TapKey(XK_F9);  // to the focused window, as any key
  EXPECT_TRUE(PumpUntil([&] { return filtered == 1; }));
  EXPECT_EQ(presses, 2);
  Application::Instance().OnMessage = nullptr;
}

TEST(HotKey, RefusedWhereAnotherProgramHoldsItOrInAWaylandSession) {
  HotKey key(VK_F9);
  {
    OtherProgram other;
    ASSERT_TRUE(other.TookF9());
    EXPECT_FALSE(key.Hold());
  }
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  EXPECT_FALSE(key.Hold());
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_TRUE(key.Hold());
}

}  // namespace
}  // namespace quorvel::tk::gtk
