#pragma once
// A block of committed, readable and writable memory reserved in another
// process, released when it goes out of scope.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

class RemoteBlock {
 public:
  RemoteBlock() = default;
  // Empty when the block cannot be reserved. `process` must outlive it.
  RemoteBlock(HANDLE process, std::size_t size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)),
        size_(size) {}
  RemoteBlock(RemoteBlock&& other) noexcept
      : process_(other.process_), address_(std::exchange(other.address_, nullptr)), size_(other.size_) {}
  RemoteBlock& operator=(RemoteBlock&& other) noexcept {
    if (this != &other) {
      Release();
      process_ = other.process_;
      address_ = std::exchange(other.address_, nullptr);
      size_ = other.size_;
    }
    return *this;
  }
  ~RemoteBlock() { Release(); }

  explicit operator bool() const { return address_ != nullptr; }
  // The block's address in the other process, as a message parameter.
  LPARAM Param() const { return reinterpret_cast<LPARAM>(address_); }
  std::uint64_t Address() const { return reinterpret_cast<std::uintptr_t>(address_); }

  // The whole of `size` bytes, or false.
  bool Write(const void* data, std::size_t size) const {
    SIZE_T done = 0;
    return size <= size_ && WriteProcessMemory(process_, address_, data, size, &done) && done == size;
  }
  bool Read(void* data, std::size_t size) const {
    SIZE_T done = 0;
    return size <= size_ && ReadProcessMemory(process_, address_, data, size, &done) && done == size;
  }

 private:
  void Release() {
    if (void* old = std::exchange(address_, nullptr)) VirtualFreeEx(process_, old, 0, MEM_RELEASE);
  }

  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorvel::tk::win32
