#pragma once
// Which window of the control model a native window stands for. Every
// native window that carries a window of the model (forms, panels, edit
// boxes, buttons, the web view's host and the page's own windows) is tagged
// with the layer's handle; messages are addressed to the nearest tagged
// window at or above the one the system names.
#include "platform/win32/windows_api.h"

#include "toolkit/messages.h"

namespace quorvel::tk::win32 {

void TagWindow(HWND hwnd, WindowHandle handle);
// Removes the tag (before the window goes away).
void UntagWindow(HWND hwnd);
// The handle of `hwnd` or of its nearest tagged parent; 0 for none. Owners
// do not count: a message box owned by a form is not inside it.
WindowHandle HandleOfWindow(HWND hwnd);
// The native window last tagged with `handle`, or nullptr.
HWND WindowOfHandle(WindowHandle handle);

}  // namespace quorvel::tk::win32
