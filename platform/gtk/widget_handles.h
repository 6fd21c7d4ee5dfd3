#pragma once
// Which toolkit window a GTK widget stands for. Every widget that carries a
// window of the control model is tagged with its handle; events are
// addressed to the nearest tagged widget at or above the one GDK names.
#include <gtk/gtk.h>

#include "toolkit/messages.h"

namespace quorvel::tk::gtk {

void TagWidget(GtkWidget* widget, WindowHandle handle);
// The handle of `widget` or of its nearest tagged ancestor; 0 for none.
WindowHandle HandleOfWidget(GtkWidget* widget);

}  // namespace quorvel::tk::gtk
