// What a form's window is told, by the form peer every platform shares:
// what showing gives the window, what the window manager's own changes do
// to the model, and the focus.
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

// Bounds, staying on top and the taskbar entry are the contract suite's,
// read back on every platform; the colour key, the state and the focus here.
TEST_F(FormPeerTest, ShowingGivesTheWindowItsColourKeyStateAndFocusGivenWhileHidden) {
  Panel panel(&other);
  other.SetTransparentColor(true, clBlue);
  other.SetWindowState(WindowState::Minimized);
  other.SetFocusedControl(&panel);
  EXPECT_FALSE(WindowOf(other).shown);
  EXPECT_EQ(WindowOf(other).state, WindowState::Normal);  // a change of state does not show it
  EXPECT_EQ(WindowOf(other).focused, nullptr);

  other.Show();
  const auto& window = WindowOf(other);
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(window.state, WindowState::Minimized);
  EXPECT_TRUE(window.colour_keyed);
  EXPECT_EQ(window.colour_key, clBlue);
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
