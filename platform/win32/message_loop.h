#pragma once
// The launcher's one message loop on Win32. Every message taken from the
// thread's queue, for every window of the program, is offered to the
// application-wide filter as the layer's message (its window resolved to
// the layer's handle); only what the filter leaves unhandled is translated
// and dispatched. The filter's dialog keyboard step gets the real MSG.
#include "platform/win32/windows_api.h"

#include "toolkit/messages.h"

namespace quorvel::tk::win32 {

class MessageLoop {
 public:
  // Runs until WM_QUIT; a quit asked before it starts ends it at once.
  void Run();
  // Ends Run once the messages before it have been handled.
  void Quit();

  // The dialog keyboard step, for a message meant for `dialog` or a window
  // inside it: IsDialogMessageW runs on the native message (which then
  // dispatches it, once) and its answer is returned.
  bool DialogStep(WindowHandle dialog, const Message& msg);

  // The layer's view of a native message.
  static Message FromNative(const MSG& native);

 private:
  // The queued message being filtered, and whether the dialog step has
  // dispatched it already.
  MSG* current_ = nullptr;
  bool dispatched_ = false;
};

}  // namespace quorvel::tk::win32
