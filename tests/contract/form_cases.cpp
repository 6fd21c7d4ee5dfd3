// Forms' windows on every backend: showing gives the window what the form
// was given while hidden, and hiding takes it off the screen; the taskbar
// entry belongs to the main window and to app windows only; a form's size
// limits hold for its own bounds and are the platform's to keep while the
// player sizes it; and the player's drags on the frame move and size it.
#include "tests/contract/contract_test.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace quorvel::contract {

TEST_P(Forms, ShowingGivesTheWindowWhatTheFormWasGivenWhileHidden) {
  tk::Form& main = d.MainForm();
  main.SetBounds(40, 40, 200, 150);
  d.ShowAndWait(main);
  tk::Form form;
  form.SetBounds(130, 120, 320, 200);
  form.SetStayOnTop(true);
  EXPECT_FALSE(d.Window(form).shown);

  d.ShowAndWait(form);
  WindowSeen seen = d.Window(form);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.bounds, (tk::Rect{130, 120, 320, 200}));
  EXPECT_TRUE(seen.stay_on_top);

  d.HideAndWait(form);
  EXPECT_FALSE(d.Window(form).shown);
  EXPECT_FALSE(form.Visible());
  // Moved while hidden, it shows where it was put.
  form.SetBounds(150, 140, 320, 200);
  d.ShowAndWait(form);
  seen = d.Window(form);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.bounds, (tk::Rect{150, 140, 320, 200}));
}

TEST_P(Forms, OnlyTheMainWindowAndAppWindowsHaveATaskbarEntry) {
  tk::Form& main = d.MainForm();
  tk::Form other;
  main.SetBounds(40, 40, 200, 150);
  other.SetBounds(260, 40, 200, 150);
  d.ShowAndWait(main);
  d.ShowAndWait(other);
  const struct {
    tk::Form* form;
    bool app_window;
    bool own_entry;
  } cases[] = {
      {&main, false, true}, {&other, false, false}, {&other, true, true}, {&main, true, true}, {&other, false, false}};
  for (const auto& c : cases) {  // each on a shown window
    SCOPED_TRACE(std::string(c.form == &main ? "main" : "other") + (c.app_window ? ", an app window" : ""));
    c.form->SetAppWindow(c.app_window);
    EXPECT_TRUE(d.RunUntil([&] { return d.Window(*c.form).own_taskbar_entry == c.own_entry; }, 5000));
  }
  // Given while hidden, it holds once shown.
  d.HideAndWait(other);
  other.SetAppWindow(true);
  d.ShowAndWait(other);
  EXPECT_TRUE(d.Window(other).own_taskbar_entry);
}

TEST_P(Forms, SizeLimitsHoldForTheFormsBoundsAndGoToThePlatform) {
  tk::Form form;
  form.SetBounds(100, 100, 600, 400);
  const tk::SizeConstraints limits{250, 120, 500, 350};
  form.SetConstraints(limits);
  EXPECT_EQ(form.Bounds(), (tk::Rect{100, 100, 500, 350})) << "limits given later hold for the bounds at once";
  d.ShowAndWait(form);
  WindowSeen seen = d.Window(form);
  EXPECT_EQ(seen.bounds, (tk::Rect{100, 100, 500, 350}));
  EXPECT_EQ(seen.limits, limits);

  // What a shown window is given reaches the platform in its own time.
  form.SetBounds(100, 100, 100, 50);
  EXPECT_EQ(form.Bounds(), (tk::Rect{100, 100, 250, 120}));
  EXPECT_TRUE(d.RunUntil(
      [&] {
        return d.Window(form).bounds == tk::Rect{100, 100, 250, 120};
      },
      5000))
      << d.Window(form).bounds;
  // Limits of nothing are no limits.
  form.SetConstraints({});
  form.SetBounds(100, 100, 100, 50);
  EXPECT_TRUE(d.RunUntil(
      [&] {
        return d.Window(form).bounds == tk::Rect{100, 100, 100, 50};
      },
      5000))
      << d.Window(form).bounds;
  EXPECT_TRUE(d.RunUntil([&] { return d.Window(form).limits == tk::SizeConstraints{}; }, 5000));
}

// A press on what the form's hit test calls its caption drags the window;
// one on its corner sizes it, and the sizing stops at the form's limits.
TEST_P(Forms, ThePlayersDragsMoveAndSizeTheWindowWithinItsLimits) {
  if (const CannotShow reason = d.PlayersDrags()) GTEST_SKIP() << *reason;
  class Framed : public tk::Form {
   public:
    tk::LResult WndProc(tk::Message& msg) override {
      if (msg.message != tk::WM_NCHITTEST) return Form::WndProc(msg);
      const int x = static_cast<short>(msg.lParam & 0xFFFF), y = static_cast<short>((msg.lParam >> 16) & 0xFFFF);
      const tk::Rect b = Bounds();
      if (x >= b.Right() - 6 && y >= b.Bottom() - 6) return tk::HTBOTTOMRIGHT;
      if (y < b.top + 30) return tk::HTCAPTION;
      return tk::HTCLIENT;
    }
  } form;
  form.SetBounds(200, 150, 400, 300);
  form.SetConstraints({250, 120, 500, 350});
  d.ShowAndWait(form);

  d.Drag(form, 260, 160, 60, 30);
  EXPECT_TRUE(d.RunUntil([&] { return form.Left() == 260 && form.Top() == 180; }, 5000)) << form.Bounds();
  EXPECT_EQ(form.Width(), 400);

  // Each corner drag presses on the corner's last pixel.
  d.Drag(form, 260 + 399, 180 + 299, -300, -250);  // far below the limits
  EXPECT_TRUE(d.RunUntil([&] { return form.Width() == 250 && form.Height() == 120; }, 5000)) << form.Bounds();
  EXPECT_EQ(form.Left(), 260);
  // Far above them. The system's sizing loop on Windows keeps the pointer
  // inside a rectangle whose far edge it may not reach: the window may stop
  // a pixel short of its largest size, never beyond it.
  d.Drag(form, 260 + 249, 180 + 119, 400, 400);
  auto at_largest = [&] { return form.Width() >= 499 && form.Height() >= 349; };
  EXPECT_TRUE(d.RunUntil(at_largest, 5000)) << form.Bounds();
  d.Settle();
  EXPECT_LE(form.Width(), 500);
  EXPECT_LE(form.Height(), 350);
  EXPECT_TRUE(d.RunUntil([&] { return d.Window(form).bounds == form.Bounds(); }, 5000))
      << d.Window(form).bounds << " for " << form.Bounds();
}

}  // namespace quorvel::contract
