#pragma once
// The command servers' rule for a taken port: the next one is tried.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorvel::commands {

// Calls `bind` with `port`, and while it fails because the port is taken
// (IsPortTaken) with the next port, 65535 wrapping to 0, for one pass over
// all 65,536 ports at most. Any other failure (out of files, no such
// address) would fail on every port alike and ends the climb at once.
// `port` is left at the port that bound, or at the last one tried. Returns
// nothing when a port bound, otherwise the last failure's message.
std::optional<std::u16string> ClimbToFreePort(std::uint16_t& port, const std::function<void(std::uint16_t)>& bind);

}  // namespace quorvel::commands
