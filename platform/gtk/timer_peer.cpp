#include "platform/gtk/timer_peer.h"

namespace quorvel::tk::gtk {

GtkTimerPeer::GtkTimerPeer(Timer& timer) : timer_(timer) { Changed(); }

GtkTimerPeer::~GtkTimerPeer() { Stop(); }

void GtkTimerPeer::Stop() {
  if (!source_) return;
  if (source_->id != 0) g_source_remove(source_->id);
  source_->id = 0;
  source_->timer = nullptr;
  source_.reset();
}

void GtkTimerPeer::Changed() {
  Stop();
  // A timer without an interval does not run.
  if (!timer_.Enabled() || timer_.Interval() <= 0) return;
  source_ = std::make_shared<Source>(Source{&timer_});
  auto* keep = new std::shared_ptr<Source>(source_);
  source_->id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timer_.Interval()), OnTick, keep,
                                   [](gpointer data) { delete static_cast<std::shared_ptr<Source>*>(data); });
}

gboolean GtkTimerPeer::OnTick(gpointer data) {
  std::shared_ptr<Source> source = *static_cast<std::shared_ptr<Source>*>(data);
  if (source->timer == nullptr) return G_SOURCE_REMOVE;
  const guint id = source->id;
  source->timer->Tick();
  // Stopped, restarted or destroyed during the tick: this timeout is done
  // (Stop has removed it already).
  return source->timer != nullptr && source->id == id ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace quorvel::tk::gtk
