#pragma once
// A UI-thread timer: OnTimer runs every Interval milliseconds while enabled.
#include <functional>
#include <memory>

namespace quorvel::tk {

class Timer;

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // Enabled or interval changed: (re)start or stop counting from now.
  virtual void Changed() = 0;
};

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  int Interval() const { return interval_; }
  void SetInterval(int ms);

  std::function<void(Timer&)> OnTimer;
  // Called by the platform on each tick.
  void Tick();

 private:
  bool enabled_ = true;
  int interval_ = 1000;
  std::unique_ptr<TimerPeer> peer_;
};

}  // namespace quorvel::tk
