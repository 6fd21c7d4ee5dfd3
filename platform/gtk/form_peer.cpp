#include "platform/gtk/form_peer.h"

#include <algorithm>

#include "common/ansi_text.h"
#include "platform/gtk/paint.h"
#include "platform/gtk/widget_handles.h"
#include "platform/gtk/window_frame.h"
#include "platform/gtk/window_shape.h"

namespace quorvel::tk::gtk {

GtkFormPeer::GtkFormPeer(Form& form)
    : NativeFormPeer(form), window_(OwnWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL))), surface_(form) {
  gtk_window_set_decorated(Window(), FALSE);
  TagWidget(window_.get(), form.Handle());
  gtk_container_add(GTK_CONTAINER(window_.get()), surface_.Layout());
  gtk_window_set_title(Window(), ToUtf8(form.Caption()).c_str());
  ApplyConstraints();
  ApplyBounds();
  g_signal_connect(window_.get(), "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_.get(), "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_.get(), "realize", G_CALLBACK(OnRealize), this);
  if (form.Visible()) Show();
}

GtkFormPeer::~GtkFormPeer() {
  if (shape_idle_ != 0) g_source_remove(shape_idle_);
  if (bounds_idle_ != 0) g_source_remove(bounds_idle_);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  // The window goes first, with the surface's widgets still in it.
  window_.reset();
}

GtkWindow* WindowOf(const Form* form) {
  auto* peer = PeerOf<GtkFormPeer>(form);
  return peer != nullptr ? peer->Window() : nullptr;
}

void GtkFormPeer::ApplyBounds() {
  const Rect& b = form_.Bounds();
  gtk_window_move(Window(), b.left, b.top);
  gtk_window_resize(Window(), std::max(1, b.width), std::max(1, b.height));
}

void GtkFormPeer::ApplyCaption() { gtk_window_set_title(Window(), ToUtf8(form_.Caption()).c_str()); }

void GtkFormPeer::ApplyStyle(bool own_entry) {
  GtkWindow* w = Window();
  gtk_window_set_keep_above(w, form_.StayOnTop());
  gtk_window_set_skip_taskbar_hint(w, !own_entry);
  gtk_window_set_skip_pager_hint(w, !own_entry);
  // A window that floats above everything without a taskbar entry (the close
  // tip) is shown while the desktop is being shown: window managers hide
  // ordinary windows in that mode, even ones mapped after it began, but not
  // splash windows. The type can only be given before the window is mapped.
  if (!gtk_widget_get_mapped(window_.get()))
    gtk_window_set_type_hint(
        w, form_.StayOnTop() && !own_entry ? GDK_WINDOW_TYPE_HINT_SPLASHSCREEN : GDK_WINDOW_TYPE_HINT_NORMAL);
}

void GtkFormPeer::ApplyWindowState() {
  GtkWindow* w = Window();
  switch (form_.GetWindowState()) {
    case WindowState::Minimized: gtk_window_iconify(w); break;
    case WindowState::Maximized:
      gtk_window_deiconify(w);
      gtk_window_maximize(w);
      break;
    case WindowState::Normal: {
      GdkWindow* gw = gtk_widget_get_window(window_.get());
      // GTK drops a size asked for while the window is maximised, and the
      // window manager puts back the size from before: the form's own comes
      // after the manager's answer.
      if (gw != nullptr && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_MAXIMIZED) != 0)
        bounds_after_unmaximize_ = true;
      gtk_window_deiconify(w);
      gtk_window_unmaximize(w);
      break;
    }
  }
}

