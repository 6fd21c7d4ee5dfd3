#pragma once
// Reading the arguments of the control's events. The control passes them in
// DISPPARAMS in reverse order, and passes URLs, status codes and the cancel
// flag by reference: these readers take an argument by its place in the
// event's declaration and look through the references.
#include <optional>
#include <string>

#include "platform/win32/windows_api.h"
#include <oaidl.h>

namespace quorvel::tk::win32 {

// The argument declared at `position` (0 is the first), or nullptr when the
// event came with fewer.
const VARIANT* EventArg(const DISPPARAMS& params, unsigned position);

// Text held directly, by reference, or in a variant held by reference;
// nullopt for anything else.
std::optional<std::u16string> ArgText(const VARIANT* arg);
// A 32-bit integer held the same ways (a status code).
std::optional<long> ArgLong(const VARIANT* arg);
// The frame object an event is about (borrowed), or nullptr.
IDispatch* ArgDispatch(const VARIANT* arg);
// Sets a by-reference boolean (the events' Cancel); false when `arg` is not one.
bool SetArgBool(const VARIANT* arg, bool value);

}  // namespace quorvel::tk::win32
