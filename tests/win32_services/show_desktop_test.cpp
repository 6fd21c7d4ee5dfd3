// The shell's show-desktop: Wine's shell object lacks ToggleDesktop, and
// that must reach the exit flow as a failure.
#include <gtest/gtest.h>

#include "platform/win32/services/show_desktop.h"
#include "platform/win32/services/win32_services.h"
#include "wine_detection.h"

namespace quorvel::tk::win32 {
namespace {

TEST(ShowDesktop, WinesMissingToggleDesktopIsAFailure) {
  if (!testing::RunningUnderWine()) GTEST_SKIP() << "on Windows it would minimise the user's windows";
  // The shell object is made and asked: the call itself refuses.
  EXPECT_EQ(ToggleDesktop(), E_NOTIMPL);
  EXPECT_FALSE(MakeShellServices()->ShowDesktop());
  // Its COM scope is gone: the thread can still enter another apartment.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

}  // namespace
}  // namespace quorvel::tk::win32
