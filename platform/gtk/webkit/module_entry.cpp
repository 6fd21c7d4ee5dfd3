// The web engine module's entry point: what the launcher finds by name
// after it has opened the module.
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/web_engine_module.h"
#include "platform/gtk/webkit/web_engine.h"
#include "platform/gtk/webkit/webkit_view.h"

namespace {

quorvel::tk::gtk::engine::View* NewView(quorvel::tk::gtk::engine::ViewHost& host) {
  return new quorvel::tk::gtk::WebKitView(host);
}

quorvel::shell::UrlCache* NewUrlCache() {
  return quorvel::tk::gtk::MakeUrlCache(quorvel::tk::gtk::LauncherWebsiteDataManager()).release();
}

constexpr quorvel::tk::gtk::engine::Module kModule{quorvel::tk::gtk::engine::kModuleAbi, &NewView, &NewUrlCache,
                                                   &quorvel::tk::gtk::UseSandbox};

}  // namespace

extern "C" __attribute__((visibility("default"))) const quorvel::tk::gtk::engine::Module* quorvel_web_engine_module() {
  return &kModule;
}
