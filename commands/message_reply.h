#pragma once
// What a connection does after one message: the bytes it writes back,
// whether it ends once they are out, and how many of the message's last
// bytes wait for the next message. The protocol's handler decides it; the
// TCP server component carries it out.
#include <cstddef>
#include <string>

namespace quorvel::commands {

struct MessageReply {
  std::string bytes;         // written back before the next pass (code page 936), possibly none
  bool close_after = false;  // the connection ends once the bytes are out
  // The last kept_bytes of the message are not consumed: they come first in
  // the next pass's message (a command reading takes two bytes a character).
  std::size_t kept_bytes = 0;
};

}  // namespace quorvel::commands
