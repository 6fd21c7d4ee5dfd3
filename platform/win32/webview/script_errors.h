#pragma once
// A script error of a page, written to the debugger output instead of the
// control's dialog: "脚本错误：message (address:line)".
#include <string>

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

// `document` is the page's document as MSHTML hands it over with the error;
// the error itself is its window's current event. Nothing is written when
// the pieces are missing.
void ReportScriptError(IUnknown* document);

// The line written, from the event's properties.
std::u16string ScriptErrorLine(const std::u16string& message, const std::u16string& url, long line);

}  // namespace quorvel::tk::win32
