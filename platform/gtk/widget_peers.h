#pragma once
// Peers of the windowed controls other than forms and web views: panels
// (surfaces of their own, clipping their children), edit boxes and buttons.
#include <gtk/gtk.h>

#include "toolkit/controls.h"
#include "platform/gtk/surface.h"

namespace quorvel::tk::gtk {

class GtkPanelPeer : public ControlPeer, public SurfaceHolder, public Focusable {
 public:
  explicit GtkPanelPeer(Panel& panel);
  ~GtkPanelPeer() override;
  void Changed(Change change) override;
  Surface& GetSurface() override { return surface_; }
  GtkWidget* FocusTarget() override { return surface_.Layout(); }

 private:
  Panel& panel_;
  Surface surface_;
};

class GtkEditPeer : public ControlPeer, public Focusable {
 public:
  explicit GtkEditPeer(Edit& edit);
  ~GtkEditPeer() override;
  void Changed(Change change) override;
  GtkWidget* FocusTarget() override { return entry_; }

 private:
  static void OnChanged(GtkEditable*, gpointer self);
  Edit& edit_;
  GtkWidget* entry_;
  bool following_platform_ = false;
};

class GtkButtonPeer : public ControlPeer, public Focusable {
 public:
  explicit GtkButtonPeer(Button& button);
  ~GtkButtonPeer() override;
  void Changed(Change change) override;
  GtkWidget* FocusTarget() override { return button_; }

 private:
  static void OnClicked(GtkButton*, gpointer self);
  Button& model_;
  GtkWidget* button_;
};

// Lets GTK's entries and buttons shrink to the layer's exact pixel sizes.
void InstallCompactWidgetStyle();

}  // namespace quorvel::tk::gtk
