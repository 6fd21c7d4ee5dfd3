#pragma once
// The toolkit layer on GTK 3 and WebKitGTK: the Linux desktop backend.
#include <memory>

#include "toolkit/backend.h"

namespace quorvel::tk::gtk {

class GtkBackend : public Backend {
 public:
  // GTK must have been initialised (gtk_init_check) on this thread, which
  // becomes the UI thread. Installs the application-wide message filter.
  GtkBackend();
  ~GtkBackend() override;

  std::unique_ptr<ControlPeer> CreateFormPeer(Form& form) override;
  std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel) override;
  std::unique_ptr<ControlPeer> CreateLabelPeer(Label& label) override;
  std::unique_ptr<ControlPeer> CreateEditPeer(Edit& edit) override;
  std::unique_ptr<ControlPeer> CreateButtonPeer(Button& button) override;
  std::unique_ptr<ControlPeer> CreateWebViewPeer(web::WebBrowser& browser) override;
  std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) override;
  std::unique_ptr<TrayIconPeer> CreateTrayIconPeer(TrayIcon& icon) override;
  std::unique_ptr<HotKeyPeer> CreateHotKeyPeer(HotKey& key) override;
  Picture DecodeAsset(const std::string& asset_name) override;

  void RunMessageLoop() override;
  void QuitMessageLoop() override;
  void PostToUiThread(std::function<void()> work) override;
  [[noreturn]] void ExitProcess(int code) override;

  short GetKeyState(int vk) override;
  bool DialogStep(WindowHandle dialog, Message& msg) override;
  void ReleaseCapture() override;

  int AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) override;
  void ShowMessage(Form* owner, std::u16string_view text, std::u16string_view caption) override;
  void ShowErrorBox(std::u16string_view text) override;

  Rect WorkArea() override;
  Rect ScreenArea() override;
  bool TaskbarAvailable() override;
  void OutputDebugLine(std::u16string_view line) override;
  std::int64_t NowSeconds() override;

  shell::ShellServices& Shell() override;
  shell::UrlCache& BrowserCache() override;
  std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() override;

 private:
  bool quit_requested_ = false;
  std::unique_ptr<shell::ShellServices> shell_;
  std::unique_ptr<shell::UrlCache> cache_;
};

}  // namespace quorvel::tk::gtk
