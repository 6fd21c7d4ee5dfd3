#pragma once
// What the Win32-level tests share: the backend, set up once for the
// binary, and a fresh application object for each test (the binaries' main()
// is win32_test_main.cpp); the real message loop to wait on; real input
// through xdotool on the Wine desktop's X display; pixels read back from
// the screen.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/win32_backend.h"
#include "tests/support/recording_backend.h"
#include "toolkit/types.h"

namespace quorvel::tk {
// Readable test failures.
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace quorvel::tk

namespace quorvel::tk::win32::test {

// The backend of the tests: Win32Backend, with questions, message boxes, the
// addresses opened and the debugger output recorded.
using TestBackend = quorvel::test::RecordingBackend<Win32Backend>;
TestBackend& Backend();

// Sets up the run and runs every test; returns GoogleTest's exit code.
int RunAllTests(int argc, char** argv);

// Runs the backend's message loop until `done` holds or `timeout_ms`
// passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
// Runs the message loop for `ms` milliseconds.
void Pump(int ms);

// Runs xdotool with `args` on the display and waits until it has finished,
// then lets the loop take what it caused; a failing xdotool fails the test.
void Xdotool(const std::string& args);
// Moves the pointer and waits until the system reports it there.
void MovePointer(int screen_x, int screen_y);

// The colour of a screen pixel as the display shows it.
Color ScreenPixel(int x, int y);

// A picture of w × h in one colour (decoded by WIC from a bitmap in memory).
Picture SolidPicture(int w, int h, Color fill);

}  // namespace quorvel::tk::win32::test
