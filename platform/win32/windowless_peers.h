#pragma once
// A label's text on Win32: measured and drawn by GDI in the label's font.
// The other windowless controls' peers are the toolkit's own.
#include "platform/win32/windows_api.h"

#include "platform/win32/gdi_handles.h"
#include "toolkit/windowless_peers.h"

namespace quorvel::tk::win32 {

// A layer font as a GDI font: the face, the height (negative: the
// character height in pixels), the weight and the character set.
GdiObject<HFONT> CreateLayerFont(const Font& font);

class Win32LabelPeer : public LabelPeer {
 public:
  explicit Win32LabelPeer(Label& label) : LabelPeer(label) { FollowText(); }

 private:
  void LayOutText() override { font_ = CreateLayerFont(label_.GetFont()); }
  std::optional<Size> TextSize() override;
  void PaintText(PaintCanvas& canvas) override;

  GdiObject<HFONT> font_;
};

}  // namespace quorvel::tk::win32
