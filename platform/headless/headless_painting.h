#pragma once
// Painting on the headless platform: the shared surface painting over a
// canvas that keeps, for each windowless control, the last picture it drew.
// A repaint asked for is done at once, as nothing else would run in between.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/windowless_peers.h"

namespace quorvel::tk::headless {

struct Drawing {
  std::string picture;  // asset name of the last picture drawn
  Rect rect;            // where, in the control's coordinates
};
using Drawings = std::map<const Control*, Drawing>;

class HeadlessCanvas : public PaintCanvas {
 public:
  explicit HeadlessCanvas(Drawings& drawings) : drawings_(drawings) {}
  bool OnScreen() const override { return true; }
  void Fill(const Rect&, Color) override {}
  void DrawPicture(const Picture& picture, const Rect& box, bool stretch) override;
  void EnterControl(const Control& control, const Rect&) override { inside_.push_back(&control); }
  void LeaveControl() override { inside_.pop_back(); }

 private:
  Drawings& drawings_;
  std::vector<const Control*> inside_;  // the controls entered, innermost last
};

class HeadlessSurface : public DrawingSurface {
 public:
  HeadlessSurface(WinControl& owner, Drawings& drawings) : owner_(owner), drawings_(drawings) {}
  void QueueRepaint(const Rect& r) override { Paint(r); }
  bool RepaintNow(const Rect& r) override {
    Paint(r);
    return true;
  }
  // Repaints the whole surface and the surfaces of the panels on it, as a
  // window that appears is painted.
  void PaintAll();

 private:
  // Only a window that shows is painted.
  bool Shown() const;
  void Paint(const Rect& r);

  WinControl& owner_;
  Drawings& drawings_;
  bool painting_ = false;
  std::optional<Rect> asked_while_painting_;
};

// Text is laid out in a fixed pitch: each character half an em wide, the
// line an em and a fifth tall.
class HeadlessLabelPeer : public LabelPeer {
 public:
  explicit HeadlessLabelPeer(Label& label) : LabelPeer(label) { FollowText(); }

 private:
  void LayOutText() override {}
  std::optional<Size> TextSize() override;
  void PaintText(PaintCanvas&) override {}
};

}  // namespace quorvel::tk::headless
