// What a form's window is told, by the form peer every platform shares: the
// taskbar entry, what showing gives the window, what the window manager's
// own changes do to the model, and the focus.
#include <gtest/gtest.h>

#include "tests/toolkit/current_headless.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"

namespace quorvel::tk {
namespace {

class FormPeerTest : public ::testing::Test {
 protected:
  const headless::HeadlessWindow& WindowOf(const Form& form) const { return backend.WindowOf(form); }

  test::CurrentHeadless backend;
  Application app;
  Form& main = app.CreateForm<Form>();
  Form& other = app.CreateForm<Form>();
};

TEST_F(FormPeerTest, OnlyTheMainWindowAndAppWindowsHaveATaskbarEntry) {
  struct {
    Form* form;
    bool app_window;
    bool own_entry;
  } cases[] = {{&main, false, true}, {&main, true, true}, {&other, false, false}, {&other, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form == &main ? "main" : "other");
    c.form->SetAppWindow(c.app_window);
    c.form->Show();
    EXPECT_EQ(WindowOf(*c.form).own_taskbar_entry, c.own_entry) << "app window " << c.app_window;
  }
  other.SetAppWindow(false);  // on a shown window too
  EXPECT_FALSE(WindowOf(other).own_taskbar_entry);
}

TEST_F(FormPeerTest, ShowingGivesTheWindowWhatTheFormWasGivenWhileHidden) {
  Panel panel(&other);
  other.SetBounds(10, 20, 300, 200);
  other.SetTransparentColor(true, clBlue);
  other.SetStayOnTop(true);
  other.SetWindowState(WindowState::Minimized);
  other.SetFocusedControl(&panel);
  EXPECT_FALSE(WindowOf(other).shown);
  EXPECT_EQ(WindowOf(other).state, WindowState::Normal);  // a change of state does not show it
  EXPECT_EQ(WindowOf(other).focused, nullptr);

  other.Show();
  const auto& window = WindowOf(other);
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(window.state, WindowState::Minimized);
  EXPECT_EQ(window.bounds, (Rect{10, 20, 300, 200}));
  EXPECT_TRUE(window.colour_keyed);
  EXPECT_EQ(window.colour_key, clBlue);
  EXPECT_TRUE(window.stay_on_top);
  EXPECT_EQ(window.focused, &panel);
}

TEST_F(FormPeerTest, WhatTheWindowManagerDidReachesTheModelWithoutBeingSentBack) {
  other.Show();
  int resizes = 0;
  other.OnResize = [&](Form&) { ++resizes; };
  const int given = WindowOf(other).bounds_given;
  backend.PlatformMoves(other, {5, 6, 700, 500});
  EXPECT_EQ(other.Bounds(), (Rect{5, 6, 700, 500}));
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(WindowOf(other).bounds_given, given);

  backend.PlatformSetsState(other, WindowState::Maximized);
  EXPECT_EQ(other.GetWindowState(), WindowState::Maximized);
  other.Hide();
  // A report that arrives after the hide does not change the hidden form:
  // shown again, it is where it was when it was hidden.
  backend.PlatformSetsState(other, WindowState::Minimized);
  EXPECT_EQ(other.GetWindowState(), WindowState::Maximized);
  backend.PlatformMoves(other, {0, 0, 700, 500});
  EXPECT_EQ(other.Bounds(), (Rect{5, 6, 700, 500}));
}

TEST_F(FormPeerTest, TheWindowManagersCloseIsTheFormsOwn) {
  main.Show();
  other.Show();
  backend.PlatformCloses(other);
  EXPECT_FALSE(other.Visible());
  EXPECT_FALSE(app.Terminated());
  backend.PlatformCloses(main);
  EXPECT_FALSE(main.Visible());
  EXPECT_TRUE(app.Terminated());
}

}  // namespace
}  // namespace quorvel::tk
