#include "platform/gtk/widget_handles.h"

namespace quorvel::tk::gtk {

namespace {
constexpr const char* kHandleKey = "quorvel-window-handle";
}

void TagWidget(GtkWidget* widget, WindowHandle handle) {
  g_object_set_data(G_OBJECT(widget), kHandleKey, reinterpret_cast<gpointer>(handle));
}

WindowHandle HandleOfWidget(GtkWidget* widget) {
  for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
    if (auto h = reinterpret_cast<WindowHandle>(g_object_get_data(G_OBJECT(w), kHandleKey)); h != 0) return h;
  }
  return 0;
}

}  // namespace quorvel::tk::gtk
