#include "platform/win32/win32_backend.h"

#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/win32/font_setup.h"
#include "platform/win32/form_peer.h"
#include "platform/win32/hot_key_peer.h"
#include "platform/win32/native_window.h"
#include "platform/win32/pictures.h"
#include "platform/win32/services/win32_services.h"
#include "platform/win32/timer_peer.h"
#include "platform/win32/tray_icon_peer.h"
#include "platform/win32/web_view_factory.h"
#include "platform/win32/widget_peers.h"
#include "platform/win32/windowless_peers.h"
#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "shell/url_cache.h"
#include "toolkit/application.h"
#include "toolkit/mouse_routing.h"
#include "toolkit/web_browser.h"

namespace quorvel::tk::win32 {

Win32Backend::OleScope::OleScope() : initialised(SUCCEEDED(OleInitialize(nullptr))) {}
Win32Backend::OleScope::~OleScope() {
  if (initialised) OleUninitialize();
}

Win32Backend::Win32Backend() { AddFontFolders(); }
Win32Backend::~Win32Backend() = default;

std::unique_ptr<ControlPeer> Win32Backend::CreateFormPeer(Form& form) { return std::make_unique<Win32FormPeer>(form); }
std::unique_ptr<ControlPeer> Win32Backend::CreatePanelPeer(Panel& panel) {
  return std::make_unique<Win32PanelPeer>(panel);
}
std::unique_ptr<ControlPeer> Win32Backend::CreateLabelPeer(Label& label) {
  return std::make_unique<Win32LabelPeer>(label);
}
std::unique_ptr<ControlPeer> Win32Backend::CreateEditPeer(Edit& edit) { return std::make_unique<Win32EditPeer>(edit); }
std::unique_ptr<ControlPeer> Win32Backend::CreateButtonPeer(Button& button) {
  return std::make_unique<Win32ButtonPeer>(button);
}
std::unique_ptr<ControlPeer> Win32Backend::CreateWebViewPeer(web::WebBrowser& browser) {
  return MakeWebViewPeer(browser);
}

std::unique_ptr<TimerPeer> Win32Backend::CreateTimerPeer(Timer& timer) {
  return std::make_unique<Win32TimerPeer>(timer, message_window_);
}

std::unique_ptr<TrayIconPeer> Win32Backend::CreateTrayIconPeer(TrayIcon& icon) {
  return std::make_unique<Win32TrayIconPeer>(icon);
}

std::unique_ptr<HotKeyPeer> Win32Backend::CreateHotKeyPeer(HotKey& key) {
  return std::make_unique<Win32HotKeyPeer>(key);
}

Picture Win32Backend::DecodeAsset(const std::string& asset_name) { return LoadAssetPicture(asset_name); }

void Win32Backend::RunMessageLoop() { loop_.Run(); }

void Win32Backend::QuitMessageLoop() { loop_.Quit(); }

void Win32Backend::PostToUiThread(std::function<void()> work) { message_window_.Post(std::move(work)); }

void Win32Backend::ExitProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

short Win32Backend::GetKeyState(int vk) { return ::GetKeyState(vk); }

bool Win32Backend::DialogStep(WindowHandle dialog, Message& msg) { return loop_.DialogStep(dialog, msg); }

void Win32Backend::ReleaseCapture() {
  TheMouseRouter().Forget(TheMouseRouter().Captured());
  ::ReleaseCapture();
}

int Win32Backend::AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) {
  const std::wstring body = Wide(text), title = Wide(caption);
  return MessageBoxW(WindowOf(owner), body.c_str(), title.c_str(), MB_YESNO) == IDYES ? IDYES : IDNO;
}

void Win32Backend::ShowMessage(Form* owner, std::u16string_view text, std::u16string_view caption) {
  const std::wstring body = Wide(text), title = Wide(caption);
  MessageBoxW(WindowOf(owner), body.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Backend::ShowErrorBox(std::u16string_view text) {
  const std::wstring body = Wide(text);
  MessageBoxW(GetActiveWindow(), body.c_str(), L"Quorvel", MB_OK | MB_ICONERROR);
}

Rect Win32Backend::WorkArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect Win32Backend::ScreenArea() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Explorer's taskbar, which shows minimised windows.
bool Win32Backend::TaskbarAvailable() { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

void Win32Backend::OutputDebugLine(std::u16string_view line) {
  const std::wstring text = Wide(line);
  OutputDebugStringW(text.c_str());
}

std::int64_t Win32Backend::NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

shell::ShellServices& Win32Backend::Shell() {
  if (!shell_) shell_ = MakeShellServices();
  return *shell_;
}

shell::UrlCache& Win32Backend::BrowserCache() {
  if (!cache_) cache_ = MakeUrlCache();
  return *cache_;
}

std::unique_ptr<shell::DesktopItemList> Win32Backend::OpenDesktopItemList() { return win32::OpenDesktopItemList(); }

}  // namespace quorvel::tk::win32
