#pragma once
// The deepest a thread's stack has been used, measured by painting: the
// unused part of the stack is filled with a pattern, and later the lowest
// byte that no longer holds it marks the deepest frame since.
#include <cstddef>

namespace bench {

// Fills the calling thread's stack below the caller's frame with the
// pattern, down to a fixed depth. Returns false when the stack's bounds are not to be had.
bool PaintStack();
// Bytes of the calling thread's stack used since it was painted, from the
// stack's top; 0 when it was not painted. A figure that reaches
// StackPaintedDepth() means at least that much.
std::size_t StackUsedSincePainted();
std::size_t StackPaintedDepth();
// The whole of the calling thread's stack, as the system reserved it.
std::size_t StackSize();

}  // namespace bench
