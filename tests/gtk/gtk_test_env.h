#pragma once
// What the GTK-level tests share: GTK, the backend and the application
// object, set up once for the binary; a main loop to wait on; real input
// through the XTEST extension; pixels read back from the screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/gtk_backend.h"
#include "shell/shell_services.h"
#include "toolkit/types.h"

namespace quorvel::tk::gtk::test {

// The shell of the tests: the desktop's own, except that an address to
// open is recorded, not given to a browser or another program.
class RecordingShell : public shell::ShellServices {
 public:
  explicit RecordingShell(shell::ShellServices& real) : real_(real) {}
  std::u16string ExecutablePath() override { return real_.ExecutablePath(); }
  std::optional<std::u16string> FolderPath(shell::SpecialFolder f) override { return real_.FolderPath(f); }
  char16_t PathSeparator() const override { return real_.PathSeparator(); }
  std::u16string LinkFileName(std::u16string_view name) const override { return real_.LinkFileName(name); }
  bool FileExists(std::u16string_view path) override { return real_.FileExists(path); }
  bool WriteShortcut(const shell::ShortcutSpec& link) override { return real_.WriteShortcut(link); }
  bool ShowDesktop() override { return real_.ShowDesktop(); }
  bool OpenUrl(std::u16string_view url) override;
  bool ClaimCopy(int number) override { return real_.ClaimCopy(number); }
  std::optional<std::string> ReadFile(std::u16string_view path, std::size_t max_bytes) override {
    return real_.ReadFile(path, max_bytes);
  }
  bool ReplaceFile(std::u16string_view path, std::string_view contents) override {
    return real_.ReplaceFile(path, contents);
  }
  std::vector<std::u16string> opened_urls;

 private:
  shell::ShellServices& real_;
};

// The backend of the tests: GtkBackend, with the debugger output, the
// questions asked (answered no) and the addresses opened recorded.
class TestBackend : public GtkBackend {
 public:
  void OutputDebugLine(std::u16string_view line) override;
  int AskYesNo(Form* owner, std::u16string_view text, std::u16string_view caption) override;
  shell::ShellServices& Shell() override;
  std::vector<std::u16string> debug_lines;
  std::vector<std::u16string> questions;
  std::vector<std::u16string>& opened_urls() { return static_cast<RecordingShell&>(Shell()).opened_urls; }

 private:
  std::unique_ptr<RecordingShell> shell_;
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
