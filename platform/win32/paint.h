#pragma once
// The canvas of a Win32 paint: a device context whose logical coordinates
// are the surface's.
#include <vector>

#include "platform/win32/windows_api.h"

#include "toolkit/painting.h"

namespace quorvel::tk::win32 {

class GdiCanvas : public PaintCanvas {
 public:
  explicit GdiCanvas(HDC dc) : dc_(dc) {}
  HDC Dc() const { return dc_; }

  // Windows cuts the colour key itself: every paint is on screen.
  bool OnScreen() const override { return true; }
  void Fill(const Rect& area, Color color) override;
  void DrawPicture(const Picture& picture, const Rect& box, bool stretch) override;
  void EnterControl(const Control& control, const Rect& clip) override;
  void LeaveControl() override;

 private:
  HDC dc_;
  std::vector<int> saved_;  // the states EnterControl saved, innermost last
};

}  // namespace quorvel::tk::win32
