#pragma once
// A window of time in which X errors are caught instead of ending the
// program, for work that races other programs' windows: the tray icon's
// docking, whose tray may end or lay itself out again while the icon is
// reparented into it. GDK ends a program on any X error it does not trap,
// and the docking's requests are GTK's own, made from its event handlers.

namespace quorvel::tk::gtk {

// Opens the window, or lengthens the open one, to `ms` milliseconds from now.
// When it closes, any error caught is written to the debugger output.
void TrapXErrorsForAWhile(int ms = 3000);
// Closes the window now (false when none was open); returns the last error
// code caught in it through `error_code` (0: none).
bool CloseXErrorTrap(int* error_code = nullptr);

}  // namespace quorvel::tk::gtk
