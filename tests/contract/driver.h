#pragma once
// What the contract suite asks of a backend. The cases are written once
// against the toolkit layer; a backend's driver only lets time pass, reads
// back what the platform was told, and plays the engine's or the player's
// part where the platform has none of its own. Each backend's test program
// instantiates every suite with its driver (ForEachSuite below).
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/messages.h"
#include "toolkit/types.h"
#include "toolkit/web_browser.h"

namespace quorvel::contract {

// A form's window as the platform has it.
struct WindowSeen {
  bool shown = false;
  tk::Rect bounds;  // on the screen
  bool own_taskbar_entry = false;
  bool stay_on_top = false;
  tk::SizeConstraints limits;  // what the platform keeps during the player's sizing
};

// The layer's handles that the platform finds for a web view's native
// windows: the host's, and the page's (the engine's own window).
struct NativeHandles {
  tk::WindowHandle host = 0;
  tk::WindowHandle page = 0;
};

// Why a backend cannot show a case; nothing when it can.
using CannotShow = std::optional<std::string>;

// One backend for one test: made before the case, its backend current and
// an application object of the test's own there; gone after it.
class Driver {
 public:
  virtual ~Driver() = default;

  // --- the loop ---
  // Runs the loop (and an engine the driver plays) until `done` holds or
  // `timeout_ms` of the loop's time passed; returns done().
  virtual bool RunUntil(const std::function<bool()>& done, int timeout_ms) = 0;
  // Lets `ms` of the loop's time pass, every timer due meanwhile run.
  virtual void PassTime(int ms) = 0;
  // Keeps the loop from running for `ms`: timers fall due meanwhile.
  virtual void HoldTheLoop(int ms) = 0;
  // Runs what is under way to its end: posted work, loads, what the pages
  // have sent so far.
  virtual void Settle() = 0;

  // --- what the backend recorded instead of showing it or handing it on ---
  virtual std::vector<std::u16string> DebugLines() = 0;
  virtual std::vector<std::u16string> Questions() = 0;  // the yes/no questions' texts
  virtual std::vector<std::u16string> OpenedUrls() = 0;
  virtual std::vector<std::u16string> ErrorBoxes() = 0;
  // The answer to the next yes/no question (no when none is given).
  virtual void AnswerNext(int answer) = 0;

  // --- forms ---
  // The application's main window.
  virtual tk::Form& MainForm() = 0;
  virtual void ShowAndWait(tk::Form& form) = 0;
  virtual void HideAndWait(tk::Form& form) = 0;
  // The form's window, in the platform's own terms.
  virtual WindowSeen Window(tk::Form& form) = 0;
  // Why the player's drags cannot be shown here, if so; else a press at
  // the screen point (x, y), a move by (dx, dy) and the release, as the
  // player's own.
  virtual CannotShow PlayersDrags() = 0;
  virtual void Drag(tk::Form& form, int x, int y, int dx, int dy) = 0;

  // --- web views ---
  // A view whose engine is the platform's, or one the driver plays where the
  // platform's cannot load pages here.
  virtual std::unique_ptr<web::WebBrowser> MakeView(tk::WinControl& parent) = 0;
  // A view on the platform's own engine, its native windows and all.
  virtual std::unique_ptr<web::WebBrowser> MakeNativeView(tk::WinControl& parent) = 0;
  virtual bool EngineExists(web::WebBrowser& view) = 0;
  // The view's engine exists from now on (its form is shown).
  virtual void StartEngine(web::WebBrowser& view) = 0;
  // The address of a page the engine loads, with `title`.
  virtual std::u16string Page(const std::string& name, const std::string& title) = 0;
  // An address whose loading fails with no page of the server's.
  virtual std::u16string FailingPage(const std::string& name) = 0;
  // From now on the address of `name` loads, with `title`.
  virtual void Mend(const std::string& name, const std::string& title) = 0;
  // The page follows a link to `url` (a click on it).
  virtual void FollowLink(web::WebBrowser& view, const std::u16string& url) = 0;
  // The page asks for a new window on `url`.
  virtual void OpenNewWindow(web::WebBrowser& view, const std::u16string& url) = 0;
  // True while the view's engine is raising one of its events (the
  // platform's engine, or the driver in its place).
  virtual bool InsideEngineEvent(web::WebBrowser& view) = 0;
  // The launcher's error page on show (its HTML), or empty.
  virtual std::string ErrorPageShown(web::WebBrowser& view) = 0;
  // The handles the platform finds for a view's windows, its engine there.
  virtual NativeHandles Handles(web::WebBrowser& view) = 0;
};

// A backend the suites run on: its name in the tests' names, and its driver.
struct BackendUnderTest {
  const char* name;
  std::unique_ptr<Driver> (*make)();
};
inline void PrintTo(const BackendUnderTest& backend, std::ostream* os) { *os << backend.name; }

}  // namespace quorvel::contract
