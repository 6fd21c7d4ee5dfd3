#pragma once
// Failing system calls become the layer's exception, named after the call,
// so that the standard exception display and the debugger output say which
// call failed and how.
#include <string>

#include <windows.h>

#include "toolkit/exception.h"

namespace quorvel::tk::win32 {

// "IOleObject::SetClientSite failed (HRESULT 0x80004005)".
inline std::string DescribeFailure(const char* call, unsigned long code, const char* kind) {
  char hex[16];
  wsprintfA(hex, "0x%08lX", code);
  return std::string(call) + " failed (" + kind + " " + hex + ")";
}

// Throws when `hr` is a failure; returns it otherwise (S_FALSE included).
inline HRESULT CheckHr(HRESULT hr, const char* call) {
  if (FAILED(hr)) throw Exception(DescribeFailure(call, static_cast<unsigned long>(hr), "HRESULT"));
  return hr;
}

// For calls that report failure by their result and GetLastError.
template <typename T>
T CheckWin32(T result, const char* call) {
  if (!result) throw Exception(DescribeFailure(call, GetLastError(), "error"));
  return result;
}

}  // namespace quorvel::tk::win32
