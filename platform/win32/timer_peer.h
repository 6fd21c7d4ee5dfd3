#pragma once
// A layer timer as a SetTimer timer of the UI thread's message window.
#include "platform/win32/message_window.h"
#include "toolkit/timer.h"

namespace quorvel::tk::win32 {

class Win32TimerPeer : public TimerPeer {
 public:
  Win32TimerPeer(Timer& timer, MessageWindow& window);
  ~Win32TimerPeer() override;
  void Changed() override;

 private:
  Timer& timer_;
  MessageWindow& window_;
  // Ticks are looked up by id, so a timer stopped or destroyed inside its
  // own tick gets no further ones.
  UINT_PTR id_;
};

}  // namespace quorvel::tk::win32
