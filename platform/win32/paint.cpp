#include "platform/win32/paint.h"

#include <algorithm>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/windowless_peers.h"

namespace quorvel::tk::win32 {

Rect Intersect(const Rect& a, const Rect& b) {
  const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const int r = std::min(a.Right(), b.Right()), btm = std::min(a.Bottom(), b.Bottom());
  return {l, t, std::max(0, r - l), std::max(0, btm - t)};
}

void PaintSurface(HDC dc, WinControl& surface, const Rect& damage) {
  {
    GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(surface.GetColor())));
    const RECT r{damage.left, damage.top, damage.Right(), damage.Bottom()};
    FillRect(dc, &r, brush.get());
  }
  const Rect own{0, 0, surface.Width(), surface.Height()};
  for (Control* child : surface.Children()) {
    if (child->Windowed() || !child->Visible()) continue;
    auto* painter = dynamic_cast<Windowless*>(child->Peer());
    const Rect box = child->Bounds();
    if (painter == nullptr || box.width <= 0 || box.height <= 0) continue;
    const Rect shown = Intersect(box, own);
    if (shown.width == 0 || shown.height == 0 || Intersect(shown, damage).width == 0) continue;
    Rect visible = shown;
    visible.left -= box.left;
    visible.top -= box.top;
    SavedDc saved(dc);
    IntersectClipRect(dc, shown.left, shown.top, shown.Right(), shown.Bottom());
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + box.left, origin.y + box.top, nullptr);
    painter->Paint(dc, visible);
  }
}

}  // namespace quorvel::tk::win32
