#include "platform/gtk/event_filter.h"

#include <bitset>
#include <cmath>
#include <cstdio>
#include <set>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "common/window_math.h"
#include "platform/gtk/click_count.h"
#include "toolkit/application.h"
#include "toolkit/control.h"
#include "platform/gtk/key_codes.h"
#include "platform/gtk/widget_handles.h"

namespace quorvel::tk::gtk {

namespace {

struct Filtering {
  GdkEvent* event = nullptr;
  bool dispatched = false;
};
Filtering g_current;
int g_modal_depth = 0;
std::bitset<256> g_vk_down;
std::set<guint16> g_keycodes_down;
bool g_repeat = false;  // the key press being filtered is an auto-repeat

// The presses of the display, counted as GDK counts them with the
// desktop's double-click settings, and what the last one was.
ClickCount DesktopClickCount() {
  gint time = 400, distance = 5;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance, nullptr);
  return ClickCount(time, distance);
}
struct Clicks {
  ClickCount count = DesktopClickCount();
  bool counted = false;
  ButtonPress last;
  ClickCount::Kind last_kind = ClickCount::Kind::Single;
};
Clicks& TheClicks() {
  static Clicks clicks;
  return clicks;
}

void CountClicks(const GdkEvent* event) {
  if (event->type != GDK_BUTTON_PRESS) return;
  const GdkEventButton& b = event->button;
  Clicks& clicks = TheClicks();
  clicks.last = {b.time, b.window, b.button, b.x, b.y};
  clicks.last_kind = clicks.count.Next(clicks.last);
  clicks.counted = true;
}

std::intptr_t PackPoint(double x, double y) {
  return MakeHitTestParam(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

// The window a key event is meant for: the focus widget of its top-level
// window (the page, when the web view has the keyboard), else the window.
WindowHandle KeyTarget(const GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(const_cast<GdkEvent*>(event));
  if (widget == nullptr) return 0;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (HandleOfWidget(top) == 0) return 0;
  GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  return HandleOfWidget(focus != nullptr ? focus : top);
}

WindowHandle PointerTarget(const GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(const_cast<GdkEvent*>(event));
  return widget != nullptr ? HandleOfWidget(widget) : 0;
}

void TrackKeys(const GdkEvent* event) {
  if (event->type != GDK_KEY_PRESS && event->type != GDK_KEY_RELEASE) return;
  const GdkEventKey& key = event->key;
  const bool down = event->type == GDK_KEY_PRESS;
  if (down) {
    g_repeat = !g_keycodes_down.insert(key.hardware_keycode).second;
  } else {
    g_keycodes_down.erase(key.hardware_keycode);
  }
  if (auto vk = VirtualKeyFromEvent(key); vk != 0 && vk < g_vk_down.size()) g_vk_down[vk] = down;
}

void OnEvent(GdkEvent* event, gpointer) {
  const Filtering outer = g_current;
  g_current = {event, false};
  TrackKeys(event);
  CountClicks(event);
  bool handled = false;
  if (g_modal_depth == 0) {
    for (Message& msg : TranslateEvent(event)) {
      // Nothing may unwind through GDK's frames.
      try {
        if (Application::Instance().FilterMessage(msg)) {
          handled = true;
          break;
        }
      } catch (...) {
        std::fputs("message filter failed\n", stderr);
      }
    }
  }
  if (!handled && !g_current.dispatched) gtk_main_do_event(event);
  g_current = outer;
}

}  // namespace

void InstallEventFilter() { gdk_event_handler_set(OnEvent, nullptr, nullptr); }

bool CompletesDoubleClick(const GdkEventButton& press) {
  const Clicks& clicks = TheClicks();
  return press.type == GDK_BUTTON_PRESS && clicks.counted && clicks.last_kind == ClickCount::Kind::Double &&
         clicks.last.time == press.time && clicks.last.window == press.window && clicks.last.button == press.button;
}

std::vector<Message> TranslateEvent(const GdkEvent* event) {
  std::vector<Message> out;
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      const WindowHandle target = KeyTarget(event);
      const GdkEventKey& key = event->key;
      const std::uintptr_t vk = VirtualKeyFromEvent(key);
      if (target == 0 || vk == 0) break;
      const bool press = event->type == GDK_KEY_PRESS;
      const bool alt = (key.state & GDK_MOD1_MASK) != 0;
      // Alt combinations and F10 are system keys, as the menu bar takes them.
      const bool system = (alt && vk != VK_MENU) || vk == 0x79;
      std::intptr_t lparam = 1 | (std::intptr_t((key.hardware_keycode - 8) & 0xFF) << 16);
      if (alt) lparam |= std::intptr_t(1) << 29;
      if (!press || g_repeat) lparam |= std::intptr_t(1) << 30;
      if (!press) lparam |= std::intptr_t(1) << 31;
      const std::uint32_t message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      out.push_back({target, message, vk, lparam});
      // The Menu key and Shift+F10 ask for the context menu.
      const bool shift = (key.state & GDK_SHIFT_MASK) != 0;
      if (press && (vk == VK_APPS || (vk == 0x79 && shift))) out.push_back({target, WM_CONTEXTMENU, target, -1});
      break;
    }
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
      const WindowHandle target = PointerTarget(event);
      const GdkEventButton& b = event->button;
      if (target == 0 || b.button < 1 || b.button > 3) break;
      static constexpr std::uint32_t kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
      static constexpr std::uint32_t kDouble[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
      static constexpr std::uint32_t kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
      const int i = b.button == 1 ? 0 : b.button == 2 ? 1 : 2;
      // GDK follows the third press of a quick series with a triple-press
      // event of its own; it is the same press, so it carries the press's
      // message (the page would otherwise get the press the filter kept).
      const bool down = event->type == GDK_BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
      const std::uint32_t message = down ? kDown[i] : event->type == GDK_2BUTTON_PRESS ? kDouble[i] : kUp[i];
      out.push_back({target, message, 0, PackPoint(b.x, b.y)});
      if (event->type == GDK_BUTTON_PRESS && b.button == 3)
        out.push_back({target, WM_CONTEXTMENU, target, PackPoint(b.x_root, b.y_root)});
      break;
    }
    default: break;
  }
  return out;
}

