#pragma once
// A form's peer on the headless platform: the shared form policy over an
// in-memory window that keeps what it was last told, for tests to read.
#include <string>
#include <vector>

#include "toolkit/native_form_peer.h"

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
  std::vector<LResult> drags;           // drags started on the frame: the hit-test codes
};

class HeadlessFormPeer : public NativeFormPeer {
 public:
  HeadlessFormPeer(Form& form, HeadlessWindow& window);
  void BeginDrag(LResult hit) override { window_.drags.push_back(hit); }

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
  void RepaintWindow() override { ++window_.repaints; }
  void FocusControl(const WinControl* control) override { window_.focused = control; }

  HeadlessWindow& window_;
};

}  // namespace quorvel::tk::headless
