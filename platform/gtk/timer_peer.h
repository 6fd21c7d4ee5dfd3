#pragma once
// A layer timer as a GLib timeout on the main loop.
#include <memory>

#include <glib.h>

#include "toolkit/timer.h"

namespace quorvel::tk::gtk {

class GtkTimerPeer : public TimerPeer {
 public:
  explicit GtkTimerPeer(Timer& timer);
  ~GtkTimerPeer() override;
  void Changed() override;

 private:
  struct Source {
    Timer* timer;
    guint id = 0;
  };
  void Stop();
  static gboolean OnTick(gpointer data);

  Timer& timer_;
  // Shared with the running timeout so that a timer stopped or destroyed
  // inside its own tick is noticed when the tick returns.
  std::shared_ptr<Source> source_;
};

}  // namespace quorvel::tk::gtk
