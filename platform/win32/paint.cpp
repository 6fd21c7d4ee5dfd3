#include "platform/win32/paint.h"

#include "platform/win32/gdi_handles.h"
#include "platform/win32/pictures.h"

namespace quorvel::tk::win32 {

void GdiCanvas::Fill(const Rect& area, Color color) {
  if (area.Empty()) return;
  GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(color)));
  const RECT r{area.left, area.top, area.Right(), area.Bottom()};
  FillRect(dc_, &r, brush.get());
}

void GdiCanvas::DrawPicture(const Picture& picture, const Rect& box, bool stretch) {
  PaintPicture(dc_, picture, box, stretch);
}

void GdiCanvas::EnterControl(const Control& control, const Rect& clip) {
  saved_.push_back(SaveDC(dc_));
  IntersectClipRect(dc_, clip.left, clip.top, clip.Right(), clip.Bottom());
  POINT origin;
  GetViewportOrgEx(dc_, &origin);
  SetViewportOrgEx(dc_, origin.x + control.Left(), origin.y + control.Top(), nullptr);
}

void GdiCanvas::LeaveControl() {
  RestoreDC(dc_, saved_.back());
  saved_.pop_back();
}

}  // namespace quorvel::tk::win32
