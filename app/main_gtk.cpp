// The Linux desktop launcher: GTK 3 and WebKitGTK under the toolkit layer.
#include <cstdio>

#include <gtk/gtk.h>

#include "app/launcher.h"
#include "app/version_text.h"
#include "common/timing_marks.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/engine_tuning.h"
#include "platform/gtk/sandbox_probe.h"

int main(int argc, char** argv) {
  quorvel::TimingMark("main");
  if (quorvel::AsksForVersion(argc, argv)) {
    std::fputs(quorvel::VersionText().c_str(), stdout);
    return 0;
  }
  // Shaped windows, window moves and the event filter rely on X11; on a
  // Wayland desktop this runs through XWayland.
  gdk_set_allowed_backends("x11");
  quorvel::tk::gtk::PrepareWebEngineEnvironment();
  // While the process is small and has one thread.
  quorvel::tk::gtk::StartSandboxProbe();
  g_set_prgname("quorvel");
  g_set_application_name("Quorvel");
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("quorvel: no X display to show the launcher on (is DISPLAY set?)\n", stderr);
    return 1;
  }
  quorvel::TimingMark("toolkit-ready");
  quorvel::tk::gtk::GtkBackend backend;
  quorvel::tk::SetCurrentBackend(&backend);
  const int code = quorvel::RunLauncher();
  quorvel::tk::SetCurrentBackend(nullptr);
  return code;
}
