#pragma once
// A label's text on GTK: laid out and drawn by Pango. The other windowless
// controls' peers are the toolkit's own.
#include <pango/pango.h>

#include "toolkit/windowless_peers.h"
#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

class GtkLabelPeer : public LabelPeer {
 public:
  explicit GtkLabelPeer(Label& label);

 private:
  void LayOutText() override;
  std::optional<Size> TextSize() override;
  void PaintText(PaintCanvas& canvas) override;

  GObjectRef<PangoLayout> layout_;
};

using OwnedFontDescription = Owned<PangoFontDescription, pango_font_description_free>;

// Pango's description of a layer font: "Tahoma" and the other Windows faces
// fall back to a sans face, CJK text to the installed CJK face, at the same
// pixel height.
OwnedFontDescription FontDescription(const Font& font);

}  // namespace quorvel::tk::gtk
