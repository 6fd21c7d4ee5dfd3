#pragma once
// Peers of the windowed controls other than forms and web views: panels
// (surfaces of their own, clipping their children), edit boxes and buttons.
#include <gtk/gtk.h>

#include "toolkit/controls.h"
#include "toolkit/window_peers.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/surface.h"

namespace quorvel::tk::gtk {

class GtkPanelPeer : public NativePanelPeer, public Focusable {
 public:
  explicit GtkPanelPeer(Panel& panel);
  ~GtkPanelPeer() override;
  Surface& GetSurface() override { return surface_; }
  GtkWidget* FocusTarget() override { return surface_.Layout(); }

 private:
  void ApplyBounds() override { FollowBounds(panel_, surface_.Layout()); }
  void ApplyVisible() override { gtk_widget_set_visible(surface_.Layout(), panel_.Visible()); }
  void RepaintWindow() override { gtk_widget_queue_draw(surface_.Layout()); }

  Surface surface_;
};

class GtkEditPeer : public ControlPeer, public Focusable {
 public:
  explicit GtkEditPeer(Edit& edit);
  ~GtkEditPeer() override;
  void Changed(Change change) override;
  GtkWidget* FocusTarget() override { return entry_.get(); }

 private:
  static void OnChanged(GtkEditable*, gpointer self);
  Edit& edit_;
  OwnedWidget entry_;
  bool following_platform_ = false;
};

class GtkButtonPeer : public ControlPeer, public Focusable {
 public:
  explicit GtkButtonPeer(Button& button);
  ~GtkButtonPeer() override;
  void Changed(Change change) override;
  GtkWidget* FocusTarget() override { return button_.get(); }

 private:
  static void OnClicked(GtkButton*, gpointer self);
  Button& model_;
  OwnedWidget button_;
};

// Lets GTK's entries and buttons shrink to the layer's exact pixel sizes.
void InstallCompactWidgetStyle();

}  // namespace quorvel::tk::gtk
