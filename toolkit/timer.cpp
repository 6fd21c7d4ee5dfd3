#include "toolkit/timer.h"

#include "toolkit/application.h"
#include "toolkit/backend.h"

namespace quorvel::tk {

Timer::Timer() : peer_(CurrentBackend().CreateTimerPeer(*this)) {}
Timer::~Timer() = default;

void Timer::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (peer_) peer_->Changed();
}

void Timer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (peer_) peer_->Changed();
}

void Timer::Tick() {
  if (enabled_ && OnTimer) Application::Instance().HandleEvent([this] { OnTimer(*this); });
}

}  // namespace quorvel::tk
