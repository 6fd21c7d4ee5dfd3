#pragma once
// Painting a surface's own content: its colour, then its windowless
// children in creation order (later ones above earlier ones). Child windows
// paint themselves above all of it.
#include "platform/win32/windows_api.h"

#include "toolkit/control.h"

namespace quorvel::tk::win32 {

// Paints the part `damage` of `surface`'s content into `dc`, whose logical
// coordinates are the surface's.
void PaintSurface(HDC dc, WinControl& surface, const Rect& damage);

Rect Intersect(const Rect& a, const Rect& b);

}  // namespace quorvel::tk::win32
