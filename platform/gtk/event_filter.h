#pragma once
// The application-wide message filter on GTK: every event GDK takes from
// the display passes here before GTK dispatches it. Key presses, mouse
// presses and releases and the context-menu keys are translated into the
// layer's messages, addressed to the window they are meant for, and offered
// to the application's filter; an event whose message it marks handled is
// dropped, so neither GTK nor a page sees it.
#include <vector>

#include <gdk/gdk.h>

#include "toolkit/messages.h"

namespace quorvel::tk::gtk {

inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;

void InstallEventFilter();

// The messages `event` stands for, in the order the filter is offered them;
// none for events outside the launcher's windows (the platform's own
// dialogs) and for events the layer has no message for.
std::vector<Message> TranslateEvent(const GdkEvent* event);

// Whether `press`, a plain press being dispatched, is the second press of a
// double click: GDK follows it with a double press, which may wait behind
// events already queued (the press's own release, after a fast click), so
// it cannot be looked ahead to. Every press of the display is counted as
// GDK counts them.
bool CompletesDoubleClick(const GdkEventButton& press);

// GetKeyState for the event being filtered or dispatched: negative when
// `vk` is down.
short KeyState(int vk);

// The dialog keyboard step, for a message meant for a dialog or a window
// inside it: the event it came from is dispatched to GTK now (once), and
// the step took it.
bool DialogStep();

// While a modal dialog of the platform runs, its events bypass the filter
// (as a system message box's own loop does).
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace quorvel::tk::gtk
