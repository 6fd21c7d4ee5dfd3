#pragma once
// Owners of GDI handles, so that every bitmap, font and memory DC made by
// the backend is released on every path.
#include <memory>
#include <type_traits>

#include "platform/win32/windows_api.h"

#include "toolkit/types.h"

namespace quorvel::tk::win32 {

struct GdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
// A bitmap, font or brush, deleted with DeleteObject.
template <typename H>
using GdiObject = std::unique_ptr<std::remove_pointer_t<H>, GdiObjectDeleter>;

// A memory DC compatible with `reference`, with `bitmap` selected into it
// for its lifetime.
class MemoryDc {
 public:
  MemoryDc(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)) {
    if (dc_ != nullptr) old_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDc() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// SaveDC / RestoreDC around a change of clipping or origin.
class SavedDc {
 public:
  explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~SavedDc() { RestoreDC(dc_, saved_); }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  HDC dc_;
  int saved_;
};

inline COLORREF ToColorRef(Color c) { return RGB(c.r, c.g, c.b); }

}  // namespace quorvel::tk::win32
