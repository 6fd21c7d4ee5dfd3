#pragma once
// The plain controls the windows are built from.
#include <string>

#include "toolkit/control.h"
#include "toolkit/picture.h"

namespace quorvel::tk {

// A container. Its children are clipped to it.
class Panel : public WinControl {
 public:
  explicit Panel(WinControl* parent) : WinControl(ControlKind::Panel, parent) { AttachPeer(); }
};

// A picture, drawn at its natural size from the top-left corner of the box
// and clipped to it, or stretched to fill the box.
class Image : public Control {
 public:
  explicit Image(WinControl* parent) : Control(ControlKind::Image, parent) { AttachPeer(); }
  const Picture& GetPicture() const { return picture_; }
  void SetPicture(Picture p) {
    picture_ = std::move(p);
    NotifyPeer(Change::Picture);
  }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s) {
    stretch_ = s;
    NotifyPeer(Change::Picture);
  }

 private:
  Picture picture_;
  bool stretch_ = false;
};

class Label : public Control {
 public:
  explicit Label(WinControl* parent) : Control(ControlKind::Label, parent) { AttachPeer(); }
  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string text);
  const tk::Font& GetFont() const { return font_; }
  void SetFont(tk::Font f) {
    font_ = std::move(f);
    NotifyPeer(Change::Font);
  }
  // A transparent label draws only its text.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t) {
    transparent_ = t;
    NotifyPeer(Change::Color);
  }
  Color Background() const { return background_; }
  void SetBackground(Color c) {
    background_ = c;
    NotifyPeer(Change::Color);
  }
  // An auto-sized label widens with its text.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool a) { auto_size_ = a; }

 private:
  std::u16string caption_;
  tk::Font font_;
  bool transparent_ = false;
  bool auto_size_ = false;
  Color background_ = clBtnFace;
};

class Edit : public WinControl {
 public:
  explicit Edit(WinControl* parent) : WinControl(ControlKind::Edit, parent) { AttachPeer(); }
  const std::u16string& Text() const { return text_; }
  void SetText(std::u16string t) {
    text_ = std::move(t);
    NotifyPeer(Change::Text);
  }

 private:
  std::u16string text_;
};

class Button : public WinControl {
 public:
  explicit Button(WinControl* parent) : WinControl(ControlKind::Button, parent) { AttachPeer(); }
  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string c) {
    caption_ = std::move(c);
    NotifyPeer(Change::Text);
  }

 private:
  std::u16string caption_;
};

// Where a windowless control draws: its parent's surface, limited to the
// rectangle being painted.
class GraphicPeer : public ControlPeer {
 public:
  // Draws `picture` stretched into `rect` (control coordinates) at once.
  virtual void StretchDraw(const Rect& rect, const Picture& picture) = 0;
  // Asks for a repaint of the whole control.
  virtual void Invalidate() = 0;
};

class Canvas {
 public:
  explicit Canvas(class GraphicControl& owner) : owner_(owner) {}
  // The rectangle being painted: the whole control outside a paint, the
  // damaged part of it during one.
  Rect ClipRect() const;
  void StretchDraw(const Rect& rect, const Picture& picture);

 private:
  friend class GraphicControl;
  GraphicControl& owner_;
  const Rect* paint_clip_ = nullptr;
};

// A windowless control: it paints on its parent and gets enter, leave,
// press and release. The platform calls PaintArea for each repaint.
class GraphicControl : public Control {
 public:
  explicit GraphicControl(WinControl* parent) : Control(ControlKind::Graphic, parent), canvas_(*this) { AttachPeer(); }
  Canvas& GetCanvas() { return canvas_; }
  void Invalidate();
  // A repaint of `clip` (control coordinates), from the platform.
  void PaintArea(const Rect& clip);

 protected:
  virtual void Paint() {}

 private:
  Canvas canvas_;
};

}  // namespace quorvel::tk
