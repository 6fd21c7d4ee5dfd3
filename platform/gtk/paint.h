#pragma once
// Painting a surface's own content: its colour, then its windowless
// children in creation order (later ones above earlier ones). Windowed
// children draw themselves above all of it.
#include <cairo.h>

#include "toolkit/control.h"

namespace quorvel::tk::gtk {

// Paints `surface`'s content into `cr`, whose user space is the surface's.
void PaintSurface(cairo_t* cr, WinControl& surface, bool on_screen);

// Renders the whole window of `form` as it shows: its content, its panels'
// content recursively, and every other windowed child as an opaque box (web
// views, edit boxes and buttons never show the colour key).
void RenderWindow(cairo_t* cr, WinControl& form, Color key);

void SetSourceColor(cairo_t* cr, Color c);

}  // namespace quorvel::tk::gtk
