#pragma once
// The surface of a windowed control that holds children (a form or a
// panel): a GtkLayout, so children sit at exact pixel positions and are
// clipped to it. It paints its colour and its windowless children (images,
// labels, skin buttons), which have no windows of their own, and hands the
// mouse on it to the shared mouse routing.
#include <gtk/gtk.h>

#include "toolkit/painting.h"
#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

class Surface : public DrawingSurface {
 public:
  explicit Surface(WinControl& control);
  ~Surface() override;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  GtkWidget* Layout() const { return layout_.get(); }
  WinControl& Owner() const { return control_; }
  void QueueRepaint(const Rect& r) override;
  // GTK paints only in its frame cycle.
  bool RepaintNow(const Rect& r) override {
    QueueRepaint(r);
    return false;
  }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  bool OwnWindow(GdkWindow* window) const;

  WinControl& control_;
  OwnedWidget layout_;
};

// Peers whose widget can take the keyboard focus.
class Focusable {
 public:
  virtual ~Focusable() = default;
  virtual GtkWidget* FocusTarget() = 0;
};
// Gives `control`'s widget the keyboard focus within its window.
void FocusControl(const Control* control);

// Places a windowed control's widget on its parent's surface at the
// control's bounds; FollowBounds moves and sizes it after a change.
void PlaceOnParent(const Control& control, GtkWidget* widget);
void FollowBounds(const Control& control, GtkWidget* widget);

ShiftState ShiftFromModifiers(guint state);

}  // namespace quorvel::tk::gtk
