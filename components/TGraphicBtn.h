#pragma once
// The three-picture skin button used on every window: a windowless control
// that shows its normal, hover or pressed picture and clicks when the left
// button is released over its normal picture.
#include <functional>

#include "toolkit/controls.h"

namespace quorvel {

class TGraphicButton : public tk::GraphicControl {
 public:
  explicit TGraphicButton(tk::WinControl* parent);

  const tk::Picture& SkinNormal() const { return skin_normal_; }
  const tk::Picture& SkinOver() const { return skin_over_; }
  const tk::Picture& SkinDown() const { return skin_down_; }
  // An absent picture is ignored. A new normal picture repaints the button;
  // the other two show only at the next matching mouse step.
  void SetSkinNormal(const tk::Picture* picture);
  void SetSkinOver(const tk::Picture* picture);
  void SetSkinDown(const tk::Picture* picture);

  // Raised with the button as sender.
  std::function<void(tk::Control& sender)> OnClick;
  void SetOnClick(std::function<void(tk::Control&)> handler) { OnClick = std::move(handler); }

 protected:
  void Paint() override;

 private:
  void GlyphChanged();
  // Draws `picture` stretched into the canvas's current clip rectangle.
  void drawBmp(const tk::Picture& picture);
  void Button1MouseEnter();
  void Button1MouseLeave();
  void Button1MouseDown(tk::MouseButton button);
  void Button1MouseUp(tk::MouseButton button, int x, int y);

  tk::Picture skin_normal_;
  tk::Picture skin_over_;
  tk::Picture skin_down_;
};

}  // namespace quorvel
