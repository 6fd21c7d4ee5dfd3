// The floor the launcher is measured against while a game runs: WebKitGTK
// with nothing of the launcher around it. One window of WIDTH x HEIGHT
// filled by one web view that loads URL, with the engine choices the
// launcher makes on a machine without a GPU render node (no hardware
// acceleration; the DMA-BUF renderer is left to the environment, which
// run.py sets as the launcher would) and the sandbox where bubblewrap is
// installed. GTK draws it as it draws any window (double-buffered, the
// view inside the window's own drawing).
//   startup_bare_webkit WIDTH HEIGHT URL [accel]
// "accel" leaves hardware acceleration to WebKit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: startup_bare_webkit WIDTH HEIGHT URL [accel]\n", stderr);
    return 2;
  }
  gtk_init(&argc, &argv);
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const bool accelerate = argc > 4 && std::strcmp(argv[4], "accel") == 0;

  WebKitWebContext* context = webkit_web_context_get_default();
  g_autofree gchar* bwrap = g_find_program_in_path("bwrap");
  webkit_web_context_set_sandbox_enabled(context, bwrap != nullptr);
  WebKitSettings* settings = webkit_settings_new();
  if (!accelerate)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = webkit_web_view_new_with_settings(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[3]);
  gtk_main();
  return 0;
}
