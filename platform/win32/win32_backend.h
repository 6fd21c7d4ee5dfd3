#pragma once
// The toolkit layer on Win32: the Windows backend.
//
// Implements: forms as WS_POPUP windows (colour key by LWA_COLORKEY, taskbar
// buttons by ownership and WS_EX_APPWINDOW, stay-on-top, states by
// ShowWindow, the hourglass), hit tests answered by the forms with the
// system's answer for "client", window drags and sizing by WM_SYSCOMMAND;
// panels, pictures (PNG and JPEG by WIC), labels and skin buttons painted
// by their surface from a buffer; EDIT and BUTTON controls; one message loop
// with the application-wide filter on every queued message; work posted
// from any thread through a message-only window; timers by SetTimer; the
// tray icon and its balloons; the boss key for the whole desktop by
// RegisterHotKey; MessageBoxW, OutputDebugStringW, GetKeyState,
// the work area and the screen.
//
// Approximates: a double click is given to the layer as a press carrying the
// double-click flag, as the system reports it (no second plain press); a
// balloon asked for while the tray icon is hidden (the
// shell shows balloons only from an icon) by the icon shown for as long as
// the balloon lasts.
#include <memory>

#include "platform/win32/message_loop.h"
#include "platform/win32/message_window.h"
#include "toolkit/backend.h"

namespace quorvel::tk::win32 {

class Win32Backend : public Backend {
 public:
  // The calling thread becomes the UI thread; OLE is initialised on it for
  // the backend's lifetime (the web view and the pictures need it).
  Win32Backend();
  ~Win32Backend() override;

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
  struct OleScope {
    OleScope();
    ~OleScope();
    bool initialised;
  };
  OleScope ole_;
  MessageLoop loop_;
  MessageWindow message_window_;
  std::unique_ptr<shell::ShellServices> shell_;
  std::unique_ptr<shell::UrlCache> cache_;
};

}  // namespace quorvel::tk::win32
