#pragma once
// A joinable thread whose stack is of a size of the caller's choosing.
// std::thread takes the platform's default, which is sized for any program
// (8 MB on Linux), while a connection's handler needs a small part of it.
// On Windows a thread reserves the program's default stack whatever is
// asked (see the executable's link options).
#include <cstddef>
#include <functional>
#include <memory>

namespace quorvel::commands {

class SizedThread {
 public:
  SizedThread();
  // Starts `body` on a new thread with `stack_bytes` of stack (raised to the
  // platform's minimum; on Windows the program's default). Throws std::system_error when the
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
