#include "platform/win32/message_window.h"

#include "toolkit/application.h"

namespace quorvel::tk::win32 {

namespace {
constexpr const wchar_t* kClassName = L"QuorvelMessageWindow";
constexpr UINT kWakeMessage = WM_APP + 0x51;
}  // namespace

MessageWindow::MessageWindow() {
  RegisterWindowClass(kClassName, 0);
  CreateNative(kClassName, 0, 0, HWND_MESSAGE, 0, 0, 0, 0);
}

MessageWindow::~MessageWindow() {
  {
    std::lock_guard guard(lock_);
    accepting_ = false;
    posted_.clear();
  }
  for (const auto& [id, tick] : timers_) KillTimer(Hwnd(), id);
  timers_.clear();
}

void MessageWindow::Post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard guard(lock_);
    if (!accepting_) return;
    wake = posted_.empty();
    posted_.push_back(std::move(work));
  }
  if (wake) PostMessageW(Hwnd(), kWakeMessage, 0, 0);
}

void MessageWindow::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(lock_);
    batch.swap(posted_);
  }
  for (auto& work : batch) {
    try {
      Application::Instance().HandleEvent(work);
    } catch (...) {
      ReportCaught("posted work");
    }
  }
}

void MessageWindow::StartTimer(UINT_PTR id, int ms, std::function<void()> tick) {
  timers_[id] = std::move(tick);
  SetTimer(Hwnd(), id, static_cast<UINT>(ms), nullptr);
}

void MessageWindow::StopTimer(UINT_PTR id) {
  if (timers_.erase(id) != 0) KillTimer(Hwnd(), id);
}

std::optional<LRESULT> MessageWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case kWakeMessage: RunPosted(); return 0;
    case WM_TIMER: {
      // A tick already queued for a timer stopped since is dropped.
      auto it = timers_.find(static_cast<UINT_PTR>(wparam));
      if (it == timers_.end()) return 0;
      // A copy: the tick may stop or restart its own timer.
      std::function<void()> tick = it->second;
      try {
        tick();
      } catch (...) {
        ReportCaught("timer");
      }
      return 0;
    }
    default: return std::nullopt;
  }
}

}  // namespace quorvel::tk::win32
