// The application-wide filter on the real loop: it sees every queued
// message first, addressed with the layer's handles (the page's own window
// inside the web view), and what it marks handled never reaches the window.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "tests/win32/win32_test_env.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/web_browser.h"
#include "platform/win32/form_peer.h"
#include "platform/win32/window_handles.h"

#include <commctrl.h>

namespace quorvel::tk::win32 {
namespace {

using namespace test;

// Counts the messages a native window's own procedure gets.
class Spy {
 public:
  explicit Spy(HWND hwnd) : hwnd_(hwnd) {
    SetWindowSubclass(hwnd, &Spy::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~Spy() { RemoveWindowSubclass(hwnd_, &Spy::Procedure, 1); }
  Spy(const Spy&) = delete;
  Spy& operator=(const Spy&) = delete;
  int Count(UINT message, WPARAM wparam = 0) const {
    auto it = counts_.find({message, wparam});
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    const bool keyed = message == WM_KEYDOWN || message == WM_CHAR;
    ++reinterpret_cast<Spy*>(self)->counts_[{message, keyed ? wparam : 0}];
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  HWND hwnd_;
  std::map<std::pair<UINT, WPARAM>, int> counts_;
};

struct Seen {
  Message msg;
  bool ctrl_down;
};

TEST(MessageFilter, SeesCtrlNAndRightPressesBeforeTheWindowAndSwallowsThem) {
  Form form;
  form.SetBounds(150, 150, 500, 300);
  form.SetColor(clGray);
  Edit edit(&form);
  edit.SetBounds(10, 10, 200, 24);
  Panel panel(&form);
  panel.SetBounds(10, 50, 400, 200);
  web::WebBrowser browser(&panel);
  browser.SetBounds(-2, -2, 404, 204);

  std::vector<Seen> seen;
  Application::Instance().OnMessage = [&](Message& msg, bool& handled) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    seen.push_back({msg, ctrl});
    if (msg.message == WM_KEYDOWN && msg.wParam == 'N' && ctrl) handled = true;
    if ((msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONDBLCLK) && IsChild(browser.Handle(), msg.hwnd))
      handled = true;
  };
  struct Reset {
    ~Reset() { Application::Instance().OnMessage = nullptr; }
  } reset;

  form.SetFocusedControl(&edit);
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(WindowOf(&form)) != FALSE; }));
  HWND edit_window = WindowOfHandle(edit.Handle());
  ASSERT_NE(edit_window, nullptr);
  // The engine puts its windows in the host once the host has painted.
  ASSERT_TRUE(PumpUntil([&] { return WindowOfHandle(browser.PageHandle()) != nullptr; }, 10000));
  // They show once the engine has a page to draw, which Wine's never has.
  ShowWindow(GetWindow(WindowOfHandle(browser.Handle()), GW_CHILD), SW_SHOWNA);
  const int page_x = 150 + 10 + 200, page_y = 150 + 50 + 100;
  HWND page_window = WindowFromPoint({page_x, page_y});
  ASSERT_EQ(HandleOfWindow(page_window), browser.PageHandle());
  Spy edit_spy(edit_window), page_spy(page_window);
  SetForegroundWindow(WindowOf(&form));
  SetFocus(edit_window);
  Pump(100);

  // How many times the filter saw `message` for `hwnd` (key-downs of
  // `wparam`, with Ctrl down or not as asked).
  auto saw = [&](std::uint32_t message, WindowHandle hwnd, std::uintptr_t wparam = 0, bool ctrl = false) {
    int n = 0;
    for (const Seen& s : seen)
      if (s.msg.message == message && s.msg.hwnd == hwnd &&
          (message != WM_KEYDOWN || (s.msg.wParam == wparam && s.ctrl_down == ctrl)))
        ++n;
    return n;
  };

  // N alone passes and types; Ctrl+N is seen, with Ctrl down, and swallowed.
  Xdotool("key n");
  EXPECT_TRUE(PumpUntil([&] { return edit.Text() == u"n"; }));
  Xdotool("key ctrl+n");
  EXPECT_TRUE(PumpUntil([&] { return saw(WM_KEYDOWN, edit.Handle(), 'N', true) == 1; }));
  EXPECT_EQ(saw(WM_KEYDOWN, edit.Handle(), 'N', false), 1);
  Pump(100);
  EXPECT_EQ(edit_spy.Count(WM_KEYDOWN, 'N'), 1);  // only the plain N
  EXPECT_EQ(edit.Text(), u"n");

  // A right press inside the page is seen with the page's handle and kept
  // from it; the release passes.
  MovePointer(page_x, page_y);
  Xdotool("click 3");
  EXPECT_TRUE(PumpUntil([&] { return saw(WM_RBUTTONUP, browser.PageHandle()) == 1; }));
  EXPECT_EQ(saw(WM_RBUTTONDOWN, browser.PageHandle()), 1);
  EXPECT_EQ(page_spy.Count(WM_RBUTTONDOWN), 0);
  EXPECT_EQ(page_spy.Count(WM_RBUTTONUP), 1);
}

// The dialog keyboard step runs on the native message: a key for a window
// inside the dialog window is taken and dispatched once; one for another
// window is not taken.
TEST(MessageFilter, DialogStepTakesKeysForWindowsInsideTheDialog) {
  Form form;
  form.SetBounds(150, 150, 300, 200);
  Panel panel(&form);
  panel.SetBounds(0, 0, 300, 100);
  Edit inside(&panel);
  inside.SetBounds(10, 10, 200, 24);
  Edit outside(&form);
  outside.SetBounds(10, 120, 200, 24);
  std::vector<bool> taken;
  Application::Instance().OnMessage = [&](Message& msg, bool& handled) {
    if (msg.message != WM_KEYDOWN || msg.wParam != 'K') return;
    handled = IsDialogMessage(panel.Handle(), msg);
    taken.push_back(handled);
  };
  struct Reset {
    ~Reset() { Application::Instance().OnMessage = nullptr; }
  } reset;
  form.SetFocusedControl(&inside);
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(WindowOf(&form)) != FALSE; }));
  SetForegroundWindow(WindowOf(&form));
  SetFocus(WindowOfHandle(inside.Handle()));
  Pump(100);
  Xdotool("key k");
  EXPECT_TRUE(PumpUntil([&] { return inside.Text() == u"k"; }));  // dispatched once, by the step
  SetFocus(WindowOfHandle(outside.Handle()));
  Xdotool("key k");
  EXPECT_TRUE(PumpUntil([&] { return outside.Text() == u"k"; }));
  EXPECT_EQ(taken, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace quorvel::tk::win32
