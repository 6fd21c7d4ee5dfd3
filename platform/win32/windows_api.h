#pragma once
// <windows.h> for the backend's own sources. The layer's message numbers,
// hit-test codes, virtual keys and answers (toolkit/messages.h) share their
// names with the system's macros: declared first, they parse as the layer's
// constants, and a later unqualified use of a name reads the system's macro,
// which is the same number (layer_numbers.cpp checks that). Only
// qualified uses (tk::HTCLIENT) are unavailable here.
#include "toolkit/messages.h"

#include <windows.h>

// The layer has functions of these names (tk::IsDialogMessage,
// tk::SendMessage); the backend calls the system's by their W names.
#undef IsDialogMessage
#undef SendMessage
