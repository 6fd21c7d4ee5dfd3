#pragma once
// The UI thread's message-only window: work posted from any thread runs
// here, and the layer's timers tick here.
//
// Posted work waits in a locked queue; one wake message is posted when the
// queue stops being empty, and its handler runs everything queued by then.
// No pointer travels in a message, so nothing is lost or leaked when the
// window goes away first.
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/win32/native_window.h"

namespace quorvel::tk::win32 {

class MessageWindow : public NativeWindow {
 public:
  MessageWindow();
  ~MessageWindow() override;

  // Runs `work` on the UI thread later; callable from any thread, never waits.
  void Post(std::function<void()> work);

  // A timer: `tick` runs every `ms` milliseconds from now until StopTimer.
  // Starting an id that runs restarts it.
  void StartTimer(UINT_PTR id, int ms, std::function<void()> tick);
  void StopTimer(UINT_PTR id);
  // A fresh timer id.
  UINT_PTR NewTimerId() { return next_timer_id_++; }

 protected:
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void RunPosted();

  std::mutex lock_;  // guards posted_ and accepting_
  std::deque<std::function<void()>> posted_;
  bool accepting_ = true;
  std::unordered_map<UINT_PTR, std::function<void()>> timers_;  // UI thread only
  UINT_PTR next_timer_id_ = 1;
};

}  // namespace quorvel::tk::win32
