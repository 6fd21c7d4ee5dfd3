// The tray icon on a desktop that has only a StatusNotifierItem watcher: a
// watcher of the test's own on the session bus sees the icon register, and
// its menu item and a middle click (secondary activation) restore the game.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/gtk_services/display_session.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using test::WaitUntil;

constexpr const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)xml";

// A watcher, on a bus connection of its own, that records who registered.
class FakeWatcher {
 public:
  FakeWatcher() {
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus_.reset(
        g_dbus_connection_new_for_address_sync(address,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr));
    if (bus_ == nullptr) return;
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeWatcher::OnCall, &FakeWatcher::OnGet, nullptr, {}};
    object_ = g_dbus_connection_register_object(bus_.get(), "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                                this, nullptr, nullptr);
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned_ = result == 1;
    }
  }
  ~FakeWatcher() {
    if (bus_ == nullptr) return;
    g_dbus_connection_unregister_object(bus_.get(), object_);
    g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
  }
  bool Owned() const { return owned_; }
  GDBusConnection* Bus() const { return bus_.get(); }

  std::string item_sender, item_argument;

 private:
  static void OnCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* watcher = static_cast<FakeWatcher*>(self);
    if (std::string(method) == "RegisterStatusNotifierItem") {
      const gchar* argument = nullptr;
      g_variant_get(params, "(&s)", &argument);
      watcher->item_sender = sender;
      watcher->item_argument = argument;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* OnGet(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                         gpointer self) {
    const std::string name = property;
    if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    auto* watcher = static_cast<FakeWatcher*>(self);
    const gchar* none[] = {nullptr};
    const gchar* one[] = {watcher->item_sender.c_str(), nullptr};
    return g_variant_new_strv(watcher->item_sender.empty() ? none : one, -1);
  }

  GObjectRef<GDBusConnection> bus_;
  guint object_ = 0;
  bool owned_ = false;
};

// A call answered by this very process: made asynchronously while the main
// context runs, which is where the icon's side of the bus is served. The
// caller owns the reply.
GVariant* Call(GDBusConnection* bus, const std::string& to, const std::string& path, const char* interface,
               const char* method, GVariant* params) {
  struct Reply {
    bool done = false;
    GVariant* value = nullptr;
  } reply;
  g_dbus_connection_call(
      bus, to.c_str(), path.c_str(), interface, method, params, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Reply*>(data);
        r->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        r->done = true;
      },
      &reply);
  WaitUntil([&] { return reply.done; });
  return reply.value;
}

// The item's property `name`, for the caller to own.
GVariant* ItemProperty(FakeWatcher& watcher, const std::string& path, const char* name) {
  g_autoptr(GVariant) reply = Call(watcher.Bus(), watcher.item_sender, path, "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
  if (reply == nullptr) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  return value;
}

std::string ItemStatus(FakeWatcher& watcher, const std::string& path) {
  g_autoptr(GVariant) value = ItemProperty(watcher, path, "Status");
  return value != nullptr ? g_variant_get_string(value, nullptr) : "";
}

// The id of the top-level menu entry labelled `label`, or -1.
int MenuEntry(GVariant* layout_reply, const std::string& label) {
  guint32 revision = 0;
  gint32 root_id = 0;
  g_autoptr(GVariant) root_props = nullptr;
  g_autoptr(GVariant) children = nullptr;
  g_variant_get(layout_reply, "(u(i@a{sv}@av))", &revision, &root_id, &root_props, &children);
  int found = -1;
  for (gsize i = 0; i < g_variant_n_children(children) && found < 0; ++i) {
    g_autoptr(GVariant) boxed = g_variant_get_child_value(children, i);
    g_autoptr(GVariant) child = g_variant_get_variant(boxed);
    gint32 id = 0;
    g_autoptr(GVariant) props = nullptr;
    g_autoptr(GVariant) grandchildren = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &props, &grandchildren);
    const gchar* text = nullptr;
    if (g_variant_lookup(props, "label", "&s", &text) && text != nullptr && label == text) found = id;
  }
  return found;
}

TEST(TrayIcon, WithOnlyAStatusNotifierWatcherTheMenuAndAMiddleClickRestore) {
  FakeWatcher watcher;
  ASSERT_TRUE(watcher.Owned());
  TrayIcon icon;
  int restored = 0;
  icon.OnDblClick = [&](TrayIcon&) { ++restored; };
  auto peer = MakeTrayIconPeer(icon);
  icon.SetHint(u"Quorvel");
  icon.SetVisible(true);
  peer->VisibleChanged();
  ASSERT_TRUE(WaitUntil([&] { return !watcher.item_sender.empty(); }));
  const std::string path =
      watcher.item_argument.rfind('/', 0) == 0 ? watcher.item_argument : std::string("/StatusNotifierItem");
  EXPECT_TRUE(WaitUntil([&] { return ItemStatus(watcher, path) == "Active"; }));

  g_autoptr(GVariant) menu = ItemProperty(watcher, path, "Menu");
  ASSERT_NE(menu, nullptr);
  const std::string menu_path = g_variant_get_string(menu, nullptr);
  g_autoptr(GVariant) layout = Call(watcher.Bus(), watcher.item_sender, menu_path, "com.canonical.dbusmenu",
                                    "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_NE(layout, nullptr);
  const int entry = MenuEntry(layout, "显示游戏");
  ASSERT_GE(entry, 0);
  g_autoptr(GVariant) clicked = Call(watcher.Bus(), watcher.item_sender, menu_path, "com.canonical.dbusmenu", "Event",
                                     g_variant_new("(isvu)", entry, "clicked", g_variant_new_int32(0), 0u));
  EXPECT_NE(clicked, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return restored == 1; }));

  g_autoptr(GVariant) activated = Call(watcher.Bus(), watcher.item_sender, path, "org.kde.StatusNotifierItem",
                                       "SecondaryActivate", g_variant_new("(ii)", 0, 0));
  EXPECT_NE(activated, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return restored == 2; }));

  icon.SetVisible(false);
  peer->VisibleChanged();
  EXPECT_TRUE(WaitUntil([&] { return ItemStatus(watcher, path) == "Passive"; }));
}

// An icon shown before the desktop had any notification area waits as an
// XEmbed icon; when a StatusNotifierItem watcher comes, it registers there.
TEST(TrayIcon, AWatcherThatComesLaterGetsTheIcon) {
  TrayIcon icon;
  int host_changes = 0;
  icon.OnHostChanged = [&](TrayIcon&) { ++host_changes; };
  auto peer = MakeTrayIconPeer(icon);
  icon.SetVisible(true);
  peer->VisibleChanged();
  EXPECT_FALSE(peer->HostAvailable());
  {
    FakeWatcher watcher;
    ASSERT_TRUE(watcher.Owned());
    EXPECT_TRUE(WaitUntil([&] { return !watcher.item_sender.empty(); }));
    EXPECT_TRUE(peer->HostAvailable());
    EXPECT_EQ(host_changes, 1);
  }
  EXPECT_TRUE(WaitUntil([&] { return !peer->HostAvailable(); }));
  EXPECT_EQ(host_changes, 2);
}

}  // namespace
}  // namespace quorvel::tk::gtk
