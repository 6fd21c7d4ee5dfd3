#include "platform/gtk/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace quorvel::tk::gtk {

namespace {
// Wine's faces, outside fontconfig's folders: they are made to stand in for
// the Windows faces of the same names (Tahoma among them), with their
// metrics, so that texts fit the boxes they were laid out for.
constexpr const char* kFolders[] = {"/usr/share/wine/fonts"};
}  // namespace

void AddFontFolders() {
  bool added = false;
  for (const char* folder : kFolders) {
    if (!g_file_test(folder, G_FILE_TEST_IS_DIR)) continue;
    added = FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder)) != FcFalse || added;
  }
  // A font map made before sees the faces only once told.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (added && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

}  // namespace quorvel::tk::gtk
