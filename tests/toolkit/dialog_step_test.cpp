// The dialog keyboard step takes only messages for the dialog and the
// windows inside it, on every platform.
#include <gtest/gtest.h>

#include "tests/toolkit/current_headless.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"

namespace quorvel::tk {
namespace {

TEST(DialogStep, TakesOnlyMessagesForTheDialogOrAWindowInsideIt) {
  test::CurrentHeadless backend;
  Application app;
  Form form;
  Panel dialog(&form);
  Edit inside(&dialog);
  Edit outside(&form);
  const struct {
    const char* what;
    WindowHandle dialog, target;
    bool taken;
  } cases[] = {
      {"the dialog", dialog.Handle(), dialog.Handle(), true},
      {"inside", dialog.Handle(), inside.Handle(), true},
      {"beside", dialog.Handle(), outside.Handle(), false},
      {"around", dialog.Handle(), form.Handle(), false},
      {"no dialog, no window", 0, 0, false},
      {"no dialog", 0, form.Handle(), false},
  };
  for (const auto& c : cases) {
    Message msg{c.target, WM_KEYDOWN, 'K', 0};
    EXPECT_EQ(IsDialogMessage(c.dialog, msg), c.taken) << c.what;
  }
}

}  // namespace
}  // namespace quorvel::tk
