#pragma once
// The control tree of the toolkit layer. The model here holds every property
// the windows set and lays aligned children out; each platform attaches a
// peer to every control and is told when something it shows has changed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/messages.h"
#include "toolkit/types.h"

namespace quorvel::tk {

class Control;
class WinControl;

enum class ControlKind { Form, Panel, Image, Label, Edit, Button, Graphic, WebView };
enum class Change {
  Bounds,
  Visible,
  Text,
  Color,
  Picture,
  Font,
  WindowState,
  Cursor,
  Style,
  ZOrder,
  Focus,
  Constraints
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Changed(Change) {}
};

using NotifyEvent = std::function<void(Control& sender)>;
using MouseEvent = std::function<void(Control& sender, MouseButton, ShiftState, int x, int y)>;

class Control {
 public:
  Control(ControlKind kind, WinControl* parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  bool Windowed() const {
    return kind_ == ControlKind::Form || kind_ == ControlKind::Panel || kind_ == ControlKind::Edit ||
           kind_ == ControlKind::Button || kind_ == ControlKind::WebView;
  }
  WinControl* Parent() const { return parent_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Position relative to the parent's client area (screen position for a form).
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  const Rect& Bounds() const { return bounds_; }
  void SetLeft(int v) { SetBounds({v, bounds_.top, bounds_.width, bounds_.height}); }
  void SetTop(int v) { SetBounds({bounds_.left, v, bounds_.width, bounds_.height}); }
  void SetWidth(int v) { SetBounds({bounds_.left, bounds_.top, v, bounds_.height}); }
  void SetHeight(int v) { SetBounds({bounds_.left, bounds_.top, bounds_.width, v}); }
  void SetBounds(int l, int t, int w, int h) { SetBounds({l, t, w, h}); }
  virtual void SetBounds(const Rect& r);

  Align GetAlign() const { return align_; }
  void SetAlign(Align a);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // The control's box on the screen: its bounds moved by the position of
  // each parent up to the form, whose own position is a screen position.
  Rect ScreenBounds() const;

  // Mouse events a platform delivers; the coordinates are the control's own.
  MouseEvent OnMouseDown, OnMouseUp;
  NotifyEvent OnMouseEnter, OnMouseLeave, OnDblClick, OnClick;

  ControlPeer* Peer() const { return peer_.get(); }
  void NotifyPeer(Change c) const {
    if (peer_) peer_->Changed(c);
  }

  // Set by the platform when the window manager moved or sized a form: the
  // model follows without telling the peer again.
  void SetBoundsFromPlatform(const Rect& r);

 protected:
  void AttachPeer();
  virtual void BoundsChanged(bool size_changed);

  Rect bounds_;

 private:
  ControlKind kind_;
  WinControl* parent_;
  std::string name_;
  Align align_ = Align::None;
  bool visible_ = true;
  std::unique_ptr<ControlPeer> peer_;
};

// A control with a window of its own: it has a handle, answers its own hit
// tests and may hold children.
class WinControl : public Control {
 public:
  WinControl(ControlKind kind, WinControl* parent);
  ~WinControl() override;

  WindowHandle Handle() const { return handle_; }
  const std::vector<Control*>& Children() const { return children_; }

  // Inner padding: aligned children are laid out inside the client area less it.
  int Padding() const { return padding_; }
  void SetPadding(int p);
  // Lays the aligned children out again (after a change of size).
  void Realign();

  Color GetColor() const { return color_; }
  void SetColor(Color c);

  // The window procedure: every message sent to this window passes here.
  virtual LResult WndProc(Message& msg);
  LResult DefaultWndProc(Message& msg);

 protected:
  void BoundsChanged(bool size_changed) override;

 private:
  friend class Control;
  std::vector<Control*> children_;
  WindowHandle handle_;
  int padding_ = 0;
  Color color_ = clBtnFace;
};

// The peer of `control` when it is a `P` (a platform's own peer class, or
// one of the toolkit's interfaces), else nullptr; nullptr for no control.
template <class P>
P* PeerOf(const Control* control) {
  return control != nullptr ? dynamic_cast<P*>(control->Peer()) : nullptr;
}

// Which window handle belongs to which window, and what lies inside what.
// Web views register the windows of their pages here too.
class WindowRegistry {
 public:
  static WindowHandle NewHandle(WindowHandle parent, WinControl* control);
  static void Release(WindowHandle handle);
  static WinControl* Find(WindowHandle handle);
  static WindowHandle ParentOf(WindowHandle handle);
  // True when `child` is a descendant of `parent` (not the window itself).
  static bool IsChild(WindowHandle parent, WindowHandle child);
};

}  // namespace quorvel::tk
