#include "platform/win32/widget_peers.h"

#include <algorithm>

#include "platform/win32/native_window.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/window_handles.h"
#include "platform/win32/windowless_peers.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace quorvel::tk::win32 {

namespace {
DWORD VisibleStyle(const Control& control) { return control.Visible() ? WS_VISIBLE : 0; }

std::wstring Text(const std::u16string& text) { return Wide(text); }
}  // namespace

// ---- Panel ---------------------------------------------------------------------

Win32PanelPeer::Win32PanelPeer(Panel& panel) : NativePanelPeer(panel), surface_(panel) {
  surface_.Create(0, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | VisibleStyle(panel), ParentWindowOf(panel), {});
  RaiseAboveSiblings(surface_.Hwnd());
}

Win32PanelPeer::~Win32PanelPeer() = default;

// ---- system controls ---------------------------------------------------------------

SystemControl::SystemControl(WinControl& control, const wchar_t* class_name, DWORD ex_style, DWORD style,
                             const std::u16string& text)
    : control_(control) {
  const Rect& b = control.Bounds();
  hwnd_ = CheckWin32(
      CreateWindowExW(ex_style, class_name, Text(text).c_str(),
                      WS_CHILD | WS_CLIPSIBLINGS | style | VisibleStyle(control), b.left, b.top, std::max(0, b.width),
                      std::max(0, b.height), ParentWindowOf(control), nullptr, GetModuleHandleW(nullptr), nullptr),
      "CreateWindowExW");
  TagWindow(hwnd_, control.Handle());
  RaiseAboveSiblings(hwnd_);
  if (const Form* form = FormOf(control)) {
    font_ = CreateLayerFont(form->GetFont());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
}

SystemControl::~SystemControl() {
  UntagWindow(hwnd_);
  DestroyWindow(hwnd_);
}

void SystemControl::Follow(Change change) {
  if (change == Change::Bounds) FollowBounds(control_, hwnd_);
  if (change == Change::Visible) FollowVisible(control_, hwnd_);
}

// ---- Edit ------------------------------------------------------------------------

Win32EditPeer::Win32EditPeer(Edit& edit)
    : edit_(edit), window_(edit, L"EDIT", WS_EX_CLIENTEDGE, WS_TABSTOP | ES_AUTOHSCROLL, edit.Text()) {}

void Win32EditPeer::Changed(Change change) {
  window_.Follow(change);
  if (change == Change::Text && !following_platform_) {
    following_platform_ = true;
    SetWindowTextW(window_.Hwnd(), Text(edit_.Text()).c_str());
    following_platform_ = false;
  }
}

void Win32EditPeer::Command(WORD code) {
  if (code != EN_CHANGE || following_platform_) return;
  // What the user typed becomes the model's text.
  const int length = GetWindowTextLengthW(window_.Hwnd());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window_.Hwnd(), text.data(), length + 1)));
  following_platform_ = true;
  Application::Instance().HandleEvent([&] { edit_.SetText(FromWide(text)); });
  following_platform_ = false;
}

// ---- Button ----------------------------------------------------------------------

Win32ButtonPeer::Win32ButtonPeer(Button& button)
    : model_(button), window_(button, L"BUTTON", 0, WS_TABSTOP | BS_PUSHBUTTON, button.Caption()) {}

void Win32ButtonPeer::Changed(Change change) {
  window_.Follow(change);
  if (change == Change::Text) SetWindowTextW(window_.Hwnd(), Text(model_.Caption()).c_str());
}

void Win32ButtonPeer::Command(WORD code) {
  if (code != BN_CLICKED) return;
  Application::Instance().HandleEvent([&] {
    if (model_.OnClick) model_.OnClick(model_);
  });
}

}  // namespace quorvel::tk::win32
