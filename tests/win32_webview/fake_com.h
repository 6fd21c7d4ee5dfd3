#pragma once
// Small COM objects of the tests' own for interfaces with a hundred methods
// or more (IHTMLDocument2, IHTMLStyle): each fake has a method table of its
// own in which a test fills only the slots it expects to be called; every
// other slot ends the test program loudly. Slots are found from pointers to
// the interface's members, so the tables follow the system's headers.
#include "platform/win32/windows_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace quorvel::testing {

// The slot of a virtual method in its interface's table. On this compiler
// (the Itanium C++ ABI) a pointer to a virtual member holds 1 + the slot's
// byte offset.
template <typename Method>
std::size_t SlotOf(Method method) {
  static_assert(sizeof(Method) == 2 * sizeof(void*), "a pointer to member function of a single-base interface");
  std::uintptr_t words[2];
  std::memcpy(words, &method, sizeof(words));
  if ((words[0] & 1) == 0) {
    std::fputs("SlotOf: not a virtual method\n", stderr);
    std::abort();
  }
  return (words[0] - 1) / sizeof(void*);
}

// Never returns, so it may stand in any slot whatever the slot's arguments.
[[noreturn]] inline void __stdcall UnexpectedComCall() {
  std::fputs("a fake COM object was called in a slot the test did not fill\n", stderr);
  std::abort();
}

// The object's first word points at its own table, as a COM object's does;
// Get() is the interface pointer the code under test sees.
template <typename Interface>
class FakeCom {
 public:
  static constexpr std::size_t kSlots = 400;

  explicit FakeCom(std::initializer_list<IID> answers_for) : answers_(answers_for) {
    for (auto& slot : table_) slot = reinterpret_cast<void*>(&UnexpectedComCall);
    table_[0] = reinterpret_cast<void*>(&QueryInterfaceSlot);
    table_[1] = reinterpret_cast<void*>(&AddRefSlot);
    table_[2] = reinterpret_cast<void*>(&ReleaseSlot);
    vtable_ = table_;
  }
  FakeCom(const FakeCom&) = delete;
  FakeCom& operator=(const FakeCom&) = delete;

  Interface* Get() { return reinterpret_cast<Interface*>(this); }
  // References held by others than the test (the test's own is not counted).
  long Held() const { return references_; }

  // Fills `method`'s slot with `fn`, a plain __stdcall function taking the
  // interface pointer first.
  template <typename Method, typename Fn>
  void On(Method method, Fn fn) {
    const std::size_t slot = SlotOf(method);
    if (slot >= kSlots) std::abort();
    table_[slot] = reinterpret_cast<void*>(fn);
  }

  // The fake behind an interface pointer a slot function was given.
  template <typename Derived>
  static Derived& From(void* self) {
    return *static_cast<Derived*>(reinterpret_cast<FakeCom*>(self));
  }

 private:
  static HRESULT __stdcall QueryInterfaceSlot(FakeCom* self, REFIID riid, void** out) {
    *out = nullptr;
    for (const IID& iid : self->answers_) {
      if (iid == riid) {
        ++self->references_;
        *out = self;
        return S_OK;
      }
    }
    return E_NOINTERFACE;
  }
  static ULONG __stdcall AddRefSlot(FakeCom* self) { return static_cast<ULONG>(++self->references_ + 1); }
  static ULONG __stdcall ReleaseSlot(FakeCom* self) {
    if (self->references_ <= 0) {
      std::fputs("a fake COM object was released more often than it was referenced\n", stderr);
      std::abort();
    }
    return static_cast<ULONG>(--self->references_ + 1);
  }

  void** vtable_;  // must stay the first member
  void* table_[kSlots];
  std::vector<IID> answers_;
  long references_ = 0;
};

}  // namespace quorvel::testing
