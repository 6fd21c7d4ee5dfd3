#pragma once
// The application object: owns the windows, runs the message loop and hands
// every queued message to the application-wide filter first.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/messages.h"

namespace quorvel::tk {

// Thrown by a test platform's ExitProcess so that "the process ended" unwinds
// like the real exit does not return. Never caught by the windows' code.
struct ProcessEnded {
  int exit_code;
};

class Application {
 public:
  Application();
  ~Application();
  static Application& Instance();

  bool MainFormOnTaskBar = false;

  // Creates a form; the first one becomes the main window. Its creation
  // handler runs once the form is constructed.
  template <class F>
  F& CreateForm() {
    auto form = std::make_unique<F>();
    F& ref = *form;
    forms_.push_back(std::move(form));
    if (main_form_ == nullptr) main_form_ = &ref;
    ref.FormCreate();
    return ref;
  }
  Form* MainForm() const { return main_form_; }

  // The handler of the messages the loop takes from the queue; a message it
  // marks handled is neither translated nor dispatched.
  std::function<void(Message& msg, bool& handled)> OnMessage;
  // Called by the platform for each queued message before dispatching it.
  bool FilterMessage(Message& msg);

  // Shows the main window and runs the loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The standard exception display.
  void ShowException(const std::exception& e);
  // Runs an event handler the way the message loop does: an exception that
  // escapes it is shown and the loop goes on.
  void HandleEvent(const std::function<void()>& handler);

  // Marks the application and everything it owns as being destroyed.
  void Destroying() { destroying_ = true; }
  bool IsDestroying() const { return destroying_; }

 private:
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;
  bool terminated_ = false;
  bool destroying_ = false;
};

// Win32-style helpers the windows' code calls.
LResult SendMessage(WindowHandle hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
short GetKeyState(int vk);
bool IsChild(WindowHandle parent, WindowHandle child);
bool IsDialogMessage(WindowHandle dialog, Message& msg);
void ReleaseCapture();
void OutputDebugLine(std::u16string_view line);

}  // namespace quorvel::tk
