#pragma once
// The colour key as a window shape: the pixels of a rendered window that
// show the key colour are cut out of what is drawn and what is clicked.
#include <cairo.h>

#include "toolkit/types.h"
#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

// The region of `rendered` (an opaque ARGB32 image of the window) whose
// pixels are not `key`.
CairoRegion KeyedShape(cairo_surface_t* rendered, Color key);

}  // namespace quorvel::tk::gtk
