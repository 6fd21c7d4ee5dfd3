#pragma once
#include <stdexcept>
#include <string>

namespace quorvel::commands {

// An error that ends a connection. Its message is carried by the server's
// exception line, so it is kept as UTF-16 (it may quote a command item).
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(std::u16string message);
  const std::u16string& message() const { return message_; }

 private:
  std::u16string message_;
};

// "List index out of bounds (index)": an item the command needs is missing.
CommandError ListIndexError(std::size_t index);

// The text an exception line carries for any error.
std::u16string ErrorMessage(const std::exception& error);

}  // namespace quorvel::commands
