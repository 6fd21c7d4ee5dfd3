#include "commands/command_error.h"

#include "common/ansi_text.h"

namespace quorvel::commands {

CommandError::CommandError(std::u16string message)
    : std::runtime_error(ToUtf8(message)), message_(std::move(message)) {}

CommandError ListIndexError(std::size_t index) {
  return CommandError(u"List index out of bounds (" + FromUtf8(std::to_string(index)) + u")");
}

std::u16string ErrorMessage(const std::exception& error) {
  if (const auto* command_error = dynamic_cast<const CommandError*>(&error)) return command_error->message();
  return FromUtf8(error.what());
}

}  // namespace quorvel::commands
