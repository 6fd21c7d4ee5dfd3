#pragma once
// COM initialised for the thread for one shell operation and uninitialised
// at its end, as each shell call on the UI thread does.
#include <objbase.h>

namespace quorvel::tk::win32 {

class ComScope {
 public:
  // A thread where COM is already initialised counts as initialised (S_FALSE);
  // every success is paired with its uninitialisation.
  ComScope() : result_(CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace quorvel::tk::win32
