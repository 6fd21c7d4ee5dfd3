// The boss key for the whole desktop with RegisterHotKey: held, F9 is the
// launcher's (a second registration is refused) and each press, plain or
// with Shift, is reported; given back, others may register it. Where
// another program registered it first, it is refused.
#include <gtest/gtest.h>

#include "tests/win32/win32_test_env.h"
#include "toolkit/hot_key.h"
#include "toolkit/messages.h"
#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {
namespace {

using namespace test;

// Whether F9 can be registered by someone else now (it is let go at once).
bool OthersCanRegisterF9() {
  if (RegisterHotKey(nullptr, 0x7F00, 0, VK_F9) == FALSE) return false;
  UnregisterHotKey(nullptr, 0x7F00);
  return true;
}

void Key(WORD vk, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

TEST(HotKey, HeldItTakesF9ForTheWholeDesktopAndGivesItBack) {
  HotKey key(VK_F9);
  int presses = 0;
  key.OnPressed = [&](HotKey&) { ++presses; };
  ASSERT_TRUE(key.Hold());
  EXPECT_FALSE(OthersCanRegisterF9());

  Key(VK_F9, true);
  Key(VK_F9, false);
  EXPECT_TRUE(PumpUntil([&] { return presses == 1; }));
  Key(VK_SHIFT, true);
  Key(VK_F9, true);
  Key(VK_F9, false);
  Key(VK_SHIFT, false);
  EXPECT_TRUE(PumpUntil([&] { return presses == 2; }));

  key.Release();
  EXPECT_TRUE(OthersCanRegisterF9());
  Key(VK_F9, true);
  Key(VK_F9, false);
  Pump(200);
  EXPECT_EQ(presses, 2);
}

TEST(HotKey, RefusedWhereAnotherProgramRegisteredItFirst) {
  ASSERT_NE(RegisterHotKey(nullptr, 0x7F01, 0, VK_F9), FALSE);
  HotKey key(VK_F9);
  EXPECT_FALSE(key.Hold());
  UnregisterHotKey(nullptr, 0x7F01);
  EXPECT_TRUE(key.Hold());
}

}  // namespace
}  // namespace quorvel::tk::win32
