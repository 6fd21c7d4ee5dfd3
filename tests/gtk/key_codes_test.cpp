// The key translation table, and what a real key press becomes.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/gtk/key_codes.h"

namespace quorvel::tk::gtk {
namespace {

TEST(KeyCodes, KeyvalsMapToWindowsVirtualKeys) {
  struct Case {
    guint keyval;
    std::uintptr_t vk;
  };
  const Case cases[] = {
      {GDK_KEY_a, 'A'},
      {GDK_KEY_N, 'N'},
      {GDK_KEY_n, 'N'},
      {GDK_KEY_z, 'Z'},
      {GDK_KEY_0, '0'},
      {GDK_KEY_9, '9'},
      {GDK_KEY_F1, 0x70},
      {GDK_KEY_F5, 0x74},
      {GDK_KEY_F9, 0x78},
      {GDK_KEY_F10, 0x79},
      {GDK_KEY_F12, 0x7B},
      {GDK_KEY_Left, 0x25},
      {GDK_KEY_Up, 0x26},
      {GDK_KEY_Right, 0x27},
      {GDK_KEY_Down, 0x28},
      {GDK_KEY_Return, 0x0D},
      {GDK_KEY_KP_Enter, 0x0D},
      {GDK_KEY_Escape, 0x1B},
      {GDK_KEY_BackSpace, 0x08},
      {GDK_KEY_Tab, 0x09},
      {GDK_KEY_ISO_Left_Tab, 0x09},
      {GDK_KEY_space, 0x20},
      {GDK_KEY_Control_L, 0x11},
      {GDK_KEY_Control_R, 0x11},
      {GDK_KEY_Shift_R, 0x10},
      {GDK_KEY_Alt_L, 0x12},
      {GDK_KEY_Menu, 0x5D},
      {GDK_KEY_Delete, 0x2E},
      {GDK_KEY_Home, 0x24},
      {GDK_KEY_Page_Down, 0x22},
      {GDK_KEY_KP_5, 0x65},
      {GDK_KEY_KP_Left, 0x25},
      {GDK_KEY_minus, 0xBD},
      {GDK_KEY_bracketleft, 0xDB},
      {GDK_KEY_exclam, 0},
      {GDK_KEY_VoidSymbol, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromKeyval(c.keyval), c.vk) << gdk_keyval_name(c.keyval);
}

// Shift changes the key value, not the key: Shift+1 is still the 1 key.
TEST(KeyCodes, ShiftedSymbolKeepsItsKeysCode) {
  g_autofree GdkKeymapKey* keys = nullptr;
  gint n = 0;
  ASSERT_TRUE(
      gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_1, &keys, &n));
  GdkEventKey event{};
  event.type = GDK_KEY_PRESS;
  event.keyval = GDK_KEY_exclam;
  event.state = GDK_SHIFT_MASK;
  event.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  event.group = static_cast<guint8>(keys[0].group);
  EXPECT_EQ(VirtualKeyFromEvent(event), std::uintptr_t('1'));
}

}  // namespace
}  // namespace quorvel::tk::gtk
