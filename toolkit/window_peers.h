#pragma once
// The peers of forms and panels, whose windows are surfaces. What a window
// does with each change of its control is decided here, once; each platform
// supplies the calls on its own windows and reports what the window manager
// or the player did to them.
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/painting.h"

namespace quorvel::tk {

// The main window carries the application's taskbar entry and an "app
// window" one of its own; every other window has none.
bool HasOwnTaskbarEntry(const Form& form);

// A form's peer on a top-level window of the platform.
class NativeFormPeer : public FormPeer, public SurfaceHolder {
 public:
  explicit NativeFormPeer(Form& form) : form_(form) {}
  void Changed(Change change) final;

 protected:
  // ---- the platform's calls on its window ----
  // Moves and sizes the window to the form's bounds.
  virtual void ApplyBounds() = 0;
  virtual void ApplyCaption() = 0;
  // Staying above other windows, and a taskbar entry of its own or none.
  virtual void ApplyStyle(bool own_taskbar_entry) = 0;
  // Pixels of the key colour become see-through and click-through (or all
  // pixels show again). A window not yet made takes it when it is made.
  virtual void ApplyColourKey() = 0;
  // The form's size limits, for a platform that keeps them during the
  // player's sizing (others ask the form each time sizing starts).
  virtual void ApplyConstraints() {}
  // Puts the window in the form's window state. A hidden window stays
  // hidden: it shows in that state when it is shown.
  virtual void ApplyWindowState() = 0;
  virtual void ApplyCursor() = 0;
  // Shows the window in the form's window state; its style, colour key and
  // bounds have been given just before.
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // Repaints what the window shows of its own (its colour changed).
  virtual void RepaintWindow() = 0;
  // Gives `control` (or, for nullptr, nothing) the keyboard focus.
  virtual void FocusControl(const WinControl* control) = 0;

  // ---- for the platform's constructor and its reports ----
  // Shows the window as a change to visible does.
  void Show();
  // The window manager or the player moved or sized the window: the model
  // follows without moving the window again. A hidden form keeps the place
  // it had when it was hidden (a window manager that lets go of a window,
  // or frames it again, reports places on the way).
  void FollowPlatformBounds(const Rect& r);
  // The window manager minimised, maximised or restored the window. A
  // hidden form keeps the state it had (a minimised window hidden to the
  // tray is still minimised when it comes back).
  void FollowPlatformState(WindowState state);
  // The window manager's close (its button, Alt+F4, the taskbar): the
  // form's own close.
  void PlatformClose();

  Form& form_;

 private:
  bool following_platform_ = false;  // the model is being told what the platform did
};

// A panel's peer on a child window of its parent's.
class NativePanelPeer : public ControlPeer, public SurfaceHolder {
 public:
  explicit NativePanelPeer(Panel& panel) : panel_(panel) {}
  void Changed(Change change) final;

 protected:
  // ---- the platform's calls on its window ----
  // Moves and sizes the window to the panel's bounds within its parent's.
  virtual void ApplyBounds() = 0;
  virtual void ApplyVisible() = 0;
  // Repaints what the window shows of its own (its colour changed).
  virtual void RepaintWindow() = 0;

  Panel& panel_;
};

}  // namespace quorvel::tk
