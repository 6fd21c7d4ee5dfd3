#include "platform/gtk/services/x_error_trap.h"

// The toolkit's names before Xlib's macros (None, Bool) can clash with them.
#include "common/ansi_text.h"
#include "toolkit/application.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

namespace quorvel::tk::gtk {
namespace {

// One window for the whole process: GDK's traps nest, so a single one that
// is open (pushed) or not keeps their order plain.
struct TrapState {
  bool open = false;
  guint timer = 0;
};
TrapState& State() {
  static TrapState state;
  return state;
}

gboolean OnTimeout(gpointer) {
  State().timer = 0;
  int code = 0;
  if (CloseXErrorTrap(&code) && code != 0)
    OutputDebugLine(
        FromUtf8("tray: X error " + std::to_string(code) + " from a window that went away while the icon docked"));
  return G_SOURCE_REMOVE;
}

}  // namespace

void TrapXErrorsForAWhile(int ms) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  TrapState& state = State();
  if (!state.open) {
    gdk_x11_display_error_trap_push(display);
    state.open = true;
  }
  if (state.timer != 0) g_source_remove(state.timer);
  // Closed from the main loop, where no other trap is open above this one.
  state.timer = g_timeout_add(static_cast<guint>(ms), &OnTimeout, nullptr);
}

bool CloseXErrorTrap(int* error_code) {
  TrapState& state = State();
  if (state.timer != 0) {
    g_source_remove(state.timer);
    state.timer = 0;
  }
  if (!state.open) return false;
  state.open = false;
  const int code = gdk_x11_display_error_trap_pop(gdk_display_get_default());
  if (error_code != nullptr) *error_code = code;
  return true;
}

}  // namespace quorvel::tk::gtk
