#pragma once
// Mouse input on a window's own surface, the same on every platform: the
// form's hit test decides between its frame (move or size) and its client
// area; in the client area the topmost windowless control under the pointer
// gets the press, keeps the mouse until the release, and gets enter/leave
// as the pointer moves.
#include "toolkit/control.h"

namespace quorvel::tk {

class MouseRouter {
 public:
  // (x, y) are in `surface`'s client coordinates; `surface` is the windowed
  // control the platform saw the event on. Returns false when nothing in the
  // layer took the press (the platform may handle it itself).
  bool Press(WinControl& surface, int x, int y, MouseButton button, ShiftState shift, bool double_click);
  void Release(WinControl& surface, int x, int y, MouseButton button, ShiftState shift);
  void Move(WinControl& surface, int x, int y);
  void LeaveSurface(WinControl& surface);
  // A control is going away or hiding: forget it.
  void Forget(const Control* control);

  Control* Captured() const { return captured_; }
  Control* Hovered() const { return hovered_; }

  // The topmost visible windowless control of `surface` under (x, y), or nullptr.
  static Control* GraphicAt(WinControl& surface, int x, int y);

 private:
  Control* captured_ = nullptr;
  Control* hovered_ = nullptr;
};

// The process's router (UI thread only).
MouseRouter& TheMouseRouter();

}  // namespace quorvel::tk
