#pragma once
// What the GTK-level tests share: GTK and the backend, set up once for the
// binary, and a fresh application object for each test; a main loop to wait
// on; real input through the XTEST extension; pixels read back from the
// screen; files in a folder of the run's own.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/gtk_backend.h"
#include "tests/support/recording_backend.h"
#include "toolkit/types.h"

namespace quorvel::tk::gtk::test {

// The backend of the tests: GtkBackend, with questions, message boxes, the
// addresses opened and the debugger output recorded.
using TestBackend = quorvel::test::RecordingBackend<GtkBackend>;
TestBackend& Backend();

// Sets up the run (a temporary folder that takes the web engine's data, GTK
// on the X display, the backend, an application object for each test),
// runs every test and returns GoogleTest's exit code. The binaries' main().
int RunAllTests(int argc, char** argv);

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
// Waits until `window` is no longer viewable on the X server.
bool WaitUntilHidden(GtkWindow* window, int timeout_ms = 5000);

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
// Where the X server has `window`, in screen coordinates.
Rect ServerBounds(GtkWindow* window);

// The processes below this one whose name (as /proc has it) starts with
// `name_prefix`: WebKit's web and network processes, for one.
std::vector<int> DescendantProcesses(const std::string& name_prefix);

// This run's temporary folder, and a file written into it.
std::string TempDir();
std::string WriteFile(const std::string& name, const std::string& content);
// A PNG of w × h filled with `fill`, whose left `clear_width` columns are
// fully transparent.
std::string WritePng(const std::string& name, int w, int h, Color fill, int clear_width = 0);

}  // namespace quorvel::tk::gtk::test
