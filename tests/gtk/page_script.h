#pragma once
// Scripts run in a web view's page by the GTK-level tests, with their
// answers: the page lives in another process, so each call waits on the
// main loop for the answer.
#include <string>

#include <gtk/gtk.h>

namespace quorvel::tk::gtk::test {

// The page's answer to `script`, as text (empty when it threw or had none).
// `engine_view` is the engine's view widget (GtkWebViewPeer::EngineWidget).
std::string Evaluate(GtkWidget* engine_view, const std::string& script);
// `text` as a script's string literal, quotes included.
std::string ScriptString(const std::string& text);

}  // namespace quorvel::tk::gtk::test
