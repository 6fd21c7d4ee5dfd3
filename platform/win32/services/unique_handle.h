#pragma once
// Ownership of a kernel handle: closed once, on every path.
#include <utility>

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  HANDLE Get() const { return handle_; }
  // OpenProcess and friends report failure as a null handle, never as
  // INVALID_HANDLE_VALUE.
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset() {
    if (HANDLE old = std::exchange(handle_, nullptr)) CloseHandle(old);
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace quorvel::tk::win32