// Size hints: the window manager keeps them when the user sizes the window,
// and so does GDK's own sizing where no window manager runs.
void GtkFormPeer::ApplyConstraints() {
  const SizeConstraints& c = form_.Constraints();
  GdkGeometry geometry{};
  int hints = 0;
  if (c.min_width > 0 || c.min_height > 0) {
    geometry.min_width = std::max(1, c.min_width);
    geometry.min_height = std::max(1, c.min_height);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (c.max_width > 0 || c.max_height > 0) {
    geometry.max_width = c.max_width > 0 ? c.max_width : G_MAXSHORT;
    geometry.max_height = c.max_height > 0 ? c.max_height : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(Window(), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void GtkFormPeer::ApplyCursor() {
  GdkWindow* gw = gtk_widget_get_window(window_.get());
  if (gw == nullptr) return;
  g_autoptr(GdkCursor) cursor =
      form_.Cursor() == crHourGlass ? gdk_cursor_new_from_name(gdk_window_get_display(gw), "wait") : nullptr;
  gdk_window_set_cursor(gw, cursor);
  // The hourglass is set before work that holds the UI thread: show it now.
  gdk_display_flush(gdk_window_get_display(gw));
}

void GtkFormPeer::ShowWindow() {
  // The first realize cuts the shape itself (OnRealize); a window realized
  // before had its shape cut with the colour key just now.
  gtk_widget_realize(window_.get());
  gtk_window_present(Window());
  if (form_.GetWindowState() != WindowState::Normal) ApplyWindowState();
}

void GtkFormPeer::RepaintWindow() { gtk_widget_queue_draw(surface_.Layout()); }

void GtkFormPeer::QueueShapeUpdate() {
  if (!form_.TransparentColor() || shape_idle_ != 0 || !gtk_widget_get_realized(window_.get())) return;
  shape_idle_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) -> gboolean {
        auto* peer = static_cast<GtkFormPeer*>(self);
        peer->shape_idle_ = 0;
        peer->ApplyShape();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkFormPeer::ApplyShape() {
  GdkWindow* gw = gtk_widget_get_window(window_.get());
  if (gw == nullptr) return;
  shaped_width_ = form_.Width();
  shaped_height_ = form_.Height();
  if (!form_.TransparentColor() || form_.Width() <= 0 || form_.Height() <= 0) {
    gdk_window_shape_combine_region(gw, nullptr, 0, 0);
    return;
  }
  const CairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, form_.Width(), form_.Height()));
  {
    const CairoContext cr(cairo_create(image.get()));
    CairoCanvas canvas(cr.get(), false);
    PaintWindowForShape(canvas, form_, form_.TransparentColorValue());
  }
  const CairoRegion region = KeyedShape(image.get(), form_.TransparentColorValue());
  gdk_window_shape_combine_region(gw, region.get(), 0, 0);
}

void GtkFormPeer::BeginDrag(LResult hit) {
  guint button = 1;
  gint x = 0, y = 0;
  guint32 time = GDK_CURRENT_TIME;
  g_autoptr(GdkEvent) event = gtk_get_current_event();
  if (event != nullptr && (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS)) {
    button = event->button.button;
    x = static_cast<gint>(event->button.x_root);
    y = static_cast<gint>(event->button.y_root);
    time = event->button.time;
  } else {
    GdkDisplay* display = gtk_widget_get_display(window_.get());
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x, &y);
  }
  GtkWindow* w = Window();
  GdkWindowEdge edge;
  switch (hit) {
    case HTCAPTION: gtk_window_begin_move_drag(w, static_cast<gint>(button), x, y, time); return;
    case HTLEFT: edge = GDK_WINDOW_EDGE_WEST; break;
    case HTRIGHT: edge = GDK_WINDOW_EDGE_EAST; break;
    case HTTOP: edge = GDK_WINDOW_EDGE_NORTH; break;
    case HTTOPLEFT: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case HTTOPRIGHT: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case HTBOTTOM: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case HTBOTTOMLEFT: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case HTBOTTOMRIGHT: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return;
  }
  gtk_window_begin_resize_drag(w, edge, static_cast<gint>(button), x, y, time);
}

gboolean GtkFormPeer::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* peer = static_cast<GtkFormPeer*>(self);
  if (peer->bounds_after_unmaximize_) return FALSE;
  // Moves and sizes made by the window manager (or a drag). A framed
  // window's place is the manager's word alone, its synthetic events in
  // screen coordinates: the server's own give the place in the frame,
  // which GDK turns into a screen place as the frame is at that moment, and
  // a frame being made again as the window is shown again stands at the
  // screen's origin before the manager puts it in place.
  const bool place_known = event->send_event || !InWindowManagerFrame(event->window);
  peer->FollowPlatformBounds({place_known ? event->x : peer->form_.Left(), place_known ? event->y : peer->form_.Top(),
                              event->width, event->height});
  if (peer->form_.TransparentColor() && (event->width != peer->shaped_width_ || event->height != peer->shaped_height_))
    peer->ApplyShape();
  return FALSE;
}

gboolean GtkFormPeer::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* peer = static_cast<GtkFormPeer*>(self);
  if (peer->bounds_after_unmaximize_ && (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0 &&
      (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) == 0) {
    // After GTK's own handler has taken the new state in, or it drops the size.
    if (peer->bounds_idle_ == 0) {
      peer->bounds_idle_ = g_idle_add_full(
          G_PRIORITY_HIGH_IDLE,
          [](gpointer self) -> gboolean {
            auto* p = static_cast<GtkFormPeer*>(self);
            p->bounds_idle_ = 0;
            p->bounds_after_unmaximize_ = false;
            p->ApplyBounds();
            // GTK sends no size it sent before: the one it held back while the
            // window was maximised goes to the window itself.
            const Rect& b = p->form_.Bounds();
            if (GdkWindow* gw = gtk_widget_get_window(p->window_.get()))
              gdk_window_move_resize(gw, b.left, b.top, std::max(1, b.width), std::max(1, b.height));
            return G_SOURCE_REMOVE;
          },
          peer, nullptr);
    }
  }
  if ((event->new_window_state & GDK_WINDOW_STATE_WITHDRAWN) != 0) return FALSE;
  if ((event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED)) == 0) return FALSE;
  WindowState state = WindowState::Normal;
  if ((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0)
    state = WindowState::Minimized;
  else if ((event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0)
    state = WindowState::Maximized;
  peer->FollowPlatformState(state);
  return FALSE;
}

gboolean GtkFormPeer::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* peer = static_cast<GtkFormPeer*>(self);
  peer->PlatformClose();
  return TRUE;
}

void GtkFormPeer::OnRealize(GtkWidget*, gpointer self) {
  auto* peer = static_cast<GtkFormPeer*>(self);
  peer->ApplyShape();
  peer->ApplyCursor();
}

}  // namespace quorvel::tk::gtk
