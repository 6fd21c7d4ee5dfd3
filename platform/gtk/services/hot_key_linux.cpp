// A key for the whole desktop on X11: passive grabs of the key on the root
// window, one for each state of Shift and Ctrl and of the lock modifiers
// (Caps Lock, Num Lock), which X counts as modifiers too. The presses come
// to the root window and are taken there by a GDK event filter before GTK
// sees them.
// The toolkit's names before Xlib's macros (None, Bool) can clash with them.
#include "toolkit/hot_key.h"
#include "platform/gtk/services/desktop_panels.h"
#include "platform/gtk/services/linux_services.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <vector>

namespace quorvel::tk::gtk {
namespace {

// The X key symbol of a function key's virtual-key code (F1 to F24), or 0.
unsigned long FunctionKeySym(std::uintptr_t vk) {
  constexpr std::uintptr_t kF1 = 0x70, kF24 = 0x87;
  if (vk < kF1 || vk > kF24) return 0;
  return GDK_KEY_F1 + static_cast<unsigned long>(vk - kF1);
}

class LinuxHotKeyPeer : public HotKeyPeer {
 public:
  explicit LinuxHotKeyPeer(HotKey& key) : key_(key) {}
  ~LinuxHotKeyPeer() override { Give(); }

  bool Take() override {
    // Under XWayland a grab on X's root window sees the keys only while an X
    // window has the keyboard: it would hold the key without serving it.
    if (WaylandSession()) return false;
    GdkDisplay* display = gdk_display_get_default();
    const unsigned long sym = FunctionKeySym(key_.VirtualKey());
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || sym == 0) return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    code_ = XKeysymToKeycode(x, static_cast<KeySym>(sym));
    if (code_ == 0) return false;
    const Window root = DefaultRootWindow(x);
    // A combination another program holds is refused (BadAccess) and left
    // to it; the key counts as taken when its plain press is ours.
    bool plain = false;
    const unsigned int kHeld[] = {0, ShiftMask, ControlMask, ShiftMask | ControlMask};
    const unsigned int kLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (const unsigned int held : kHeld) {
      for (const unsigned int lock : kLocks) {
        gdk_x11_display_error_trap_push(display);
        XGrabKey(x, code_, held | lock, root, False, GrabModeAsync, GrabModeAsync);
        XSync(x, False);
        if (gdk_x11_display_error_trap_pop(display) == 0) {
          grabbed_.push_back(held | lock);
          plain = plain || (held | lock) == 0;
        }
      }
    }
    if (!plain) {
      Give();
      return false;
    }
    gdk_window_add_filter(nullptr, &Filter, this);
    filtering_ = true;
    return true;
  }

  void Give() override {
    if (filtering_) gdk_window_remove_filter(nullptr, &Filter, this);
    filtering_ = false;
    GdkDisplay* display = gdk_display_get_default();
    if (!grabbed_.empty() && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
      Display* x = GDK_DISPLAY_XDISPLAY(display);
      gdk_x11_display_error_trap_push(display);
      for (const unsigned int modifiers : grabbed_) XUngrabKey(x, code_, modifiers, DefaultRootWindow(x));
      XSync(x, False);
      gdk_x11_display_error_trap_pop_ignored(display);
    }
    grabbed_.clear();
  }

 private:
  static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    auto* peer = static_cast<LinuxHotKeyPeer*>(self);
    const auto* event = static_cast<XEvent*>(native);
    if ((event->type != KeyPress && event->type != KeyRelease) || event->xkey.keycode != peer->code_ ||
        event->xkey.window != event->xkey.root)
      return GDK_FILTER_CONTINUE;
    // Each press, auto-repeated ones too, as a key-down would be; the
    // handler may give the key back, which removes this filter.
    if (event->type == KeyPress) peer->key_.Pressed();
    return GDK_FILTER_REMOVE;
  }

  HotKey& key_;
  unsigned int code_ = 0;
  std::vector<unsigned int> grabbed_;
  bool filtering_ = false;
};

}  // namespace

std::unique_ptr<HotKeyPeer> MakeHotKeyPeer(HotKey& key) { return std::make_unique<LinuxHotKeyPeer>(key); }

}  // namespace quorvel::tk::gtk
