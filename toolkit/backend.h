#pragma once
// What each platform implements under the toolkit layer: the peers of the
// controls, the message loop, and the handful of system calls the windows
// make. One backend is current per process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/picture.h"

namespace quorvel::shell {
class ShellServices;
class UrlCache;
class DesktopItemList;
}  // namespace quorvel::shell

namespace quorvel::web {
class WebBrowser;
}  // namespace quorvel::web

namespace quorvel::tk {

class Timer;
class TimerPeer;
class TrayIcon;
class TrayIconPeer;
class HotKey;
class HotKeyPeer;
class Form;
class Panel;
class Label;
class Edit;
class Button;

class Backend {
 public:
  virtual ~Backend() = default;

  // A control's peer, by its kind. Images and skin buttons' canvases have
  // the toolkit's own peers on every platform; the others the platform's.
  virtual std::unique_ptr<ControlPeer> CreatePeer(Control& control);
  virtual std::unique_ptr<ControlPeer> CreateFormPeer(Form& form) = 0;
  virtual std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel) = 0;
  virtual std::unique_ptr<ControlPeer> CreateLabelPeer(Label& label) = 0;
  virtual std::unique_ptr<ControlPeer> CreateEditPeer(Edit& edit) = 0;
  virtual std::unique_ptr<ControlPeer> CreateButtonPeer(Button& button) = 0;
  virtual std::unique_ptr<ControlPeer> CreateWebViewPeer(web::WebBrowser& browser) = 0;
  virtual std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer) = 0;
  virtual std::unique_ptr<TrayIconPeer> CreateTrayIconPeer(TrayIcon& icon) = 0;
  virtual std::unique_ptr<HotKeyPeer> CreateHotKeyPeer(HotKey& key) = 0;
  // Finds the artwork `asset_name` (a plain file name: Picture::FromAsset
  // checks it, and keeps what is decoded while it is in use) and decodes
  // it; throws tk::Exception when it is missing or broken.
  virtual Picture DecodeAsset(const std::string& asset_name) = 0;

  // Runs until QuitMessageLoop.
  virtual void RunMessageLoop() = 0;
  virtual void QuitMessageLoop() = 0;
  // Runs `work` on the UI thread later; callable from any thread, never waits.
  virtual void PostToUiThread(std::function<void()> work) = 0;
  // The process's normal exit: exit-time handlers run, no window is closed.
  [[noreturn]] virtual void ExitProcess(int code) = 0;

  // Keyboard state of the message being handled: negative when `vk` is down.
  virtual short GetKeyState(int vk) = 0;
  // The dialog keyboard step for a message meant for `dialog` or a window
  // inside it (tk::IsDialogMessage checks that first): true when it took
  // (and dispatched) the message.
  virtual bool DialogStep(WindowHandle dialog, Message& msg) = 0;
  virtual void ReleaseCapture() = 0;

  // A modal Yes/No question; returns IDYES or IDNO.
  virtual int AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) = 0;
  // A message box with an OK button only; its text can be selected and copied.
  virtual void ShowMessage(Form* owner, std::u16string_view text, std::u16string_view caption) = 0;
  // The standard exception display: a message box with the message.
  virtual void ShowErrorBox(std::u16string_view text) = 0;

  // The desktop work area and the whole primary screen.
  virtual Rect WorkArea() = 0;
  virtual Rect ScreenArea() = 0;
  // Whether the desktop shows minimised windows where the player can click
  // them back (a taskbar, a dock, an overview).
  virtual bool TaskbarAvailable() = 0;
  // One line to the debugger output.
  virtual void OutputDebugLine(std::u16string_view line) = 0;
  // Current time in whole seconds (for seeding the cache-busting numbers).
  virtual std::int64_t NowSeconds() = 0;

  virtual shell::ShellServices& Shell() = 0;
  virtual shell::UrlCache& BrowserCache() = 0;
  // Opens the desktop's item list, or nullptr when there is none.
  virtual std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList() = 0;
};

void SetCurrentBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace quorvel::tk
