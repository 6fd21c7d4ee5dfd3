#pragma once
// The surface of a windowed control that holds children (a form or a
// panel): a native window of its own, clipping its child windows and
// children to it. It paints its colour and its windowless children (images,
// labels, skin buttons), which have no windows of their own, into a buffer
// and then on screen at once, and hands the mouse on it to the shared mouse
// routing.
#include <optional>
#include <string>

#include "platform/win32/windows_api.h"

#include "platform/win32/native_window.h"
#include "toolkit/painting.h"

namespace quorvel::tk::win32 {

// A peer that sees its surface's window messages first.
class WindowMessageHook {
 public:
  virtual ~WindowMessageHook() = default;
  virtual std::optional<LRESULT> WindowMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

class Surface : public NativeWindow, public DrawingSurface {
 public:
  explicit Surface(WinControl& control, WindowMessageHook* hook = nullptr);
  ~Surface() override;

  // Creates the native window: a form's top-level window or a panel's child
  // window, at the control's bounds.
  void Create(DWORD ex_style, DWORD style, HWND parent, const std::wstring& title);
  WinControl& Owner() const { return control_; }
  void QueueRepaint(const Rect& r) override;
  bool RepaintNow(const Rect& r) override;

 protected:
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Paint();
  std::optional<LRESULT> Mouse(UINT message, WPARAM wparam, LPARAM lparam);

  WinControl& control_;
  WindowMessageHook* hook_;
  bool tracking_leave_ = false;  // a WM_MOUSELEAVE has been asked for
};

// Peers with a native window of their own.
class NativePeer {
 public:
  virtual ~NativePeer() = default;
  virtual HWND NativeHandle() const = 0;
  // The window that takes the keyboard focus for the control.
  virtual HWND FocusTarget() const { return NativeHandle(); }
};

// Peers of system controls (edit boxes, buttons), whose notifications come
// to their parent as WM_COMMAND.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual void Command(WORD code) = 0;
};

// The native window of a control, or nullptr.
HWND NativeWindowOf(const Control* control);
// The native window a control's own window goes into: its parent's.
HWND ParentWindowOf(const Control& control);
// Gives `control`'s window the keyboard focus.
void FocusControl(const Control* control);

// Places a child window at its control's bounds (relative to the parent's
// client area), shown or hidden as the control is.
void FollowBounds(const Control& control, HWND window);
void FollowVisible(const Control& control, HWND window);
// Puts a newly made child window above its elder siblings: later controls
// lie above earlier ones.
void RaiseAboveSiblings(HWND window);

ShiftState ShiftFromKeys(WPARAM keys);

}  // namespace quorvel::tk::win32
