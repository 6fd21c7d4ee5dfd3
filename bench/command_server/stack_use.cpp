#include "stack_use.h"

#include <algorithm>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace bench {
namespace {

constexpr unsigned char kPaint = 0xA7;
// Painted: this much below the caller, from the top down (on Windows the
// stack grows page by page as each page under it is first touched), never
// the lowest part of the stack, where the system keeps its guard and, under
// Wine, data of its own. A margin is left under the painting frame.
constexpr std::size_t kPaintDepth = 96 * 1024;
constexpr std::size_t kGuardMargin = 16 * 1024;
constexpr std::size_t kFrameMargin = 2 * 1024;

struct Bounds {
  std::uintptr_t low = 0, high = 0;
};

thread_local Bounds painted;  // the painted part, and the stack's top

Bounds StackBounds() {
#ifdef _WIN32
  using Limits = void(WINAPI*)(PULONG_PTR, PULONG_PTR);
  const auto limits = reinterpret_cast<Limits>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetCurrentThreadStackLimits")));
  if (limits == nullptr) return {};
  ULONG_PTR low = 0, high = 0;
  limits(&low, &high);
  return {low, high};
#else
  pthread_attr_t attributes;
  if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return {};
  void* address = nullptr;
  std::size_t size = 0;
  ::pthread_attr_getstack(&attributes, &address, &size);
  ::pthread_attr_destroy(&attributes);
  const auto low = reinterpret_cast<std::uintptr_t>(address);
  return {low, low + size};
#endif
}

}  // namespace

__attribute__((noinline)) bool PaintStack() {
  const Bounds stack = StackBounds();
  if (stack.high == 0) return false;
  volatile unsigned char here = 0;
  const auto top = reinterpret_cast<std::uintptr_t>(&here) - kFrameMargin;
  const std::uintptr_t floor = std::max(stack.low + kGuardMargin, top - kPaintDepth);
  for (std::uintptr_t at = top; at > floor;) *reinterpret_cast<volatile unsigned char*>(--at) = kPaint;
  painted = {floor, stack.high};
  return true;
}

std::size_t StackUsedSincePainted() {
  if (painted.high == 0) return 0;
  std::uintptr_t at = painted.low;
  while (at < painted.high && *reinterpret_cast<volatile unsigned char*>(at) == kPaint) ++at;
  return painted.high - at;
}

std::size_t StackPaintedDepth() { return painted.high - painted.low; }

std::size_t StackSize() {
  const Bounds stack = StackBounds();
  return stack.high - stack.low;
}

}  // namespace bench
