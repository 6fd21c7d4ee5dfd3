#pragma once
// One connection's passes, from its first byte to its end: every byte that
// waits becomes one message (up to a bound), a message's odd last byte is
// kept for the next pass, and a reply is written before the next read.
#include <chrono>
#include <cstddef>
#include <string>

#include "commands/connection_stream.h"
#include "commands/tcp_server.h"

namespace quorvel::commands {

struct ConnectionEnd {
  bool failed = false;   // the exception event is due
  std::u16string error;  // its message
};

// Runs passes until the peer closes, the server closes after a reply, a
// pass or a write fails, or a stop begins. Errors that a stop caused are not
// failures. Calls only `events.execute`.
ConnectionEnd ServeConnection(ConnectionStream& stream, const TcpServerEvents& events, const TcpServerLimits& limits);

}  // namespace quorvel::commands
