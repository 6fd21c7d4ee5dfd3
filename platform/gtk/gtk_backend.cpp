#include "platform/gtk/gtk_backend.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <gtk/gtk.h>

#include "common/ansi_text.h"
#include "toolkit/application.h"
#include "toolkit/exception.h"
#include "platform/gtk/artwork_prefetch.h"
#include "platform/gtk/event_filter.h"
#include "platform/gtk/font_setup.h"
#include "platform/gtk/form_peer.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/pictures.h"
#include "platform/gtk/services/desktop_panels.h"
#include "platform/gtk/services/linux_services.h"
#include "platform/gtk/timer_peer.h"
#include "platform/gtk/web_engine_loader.h"
#include "platform/gtk/web_view_peer.h"
#include "platform/gtk/widget_peers.h"
#include "platform/gtk/windowless_peers.h"
#include "toolkit/mouse_routing.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::gtk {

namespace {
// The application's icon, for the taskbar entries and the window list.
void SetApplicationIcon() {
  for (const char* name : {"app_icon_48.png", "app_icon.png"}) {
    for (const std::string& dir : AssetDirectories()) {
      const std::string path = dir + "/" + name;
      if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && gtk_window_set_default_icon_from_file(path.c_str(), nullptr))
        return;
    }
  }
}
}  // namespace

GtkBackend::GtkBackend() {
  // First: the workers decode the artwork while the theme loads.
  StartArtworkPrefetch();
  AddFontFolders();
  InstallEventFilter();
  InstallCompactWidgetStyle();
  SetApplicationIcon();
}

GtkBackend::~GtkBackend() {
  EndArtworkPrefetch();
  // GTK's own dispatch again, without the filter.
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

std::unique_ptr<ControlPeer> GtkBackend::CreateFormPeer(Form& form) { return std::make_unique<GtkFormPeer>(form); }
std::unique_ptr<ControlPeer> GtkBackend::CreatePanelPeer(Panel& panel) { return std::make_unique<GtkPanelPeer>(panel); }
std::unique_ptr<ControlPeer> GtkBackend::CreateLabelPeer(Label& label) { return std::make_unique<GtkLabelPeer>(label); }
std::unique_ptr<ControlPeer> GtkBackend::CreateEditPeer(Edit& edit) { return std::make_unique<GtkEditPeer>(edit); }
std::unique_ptr<ControlPeer> GtkBackend::CreateButtonPeer(Button& button) {
  return std::make_unique<GtkButtonPeer>(button);
}
std::unique_ptr<ControlPeer> GtkBackend::CreateWebViewPeer(web::WebBrowser& browser) {
  return std::make_unique<GtkWebViewPeer>(browser);
}

std::unique_ptr<TimerPeer> GtkBackend::CreateTimerPeer(Timer& timer) { return std::make_unique<GtkTimerPeer>(timer); }

std::unique_ptr<TrayIconPeer> GtkBackend::CreateTrayIconPeer(TrayIcon& icon) { return MakeTrayIconPeer(icon); }

std::unique_ptr<HotKeyPeer> GtkBackend::CreateHotKeyPeer(HotKey& key) { return MakeHotKeyPeer(key); }

Picture GtkBackend::DecodeAsset(const std::string& asset_name) { return LoadAssetPicture(asset_name); }

void GtkBackend::RunMessageLoop() {
  // The windows are made: what they did not ask for is not needed now.
  EndArtworkPrefetch();
  if (quit_requested_) {
    quit_requested_ = false;
    return;
  }
  gtk_main();
}

void GtkBackend::QuitMessageLoop() {
  if (gtk_main_level() > 0)
    gtk_main_quit();
  else
    quit_requested_ = true;  // asked before the loop started: it does not start
}

void GtkBackend::PostToUiThread(std::function<void()> work) {
  // An idle source on the main context, so that a post from the UI thread
  // itself also runs later, as from any other thread; attaching never waits.
  g_autoptr(GSource) source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* fn = static_cast<std::function<void()>*>(data);
        try {
          Application::Instance().HandleEvent(*fn);
        } catch (...) {
          std::fputs("posted work failed\n", stderr);
        }
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, g_main_context_default());
}

void GtkBackend::ExitProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

short GtkBackend::GetKeyState(int vk) { return KeyState(vk); }

bool GtkBackend::DialogStep(WindowHandle, Message&) { return gtk::DialogStep(); }

void GtkBackend::ReleaseCapture() {
  TheMouseRouter().Forget(TheMouseRouter().Captured());
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr) gdk_seat_ungrab(gdk_display_get_default_seat(display));
  if (GtkWidget* grab = gtk_grab_get_current()) gtk_grab_remove(grab);
}

namespace {
int RunModal(const OwnedWidget& dialog) {
  ModalScope modal;
  gtk_window_set_keep_above(GTK_WINDOW(dialog.get()), TRUE);
  return gtk_dialog_run(GTK_DIALOG(dialog.get()));
}
}  // namespace

int GtkBackend::AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) {
  const OwnedWidget dialog = OwnWidget(gtk_message_dialog_new(WindowOf(owner), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                                              GTK_BUTTONS_NONE, "%s", ToUtf8(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), ToUtf8(caption).c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog.get()), "是", GTK_RESPONSE_YES, "否", GTK_RESPONSE_NO, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);
  return RunModal(dialog) == GTK_RESPONSE_YES ? IDYES : IDNO;
}

void GtkBackend::ShowMessage(Form* owner, std::u16string_view text, std::u16string_view caption) {
  const OwnedWidget dialog = OwnWidget(gtk_message_dialog_new(WindowOf(owner), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                                              GTK_BUTTONS_NONE, "%s", ToUtf8(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), ToUtf8(caption).c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog.get()), "确定", GTK_RESPONSE_OK);
  // The message may name something to type elsewhere (an address): it can be
  // selected and copied.
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog.get()));
  g_autoptr(GList) labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item != nullptr; item = item->next)
    if (GTK_IS_LABEL(item->data)) gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
  RunModal(dialog);
}

void GtkBackend::ShowErrorBox(std::u16string_view text) {
  const OwnedWidget dialog = OwnWidget(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                              GTK_BUTTONS_NONE, "%s", ToUtf8(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), "Quorvel");
  gtk_dialog_add_button(GTK_DIALOG(dialog.get()), "确定", GTK_RESPONSE_OK);
  RunModal(dialog);
}

namespace {
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}
Rect FromGdk(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

Rect GtkBackend::WorkArea() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (monitor == nullptr) return {};
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return FromGdk(r);
}

Rect GtkBackend::ScreenArea() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (monitor == nullptr) return {};
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  return FromGdk(r);
}

bool GtkBackend::TaskbarAvailable() { return gtk::TaskbarAvailable(); }

void GtkBackend::OutputDebugLine(std::u16string_view line) {
  std::string text = ToUtf8(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::int64_t GtkBackend::NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

shell::ShellServices& GtkBackend::Shell() {
  if (!shell_) shell_ = MakeShellServices();
  return *shell_;
}

shell::UrlCache& GtkBackend::BrowserCache() {
  if (!cache_) {
    // The website data is the engine's: open it now if it is not yet.
    const engine::Module* module = WebEngineNow();
    if (module == nullptr) throw Exception("the web engine module cannot be opened");
    cache_.reset(module->new_url_cache());
  }
  return *cache_;
}

std::unique_ptr<shell::DesktopItemList> GtkBackend::OpenDesktopItemList() { return gtk::OpenDesktopItemList(); }

}  // namespace quorvel::tk::gtk
