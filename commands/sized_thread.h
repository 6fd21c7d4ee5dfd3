#pragma once
// A joinable thread whose stack is reserved at a size of the caller's
// choosing. std::thread takes the platform's default, which is sized for
// any program (8 MB on Linux, 2 MB on Windows): in a 32-bit process a few
// hundred such threads fill the address space, while a connection's handler
// needs a small part of it.
#include <cstddef>
#include <functional>
#include <memory>

namespace quorvel::commands {

class SizedThread {
 public:
  SizedThread();
  // Starts `body` on a new thread with `stack_bytes` of stack reserved
  // (raised to the platform's minimum). Throws std::system_error when the
  // thread cannot be created. An exception that leaves `body` ends the
  // process, as with std::thread.
  SizedThread(std::size_t stack_bytes, std::function<void()> body);
  ~SizedThread();  // joins a thread still joinable
  SizedThread(SizedThread&& other) noexcept;
  SizedThread& operator=(SizedThread&& other) noexcept;
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;

  bool Joinable() const { return native_ != nullptr; }
  void Join();

 private:
  struct Native;  // the platform's thread, owned
  std::unique_ptr<Native> native_;
};

}  // namespace quorvel::commands
