#include "platform/gtk/surface.h"

#include <algorithm>
#include <cmath>

#include "platform/gtk/event_filter.h"
#include "platform/gtk/paint.h"
#include "platform/gtk/widget_handles.h"
#include "toolkit/mouse_routing.h"

namespace quorvel::tk::gtk {

namespace {
bool ButtonOf(guint number, MouseButton& button) {
  switch (number) {
    case 1: button = MouseButton::Left; return true;
    case 2: button = MouseButton::Middle; return true;
    case 3: button = MouseButton::Right; return true;
    default: return false;
  }
}
}  // namespace

ShiftState ShiftFromModifiers(guint state) {
  ShiftState s;
  s.shift = (state & GDK_SHIFT_MASK) != 0;
  s.ctrl = (state & GDK_CONTROL_MASK) != 0;
  s.alt = (state & GDK_MOD1_MASK) != 0;
  s.left = (state & GDK_BUTTON1_MASK) != 0;
  s.middle = (state & GDK_BUTTON2_MASK) != 0;
  s.right = (state & GDK_BUTTON3_MASK) != 0;
  return s;
}

Surface::Surface(WinControl& control) : control_(control), layout_(OwnWidget(gtk_layout_new(nullptr, nullptr))) {
  TagWidget(layout_.get(), control.Handle());
  gtk_widget_add_events(layout_.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(layout_.get(), "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(layout_.get(), "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(layout_.get(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(layout_.get(), "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(layout_.get(), "leave-notify-event", G_CALLBACK(OnLeave), this);
  gtk_widget_show(layout_.get());
}

Surface::~Surface() { g_signal_handlers_disconnect_by_data(layout_.get(), this); }

void Surface::QueueRepaint(const Rect& r) {
  if (r.width > 0 && r.height > 0) gtk_widget_queue_draw_area(layout_.get(), r.left, r.top, r.width, r.height);
}

bool Surface::OwnWindow(GdkWindow* window) const {
  return window != nullptr && window == gtk_layout_get_bin_window(GTK_LAYOUT(layout_.get()));
}

gboolean Surface::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* surface = static_cast<Surface*>(self);
  WinControl& owner = surface->control_;
  GdkRectangle clip;
  const Rect damage = gdk_cairo_get_clip_rectangle(cr, &clip) ? Rect{clip.x, clip.y, clip.width, clip.height}
                                                              : Rect{0, 0, owner.Width(), owner.Height()};
  CairoCanvas canvas(cr, true);
  PaintSurface(canvas, owner, damage);
  return FALSE;  // the windowed children draw above
}

gboolean Surface::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* surface = static_cast<Surface*>(self);
  MouseButton button;
  if (!surface->OwnWindow(event->window) || !ButtonOf(event->button, button)) return FALSE;
  if (event->type == GDK_3BUTTON_PRESS) return TRUE;
  // GDK reports a double click as a second press followed by a double
  // press; the layer sees a press and then a double click, as elsewhere:
  // the second press is left out (also where the double press waits
  // behind the second press's release, as after a fast click).
  if (CompletesDoubleClick(*event)) return TRUE;
  ShiftState shift = ShiftFromModifiers(event->state);
  if (button == MouseButton::Left) shift.left = true;
  if (button == MouseButton::Right) shift.right = true;
  if (button == MouseButton::Middle) shift.middle = true;
  return TheMouseRouter().Press(surface->control_, static_cast<int>(std::floor(event->x)),
                                static_cast<int>(std::floor(event->y)), button, shift,
                                event->type == GDK_2BUTTON_PRESS);
}

gboolean Surface::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* surface = static_cast<Surface*>(self);
  MouseButton button;
  if (!surface->OwnWindow(event->window) || !ButtonOf(event->button, button)) return FALSE;
  const bool ours = TheMouseRouter().Captured() != nullptr;
  TheMouseRouter().Release(surface->control_, static_cast<int>(std::floor(event->x)),
                           static_cast<int>(std::floor(event->y)), button, ShiftFromModifiers(event->state));
  return ours;
}

gboolean Surface::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* surface = static_cast<Surface*>(self);
  if (!surface->OwnWindow(event->window)) return FALSE;
  TheMouseRouter().Move(surface->control_, static_cast<int>(std::floor(event->x)),
                        static_cast<int>(std::floor(event->y)));
  return FALSE;
}

gboolean Surface::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* surface = static_cast<Surface*>(self);
  // Also into a child window (a panel): the pointer left this surface's
  // own controls.
  if (surface->OwnWindow(event->window)) TheMouseRouter().LeaveSurface(surface->control_);
  return FALSE;
}

void FocusControl(const Control* control) {
  if (auto* focusable = PeerOf<Focusable>(control)) gtk_widget_grab_focus(focusable->FocusTarget());
}

namespace {
// Every surface of this platform is one of its own.
Surface* ParentSurface(const Control& control) { return static_cast<Surface*>(SurfaceOf(control)); }
}  // namespace

void PlaceOnParent(const Control& control, GtkWidget* widget) {
  Surface* surface = ParentSurface(control);
  if (surface == nullptr) return;
  gtk_layout_put(GTK_LAYOUT(surface->Layout()), widget, control.Left(), control.Top());
  gtk_widget_set_size_request(widget, std::max(0, control.Width()), std::max(0, control.Height()));
  gtk_widget_set_visible(widget, control.Visible());
}

void FollowBounds(const Control& control, GtkWidget* widget) {
  Surface* surface = ParentSurface(control);
  if (surface == nullptr) return;
  gtk_layout_move(GTK_LAYOUT(surface->Layout()), widget, control.Left(), control.Top());
  gtk_widget_set_size_request(widget, std::max(0, control.Width()), std::max(0, control.Height()));
}

}  // namespace quorvel::tk::gtk
