#include "tests/gtk_services/display_session.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "toolkit/application.h"
#include "platform/gtk/services/show_desktop.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/temp_folder.h"

namespace quorvel::test {
namespace {

std::string g_temp;

// A bus with no service directories: nothing is started on demand, so "no
// notification service" means what it says.
constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

class Session : public ::testing::Environment {
 public:
  void SetUp() override {
    temp_ = std::make_unique<TempFolder>("gtk-services-display-");
    g_temp = temp_->Path();
    setenv("HOME", g_temp.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_temp + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_temp + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_temp + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", g_temp.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GTK_A11Y", "none", 1);
    unsetenv("WAYLAND_DISPLAY");

    std::string display;
    xvfb_ = Spawn({"Xvfb", "-noreset", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, &display);
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(display.empty());
    setenv("DISPLAY", (":" + display).c_str(), 1);

    const std::string config = g_temp + "/bus.conf";
    std::string bus_config = kBusConfig;
    bus_config.replace(bus_config.find("@DIR@"), 5, g_temp);
    std::ofstream(config) << bus_config;
    std::string address;
    bus_ = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=3"}, &address);
    ASSERT_GT(bus_, 0);
    ASSERT_FALSE(address.empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    tk::SetCurrentBackend(&backend_);
  }

  void TearDown() override {
    tk::SetCurrentBackend(nullptr);
    End(bus_);
    End(xvfb_);
    temp_.reset();
  }

 private:
  std::unique_ptr<TempFolder> temp_;
  pid_t xvfb_ = -1;
  pid_t bus_ = -1;
  tk::headless::HeadlessBackend backend_;
};

}  // namespace

const std::string& TempDir() { return g_temp; }

pid_t Spawn(const std::vector<std::string>& argv, std::string* line) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // Should the test program die (an X error ends a GTK program at once),
    // its helpers go with it instead of holding the test's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid > 0 && line != nullptr) {
    // Bounded, as every wait of the tests: a helper that neither writes its
    // line nor ends must not hold the test program. Without the whole line
    // by then, `line` stays empty.
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    pollfd readable{fds[0], POLLIN, 0};
    char c = 0;
    bool whole = false;
    for (;;) {
      const gint64 left_ms = (end - g_get_monotonic_time()) / 1000;
      if (left_ms <= 0 || poll(&readable, 1, static_cast<int>(left_ms)) <= 0 || read(fds[0], &c, 1) != 1) break;
      if (c == '\n') {
        whole = true;
        break;
      }
      line->push_back(c);
    }
    if (!whole) line->clear();
  }
  close(fds[0]);
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    g_usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
  }
  return text;
}

bool WaitUntilImpl(bool (*done)(void*), void* context, int seconds) {
  const gint64 end = g_get_monotonic_time() + gint64{seconds} * G_USEC_PER_SEC;
  while (!done(context)) {
    if (g_get_monotonic_time() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10000);
  }
  return true;
}

bool BusNameHasOwner(const char* name) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  return owned;
}

NotificationDaemon::NotificationDaemon() {
  const std::string config = g_temp + "/dunstrc";
  // Icons from a folder of the test's own, so that the icon each balloon
  // names shows in dunst's history.
  const std::string icons = g_temp + "/icons";
  std::filesystem::create_directories(icons);
  for (const char* name : {"dialog-information", "dialog-warning", "dialog-error"}) {
    std::filesystem::copy_file(QUORVEL_TEST_ICON, icons + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Without a default icon of nowhere, dunst puts its own on a balloon with none.
  std::ofstream(config) << "[global]\n    monitor = 0\n    history_length = 50\n    icon_path = " << icons << "/\n"
                        << "[urgency_normal]\n    default_icon = no-such-icon\n";
  pid_ = Spawn({"dunst", "-config", config});
  if (!WaitUntil([] { return BusNameHasOwner("org.freedesktop.Notifications"); })) {
    End(pid_);
    pid_ = -1;
  }
}

NotificationDaemon::~NotificationDaemon() {
  End(pid_);
  WaitUntil([] { return !BusNameHasOwner("org.freedesktop.Notifications"); });
}

WindowManager::WindowManager() {
  pid_ = Spawn({"openbox", "--sm-disable", "--config-file", "/dev/null"});
  // openbox lists what it supports on the root window once it manages the screen.
  if (!WaitUntil([] { return tk::gtk::WindowManagerSupportsShowingDesktop(); })) {
    End(pid_);
    pid_ = -1;
  }
}

WindowManager::~WindowManager() {
  End(pid_);
  WaitUntil([] { return !tk::gtk::WindowManagerSupportsShowingDesktop(); });
}

}  // namespace quorvel::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new quorvel::test::Session);
  quorvel::tk::Application application;
  return RUN_ALL_TESTS();
}
