#pragma once
// Owners of the native objects this backend makes, for what g_autoptr does
// not serve: objects kept as members or handed on, and types with no
// cleanup declared for g_autoptr (cairo's, the memory Xlib hands out).
// A local of a type GLib, GTK or WebKit declares a cleanup for is a
// g_autoptr, g_autofree or g_auto(GStrv) instead.
#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>

namespace quorvel::tk::gtk {

// The deleter that releases an object with `Free`.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* object) const noexcept {
    Free(object);
  }
};

// The one owner of a native object, released with `Free`.
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// One reference to a GObject.
template <class T>
using GObjectRef = Owned<T, g_object_unref>;

// A reference of the caller's own to an object someone else holds.
template <class T>
GObjectRef<T> NewRef(T* object) {
  return GObjectRef<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// Memory from the C library's malloc (realpath's answer, for one).
struct FreeMalloced {
  void operator()(void* memory) const noexcept { std::free(memory); }
};
template <class T>
using Malloced = std::unique_ptr<T, FreeMalloced>;

using CairoContext = Owned<cairo_t, cairo_destroy>;
using CairoSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using CairoRegion = Owned<cairo_region_t, cairo_region_destroy>;

// A widget this code made and ends. Destroying it takes it out of its
// parent (or, a window, off the screen and out of GTK's list of windows)
// and makes everyone else let go of it; the reference held until then keeps
// its pointer valid while its signals are disconnected.
struct DestroyWidget {
  void operator()(GtkWidget* widget) const noexcept {
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
};
using OwnedWidget = std::unique_ptr<GtkWidget, DestroyWidget>;

// Takes a widget just made: its floating reference sunk (a window's, which
// GTK keeps itself, becomes one more).
inline OwnedWidget OwnWidget(GtkWidget* made) { return OwnedWidget(GTK_WIDGET(g_object_ref_sink(made))); }

}  // namespace quorvel::tk::gtk
