#pragma once
// A top-level window. Every window of the launcher is borderless, so its
// client size is its outer size.
#include <functional>
#include <string>

#include "toolkit/control.h"

namespace quorvel::tk {

class FormPeer : public ControlPeer {
 public:
  // Starts moving (HTCAPTION) or sizing (an edge or corner code) the window
  // with the mouse, as the platform does after a press on its frame.
  virtual void BeginDrag(LResult hit) = 0;
};

class Form : public WinControl {
 public:
  Form();
  ~Form() override;

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string c);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int w, int h) { SetBounds(Left(), Top(), w, h); }

  // Colour key: every pixel of this colour is see-through and click-through.
  bool TransparentColor() const { return transparent_color_; }
  Color TransparentColorValue() const { return transparent_color_value_; }
  void SetTransparentColor(bool on, Color key);

  // Placed at the screen's centre when first shown.
  bool CentreOnFirstShow() const { return centre_on_first_show_; }
  void SetCentreOnFirstShow(bool c) { centre_on_first_show_ = c; }

  // The smallest and largest size the window may take, by code or by a drag.
  const SizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(SizeConstraints c);
  using WinControl::SetBounds;
  void SetBounds(const Rect& r) override;

  WindowState GetWindowState() const { return window_state_; }
  void SetWindowState(WindowState s);
  int Cursor() const { return cursor_; }
  void SetCursor(int c);
  bool StayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool s);
  // A taskbar button of its own (the main window carries the application's).
  bool AppWindow() const { return app_window_; }
  void SetAppWindow(bool a);
  const tk::Font& GetFont() const { return font_; }
  void SetFont(tk::Font f) { font_ = std::move(f); }

  void SetVisible(bool v) override;
  // Closing the main window ends the application; closing another hides it.
  void Close();
  // On a shown form the control takes the keyboard focus at once.
  void SetFocusedControl(WinControl* c);
  WinControl* FocusedControl() const { return focused_; }

  std::function<void(Form&)> OnResize;

  // Runs after construction, when the form is complete (the creation handler).
  virtual void FormCreate() {}

  LResult WndProc(Message& msg) override;

 protected:
  void BoundsChanged(bool size_changed) override;

 private:
  std::u16string caption_;
  bool transparent_color_ = false;
  Color transparent_color_value_ = clBlack;
  SizeConstraints constraints_;
  bool centre_on_first_show_ = false;
  bool shown_once_ = false;
  WindowState window_state_ = WindowState::Normal;
  int cursor_ = crDefault;
  bool stay_on_top_ = false;
  bool app_window_ = false;
  tk::Font font_;
  WinControl* focused_ = nullptr;
};

// The form a control lies in (a form's own is itself), or nullptr when the
// top of its parents is not a form.
Form* FormOf(Control& control);
const Form* FormOf(const Control& control);

}  // namespace quorvel::tk
