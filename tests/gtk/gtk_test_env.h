#pragma once
// What the GTK-level tests share: GTK, the backend and the application
// object, set up once for the binary; a main loop to wait on; real input
// through the XTEST extension; pixels read back from the screen.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/gtk_backend.h"
#include "toolkit/types.h"

namespace quorvel::tk::gtk::test {

// The backend of the tests: GtkBackend, with the debugger output recorded.
class TestBackend : public GtkBackend {
 public:
  void OutputDebugLine(std::u16string_view line) override;
  std::vector<std::u16string> debug_lines;
};
TestBackend& Backend();

// Runs the main loop until `done` holds or `timeout_ms` passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
// Runs the main loop for `ms` milliseconds.
void Pump(int ms);
// Runs the main loop until the work already queued on it has run: a
// sentinel of the lowest priority runs only once nothing more urgent is ready.
bool RunQueuedWork();
// Waits until the X server has drawn `window` once: mapped by GTK, viewable
// on the server, and its first frame painted.
bool WaitUntilShown(GtkWindow* window, int timeout_ms = 5000);

// Real pointer and keyboard input, as a user's. Each returns once the server
// has taken the input and this program has handled the events it caused.
void MovePointer(int screen_x, int screen_y);
void PressButton(int button, bool down);
void PressKey(unsigned long keysym, bool down);
void TapKey(unsigned long keysym);
// Gives the keyboard to `window` (there is no window manager); returns once
// GTK counts the window as focused.
bool FocusWindow(GtkWindow* window);

// The colour of a screen pixel.
Color ScreenPixel(int x, int y);
// Whether (x, y), in the window's coordinates, lies inside its bounding shape.
bool InsideShape(GtkWindow* window, int x, int y);

// A temporary directory for this run, and a file written into it.
std::string TempDir();
std::string WriteFile(const std::string& name, const std::string& content);
// A PNG of w × h filled with `fill`, whose left `clear_width` columns are
// fully transparent.
std::string WritePng(const std::string& name, int w, int h, Color fill, int clear_width = 0);

}  // namespace quorvel::tk::gtk::test
