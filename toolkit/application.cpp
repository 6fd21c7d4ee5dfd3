#include "toolkit/application.h"

#include <cassert>

#include "common/ansi_text.h"
#include "toolkit/backend.h"

namespace quorvel::tk {

namespace {
Application* g_application = nullptr;
Backend* g_backend = nullptr;
}  // namespace

void SetCurrentBackend(Backend* backend) { g_backend = backend; }
Backend& CurrentBackend() {
  assert(g_backend != nullptr);
  return *g_backend;
}

Application::Application() { g_application = this; }

Application::~Application() {
  // Windows go in reverse order of creation, while the backend still exists.
  while (!forms_.empty()) forms_.pop_back();
  if (g_application == this) g_application = nullptr;
}

Application& Application::Instance() {
  assert(g_application != nullptr);
  return *g_application;
}

bool Application::FilterMessage(Message& msg) {
  bool handled = false;
  if (OnMessage) HandleEvent([&] { OnMessage(msg, handled); });
  return handled;
}

void Application::Run() {
  if (main_form_ != nullptr) main_form_->Show();
  if (!terminated_) CurrentBackend().RunMessageLoop();
}

void Application::Terminate() {
  terminated_ = true;
  CurrentBackend().QuitMessageLoop();
}

void Application::ShowException(const std::exception& e) { CurrentBackend().ShowErrorBox(FromUtf8(e.what())); }

void Application::HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ProcessEnded&) {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    CurrentBackend().ShowErrorBox(u"");
  }
}

LResult SendMessage(WindowHandle hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  WinControl* target = WindowRegistry::Find(hwnd);
  if (target == nullptr) return 0;
  Message msg{hwnd, message, wParam, lParam};
  return target->WndProc(msg);
}

short GetKeyState(int vk) { return CurrentBackend().GetKeyState(vk); }
bool IsChild(WindowHandle parent, WindowHandle child) { return WindowRegistry::IsChild(parent, child); }
bool IsDialogMessage(WindowHandle dialog, Message& msg) {
  // Only for the dialog itself and the windows inside it; no window is no dialog.
  if (dialog == 0 || (msg.hwnd != dialog && !WindowRegistry::IsChild(dialog, msg.hwnd))) return false;
  return CurrentBackend().DialogStep(dialog, msg);
}
void ReleaseCapture() { CurrentBackend().ReleaseCapture(); }
void OutputDebugLine(std::u16string_view line) { CurrentBackend().OutputDebugLine(line); }

}  // namespace quorvel::tk