short KeyState(int vk) {
  constexpr short kDown = static_cast<short>(0xFF80);
  guint state = 0;
  g_autoptr(GdkEvent) current = g_current.event == nullptr ? gtk_get_current_event() : nullptr;
  const GdkEvent* event = g_current.event != nullptr ? g_current.event : current;
  bool from_event = event != nullptr && gdk_event_get_state(event, reinterpret_cast<GdkModifierType*>(&state));
  guint pressed_keyval = 0;
  if (event != nullptr && event->type == GDK_KEY_PRESS) pressed_keyval = event->key.keyval;
  if (!from_event) state = gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(gdk_display_get_default()));
  // A key event's state is the one before it: the key being pressed counts too.
  switch (vk) {
    case VK_SHIFT:
      return (state & GDK_SHIFT_MASK) || pressed_keyval == GDK_KEY_Shift_L || pressed_keyval == GDK_KEY_Shift_R ? kDown
                                                                                                                : 0;
    case VK_CONTROL:
      return (state & GDK_CONTROL_MASK) || pressed_keyval == GDK_KEY_Control_L || pressed_keyval == GDK_KEY_Control_R
                 ? kDown
                 : 0;
    case VK_MENU:
      return (state & GDK_MOD1_MASK) || pressed_keyval == GDK_KEY_Alt_L || pressed_keyval == GDK_KEY_Alt_R ? kDown : 0;
    case 0x01: return (state & GDK_BUTTON1_MASK) ? kDown : 0;
    case 0x02: return (state & GDK_BUTTON3_MASK) ? kDown : 0;
    case 0x04: return (state & GDK_BUTTON2_MASK) ? kDown : 0;
    default: return vk > 0 && vk < static_cast<int>(g_vk_down.size()) && g_vk_down[vk] ? kDown : 0;
  }
}

bool DialogStep() {
  if (g_current.event != nullptr && !g_current.dispatched) {
    g_current.dispatched = true;
    gtk_main_do_event(g_current.event);
  }
  return true;
}

ModalScope::ModalScope() { ++g_modal_depth; }
ModalScope::~ModalScope() { --g_modal_depth; }

}  // namespace quorvel::tk::gtk
