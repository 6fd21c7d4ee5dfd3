#include "commands/port_climb.h"

#include <system_error>

#include "commands/command_error.h"
#include "commands/tcp_server.h"

namespace quorvel::commands {

std::optional<std::u16string> ClimbToFreePort(std::uint16_t& port, const std::function<void(std::uint16_t)>& bind) {
  constexpr std::uint32_t kPortCount = 65536;
  std::u16string last_error;
  for (std::uint32_t attempt = 0; attempt < kPortCount; ++attempt) {
    try {
      bind(port);
      return std::nullopt;
    } catch (const std::system_error& e) {
      last_error = ErrorMessage(e);
      if (!IsPortTaken(e.code())) break;
      ++port;  // wraps from 65535 to 0
    } catch (const std::exception& e) {
      last_error = ErrorMessage(e);
      break;
    }
  }
  return last_error;
}

}  // namespace quorvel::commands
