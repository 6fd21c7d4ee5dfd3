#include "platform/gtk/services/desktop_entry.h"

#include <glib.h>

namespace quorvel::tk::gtk {

std::string QuoteExecArgument(const std::string& argument) {
  // Always quoted: quoting is allowed for every argument and needed for many.
  std::string quoted = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        quoted += '\\';
        quoted += c;
        break;
      case '%':  // a field code unless doubled
        quoted += "%%";
        break;
      default: quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::string DesktopEntryText(const DesktopEntryFields& fields) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  const char* group = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_NAME, fields.name.c_str());
  if (!fields.comment.empty()) {
    g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_COMMENT, fields.comment.c_str());
    for (const auto& [locale, text] : fields.comment_translations)
      g_key_file_set_locale_string(file, group, G_KEY_FILE_DESKTOP_KEY_COMMENT, locale.c_str(), text.c_str());
  }
  // The key file's string escaping (a backslash doubled) is applied over the
  // Exec quoting, as the desktop entry rules ask.
  g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC, QuoteExecArgument(fields.target).c_str());
  if (!fields.icon.empty()) g_key_file_set_string(file, group, G_KEY_FILE_DESKTOP_KEY_ICON, fields.icon.c_str());
  g_key_file_set_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  gsize length = 0;
  g_autofree gchar* data = g_key_file_to_data(file, &length, nullptr);
  return std::string(data, length);
}

}  // namespace quorvel::tk::gtk
