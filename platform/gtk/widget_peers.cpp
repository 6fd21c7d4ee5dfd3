#include "platform/gtk/widget_peers.h"

#include "common/ansi_text.h"
#include "toolkit/application.h"
#include "platform/gtk/widget_handles.h"

namespace quorvel::tk::gtk {

namespace {
constexpr const char* kCompactClass = "quorvel-compact";
}  // namespace

void InstallCompactWidgetStyle() {
  g_autoptr(GtkCssProvider) css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                  ".quorvel-compact { min-height: 0; min-width: 0; padding: 0 2px; }"
                                  "entry.quorvel-compact { border-radius: 0; }",
                                  -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// ---- Panel ---------------------------------------------------------------------

GtkPanelPeer::GtkPanelPeer(Panel& panel) : NativePanelPeer(panel), surface_(panel) {
  PlaceOnParent(panel, surface_.Layout());
}

GtkPanelPeer::~GtkPanelPeer() = default;

// ---- Edit ------------------------------------------------------------------------

GtkEditPeer::GtkEditPeer(Edit& edit) : edit_(edit), entry_(OwnWidget(gtk_entry_new())) {
  TagWidget(entry_.get(), edit.Handle());
  gtk_style_context_add_class(gtk_widget_get_style_context(entry_.get()), kCompactClass);
  gtk_entry_set_width_chars(GTK_ENTRY(entry_.get()), 0);
  gtk_entry_set_text(GTK_ENTRY(entry_.get()), ToUtf8(edit.Text()).c_str());
  g_signal_connect(entry_.get(), "changed", G_CALLBACK(OnChanged), this);
  PlaceOnParent(edit, entry_.get());
}

GtkEditPeer::~GtkEditPeer() { g_signal_handlers_disconnect_by_data(entry_.get(), this); }

void GtkEditPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds: FollowBounds(edit_, entry_.get()); break;
    case Change::Visible: gtk_widget_set_visible(entry_.get(), edit_.Visible()); break;
    case Change::Text:
      if (!following_platform_) {
        following_platform_ = true;
        gtk_entry_set_text(GTK_ENTRY(entry_.get()), ToUtf8(edit_.Text()).c_str());
        following_platform_ = false;
      }
      break;
    default: break;
  }
}

void GtkEditPeer::OnChanged(GtkEditable*, gpointer self) {
  auto* peer = static_cast<GtkEditPeer*>(self);
  if (peer->following_platform_) return;
  // What the user typed becomes the model's text.
  peer->following_platform_ = true;
  peer->edit_.SetText(FromUtf8(gtk_entry_get_text(GTK_ENTRY(peer->entry_.get()))));
  peer->following_platform_ = false;
}

// ---- Button ----------------------------------------------------------------------

GtkButtonPeer::GtkButtonPeer(Button& button) : model_(button), button_(OwnWidget(gtk_button_new_with_label(""))) {
  TagWidget(button_.get(), button.Handle());
  gtk_style_context_add_class(gtk_widget_get_style_context(button_.get()), kCompactClass);
  gtk_button_set_label(GTK_BUTTON(button_.get()), ToUtf8(button.Caption()).c_str());
  g_signal_connect(button_.get(), "clicked", G_CALLBACK(OnClicked), this);
  PlaceOnParent(button, button_.get());
}

GtkButtonPeer::~GtkButtonPeer() { g_signal_handlers_disconnect_by_data(button_.get(), this); }

void GtkButtonPeer::Changed(Change change) {
  switch (change) {
    case Change::Bounds: FollowBounds(model_, button_.get()); break;
    case Change::Visible: gtk_widget_set_visible(button_.get(), model_.Visible()); break;
    case Change::Text: gtk_button_set_label(GTK_BUTTON(button_.get()), ToUtf8(model_.Caption()).c_str()); break;
    default: break;
  }
}

void GtkButtonPeer::OnClicked(GtkButton*, gpointer self) {
  auto* peer = static_cast<GtkButtonPeer*>(self);
  Application::Instance().HandleEvent([&] {
    if (peer->model_.OnClick) peer->model_.OnClick(peer->model_);
  });
}

}  // namespace quorvel::tk::gtk
