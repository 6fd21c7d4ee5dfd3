#include "platform/win32/windowless_peers.h"

#include "platform/win32/native_window.h"
#include "platform/win32/paint.h"

namespace quorvel::tk::win32 {

GdiObject<HFONT> CreateLayerFont(const Font& font) {
  const std::wstring face = Wide(font.name);
  return GdiObject<HFONT>(CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                      font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

// The text's extent and the font's cell height, on the screen.
std::optional<Size> Win32LabelPeer::TextSize() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return std::nullopt;
  HGDIOBJ old = SelectObject(screen, font_.get());
  const std::wstring text = Wide(label_.Caption());
  SIZE extent{0, 0};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return Size{static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

void Win32LabelPeer::PaintText(PaintCanvas& canvas) {
  // Painted only by this platform's own canvas.
  HDC dc = static_cast<GdiCanvas&>(canvas).Dc();
  RECT box{0, 0, label_.Width(), label_.Height()};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(label_.GetFont().color));
  HGDIOBJ old = SelectObject(dc, font_.get());
  const std::wstring text = Wide(label_.Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace quorvel::tk::win32
