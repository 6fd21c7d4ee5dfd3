#pragma once
// A form as an undecorated top-level GtkWindow holding its surface.
#include <gtk/gtk.h>

#include "toolkit/window_peers.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/surface.h"

namespace quorvel::tk::gtk {

class GtkFormPeer : public NativeFormPeer {
 public:
  explicit GtkFormPeer(Form& form);
  ~GtkFormPeer() override;

  void BeginDrag(LResult hit) override;
  Surface& GetSurface() override { return surface_; }
  void QueueShapeUpdate() override;

  GtkWindow* Window() const { return GTK_WINDOW(window_.get()); }
  // Cuts the colour key out of the window now (when it has one).
  void ApplyShape();

 private:
  void ApplyBounds() override;
  void ApplyCaption() override;
  void ApplyStyle(bool own_taskbar_entry) override;
  void ApplyColourKey() override { ApplyShape(); }
  void ApplyConstraints() override;
  void ApplyWindowState() override;
  void ApplyCursor() override;
  void ShowWindow() override;
  void HideWindow() override { gtk_widget_hide(window_.get()); }
  void RepaintWindow() override;
  void FocusControl(const WinControl* control) override { gtk::FocusControl(control); }
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);

  OwnedWidget window_;
  Surface surface_;
  guint shape_idle_ = 0;
  int shaped_width_ = -1, shaped_height_ = -1;
  // The form asked to leave the window manager's maximised state: the sizes
  // the manager reports until it has are its own, and the form's bounds are
  // given again once it has.
  bool bounds_after_unmaximize_ = false;
  guint bounds_idle_ = 0;
};

// The GtkWindow of a form, or nullptr.
GtkWindow* WindowOf(const Form* form);

}  // namespace quorvel::tk::gtk
