#pragma once
// Ownership of COM interfaces: every interface the Windows platform holds
// lives in a ComPtr, and only this header (and the reference-count base of
// our own COM objects) calls AddRef and Release.
#include <cassert>
#include <utility>

#include <unknwn.h>

namespace quorvel::tk::win32 {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller already owns.
  static ComPtr Adopt(T* raw) {
    ComPtr p;
    p.ptr_ = raw;
    return p;
  }
  // Adds a reference of its own to a borrowed pointer.
  static ComPtr Borrow(T* raw) {
    if (raw != nullptr) raw->AddRef();
    return Adopt(raw);
  }
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_ != nullptr) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (T* old = std::exchange(ptr_, nullptr)) old->Release();
  }
  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // For a call that hands back a new reference. The pointer must be empty:
  // writing over a held interface would leak it.
  T** Out() {
    assert(ptr_ == nullptr && "ComPtr::Out on a pointer that holds an interface");
    Reset();
    return &ptr_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

  // Hands the reference to the caller (for returning it through COM).
  T* Detach() { return std::exchange(ptr_, nullptr); }

  // QueryInterface into a pointer of another type; empty when unsupported.
  template <typename U>
  ComPtr<U> As() const {
    ComPtr<U> other;
    if (ptr_ != nullptr) ptr_->QueryInterface(__uuidof(U), other.OutVoid());
    return other;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace quorvel::tk::win32
