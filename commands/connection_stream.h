#pragma once
// The byte stream under one connection, as the connection's own thread sees
// it. The server gives it a socket; the fuzzer gives it a script of arrivals,
// splits, closes and stops.
#include <chrono>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace quorvel::commands {

enum class ReadStatus {
  Read,        // `count` bytes were read
  NothingYet,  // woken, but nothing waits after all
  PeerClosed,  // the peer has closed its side and every byte before is read
  Failed,      // the stream broke (reset, or shut by a stop)
};

struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::size_t count = 0;
};

enum class WriteStatus {
  Written,  // every byte has gone out
  Stalled,  // the peer took no byte for the whole stall limit
  Failed,   // the stream broke; `error` says how
};

struct WriteResult {
  WriteStatus status = WriteStatus::Failed;
  std::error_code error;
};

class ConnectionStream {
 public:
  virtual ~ConnectionStream() = default;
  // Blocks until bytes wait, the peer has closed, or a stop has begun.
  virtual void WaitReadable() = 0;
  // How many bytes can be read at once now (0 when unknown).
  virtual std::size_t Waiting() = 0;
  // Reads at most `size` of the bytes that wait now, without blocking.
  virtual ReadResult Read(char* data, std::size_t size) = 0;
  // Writes all of `bytes`, waiting while the peer is slow; gives up once no
  // byte has gone out for `stall_limit`.
  virtual WriteResult Write(std::string_view bytes, std::chrono::milliseconds stall_limit) = 0;
  // True once a stop has begun for this connection: from then on its errors
  // are the stop's doing, not the connection's.
  virtual bool Stopping() const = 0;
};

}  // namespace quorvel::commands
