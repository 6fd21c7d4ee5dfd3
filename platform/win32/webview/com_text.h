#pragma once
// Owners for the two kinds of COM text and value the control trades in: a
// BSTR is freed with SysFreeString and a VARIANT cleared with VariantClear,
// each exactly once, by its owner's destructor.
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/windows_api.h"
#include <oleauto.h>

namespace quorvel::tk::win32 {

// UTF-16 on both sides: wchar_t is 16 bits on Windows.
inline const wchar_t* WidePtr(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }
inline std::u16string FromWide(const wchar_t* text, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text) : value_(::SysAllocStringLen(WidePtr(text), static_cast<UINT>(text.size()))) {
    if (value_ == nullptr && !text.empty()) throw std::bad_alloc();
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Bstr() { ::SysFreeString(value_); }

  BSTR Get() const { return value_; }
  // For a call that hands back a new string; the owner must be empty.
  BSTR* Out() {
    ::SysFreeString(std::exchange(value_, nullptr));
    return &value_;
  }
  // A null BSTR is the empty string.
  std::u16string Text() const { return value_ != nullptr ? FromWide(value_, ::SysStringLen(value_)) : u""; }

 private:
  BSTR value_ = nullptr;
};

class Variant {
 public:
  Variant() { ::VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { ::VariantClear(&value_); }

  VARIANT* Get() { return &value_; }
  const VARIANT& Ref() const { return value_; }
  // For a call that fills a variant: whatever it held is cleared first.
  VARIANT* Out() {
    ::VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

}  // namespace quorvel::tk::win32
