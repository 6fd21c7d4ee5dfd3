#pragma once
// The peers of forms and panels on the headless platform: the shared
// policy over in-memory windows. A form's window keeps what it was last
// told, for tests to read.
#include <string>
#include <vector>

#include "toolkit/window_peers.h"
#include "platform/headless/headless_painting.h"

namespace quorvel::tk::headless {

struct HeadlessWindow {
  bool shown = false;
  Rect bounds;
  std::u16string caption;
  WindowState state = WindowState::Normal;
  bool own_taskbar_entry = false;
  bool stay_on_top = false;
  bool colour_keyed = false;
  Color colour_key;
  SizeConstraints constraints;
  int cursor = crDefault;
  const WinControl* focused = nullptr;  // what last took the keyboard focus
  int bounds_given = 0;                 // how often the form's bounds were given
  int repaints = 0;                     // whole-window repaints
  int shape_updates = 0;                // colour-key shapes asked for
  std::vector<LResult> drags;           // drags started on the frame: the hit-test codes
};

class HeadlessFormPeer : public NativeFormPeer {
 public:
  HeadlessFormPeer(Form& form, HeadlessWindow& window, Drawings& drawings);
  void BeginDrag(LResult hit) override { window_.drags.push_back(hit); }
  HeadlessSurface& GetSurface() override { return surface_; }
  void QueueShapeUpdate() override { ++window_.shape_updates; }

  // What a window manager does to the window, reported as a platform does.
  void MoveByPlatform(const Rect& r);
  void SetStateByPlatform(WindowState state);
  void CloseByPlatform() { PlatformClose(); }

 private:
  void ApplyBounds() override;
  void ApplyCaption() override { window_.caption = form_.Caption(); }
  void ApplyStyle(bool own_taskbar_entry) override;
  void ApplyColourKey() override;
  void ApplyConstraints() override { window_.constraints = form_.Constraints(); }
  void ApplyWindowState() override;
  void ApplyCursor() override { window_.cursor = form_.Cursor(); }
  void ShowWindow() override;
  void HideWindow() override { window_.shown = false; }
  void RepaintWindow() override;
  void FocusControl(const WinControl* control) override { window_.focused = control; }

  HeadlessWindow& window_;
  HeadlessSurface surface_;
};

class HeadlessPanelPeer : public NativePanelPeer {
 public:
  HeadlessPanelPeer(Panel& panel, Drawings& drawings) : NativePanelPeer(panel), surface_(panel, drawings) {}
  HeadlessSurface& GetSurface() override { return surface_; }

 private:
  void ApplyBounds() override {}
  void ApplyVisible() override { surface_.PaintAll(); }
  void RepaintWindow() override { surface_.PaintAll(); }

  HeadlessSurface surface_;
};

}  // namespace quorvel::tk::headless
