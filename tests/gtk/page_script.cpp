#include "tests/gtk/page_script.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "tests/gtk/gtk_test_env.h"

namespace quorvel::tk::gtk::test {

std::string Evaluate(GtkWidget* engine_view, const std::string& script) {
  struct Reply {
    bool done = false;
    std::string text;
  } reply;
  webkit_web_view_evaluate_javascript(
      WEBKIT_WEB_VIEW(engine_view), script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Reply*>(data);
        g_autoptr(JSCValue) v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
        if (v != nullptr) {
          g_autofree gchar* s = jsc_value_to_string(v);
          r->text = s;
        }
        r->done = true;
      },
      &reply);
  EXPECT_TRUE(PumpUntil([&] { return reply.done; })) << "the page did not answer " << script;
  return reply.text;
}

std::string ScriptString(const std::string& text) {
  std::string literal = "'";
  for (const unsigned char c : text) {
    if (c == '\\' || c == '\'' || c == '"') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      literal += escaped;
    } else {
      literal += static_cast<char>(c);
    }
  }
  return literal + "'";
}

}  // namespace quorvel::tk::gtk::test
