#pragma once
// The process's start-up: the application object, the three windows in
// their fixed order, and the message loop.

namespace quorvel {
namespace tk {
class Application;
}

// Start-up's window steps: the main window's taskbar button, then the entry
// window (whose creation handler starts the entry flow), the game window and
// the close tip, both hidden.
void CreateLauncherWindows(tk::Application& application);

// The whole process with the current toolkit backend: start-up, the message
// loop, and exit code 0 when the loop ends, also after a start-up error has
// been shown.
int RunLauncher();

}  // namespace quorvel
