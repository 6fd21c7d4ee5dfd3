#include "platform/win32/timer_peer.h"

namespace quorvel::tk::win32 {

Win32TimerPeer::Win32TimerPeer(Timer& timer, MessageWindow& window)
    : timer_(timer), window_(window), id_(window.NewTimerId()) {
  Changed();
}

Win32TimerPeer::~Win32TimerPeer() { window_.StopTimer(id_); }

void Win32TimerPeer::Changed() {
  window_.StopTimer(id_);
  // A timer without an interval does not run.
  if (!timer_.Enabled() || timer_.Interval() <= 0) return;
  window_.StartTimer(id_, timer_.Interval(), [this] { timer_.Tick(); });
}

}  // namespace quorvel::tk::win32
