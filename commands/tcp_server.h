#pragma once
// The TCP server component the command servers are built on: one binding,
// an active flag, a connection limit, the list of connections with its lock,
// one listener thread and one thread per connection.
//
// A connection holds one descriptor, its socket: its thread blocks on the
// socket until bytes arrive (no polling) and then runs one pass with the
// bytes waiting at that moment. Deactivate shuts every socket down, which
// wakes its thread, and returns when all of them have ended.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/message_reply.h"

namespace quorvel::commands {

// A connection's thread runs one pass at a time: a message, a reply and the
// events, none of them deep. The reserve is a dozen times the deepest use
// that bench/command_server's limits program measures over the protocol's
// messages, for the system's own calls (debugger output, date and time
// formats) besides; the sanitizers' frames need more.
#ifdef QUORVEL_SANITIZED_BUILD
inline constexpr std::size_t kConnectionStackBytes = 1024 * 1024;
#else
inline constexpr std::size_t kConnectionStackBytes = 128 * 1024;
#endif

// Every event may run on any connection thread, several at once, except
// listen_exception, which runs on the listener thread.
struct TcpServerEvents {
  std::function<void()> connect;
  std::function<void()> disconnect;
  // After disconnect, when a pass or a write failed.
  std::function<void(std::u16string_view message)> exception;
  // Accepting or setting up a connection failed.
  std::function<void(std::u16string_view message)> listen_exception;
  // One pass. Throwing ends the connection with the exception event.
  std::function<MessageReply(std::string_view message, bool first_message)> execute;
};

struct TcpServerLimits {
  // A reply that makes no progress for this long ends its connection, so a
  // peer that never reads cannot hold a thread and its reply for ever.
  std::chrono::milliseconds write_stall_limit{30000};
  // The most bytes one pass reads: what waits beyond it is the next pass's.
  // Bounds the memory a connection holds while it is served.
  std::size_t max_pass_bytes = 64 * 1024;
  // A client that arrives while the server is full is held this long for a
  // slot before it is closed: a client that closes and connects again at
  // once can arrive before its close has reached the connection it leaves
  // (seen under Wine, where another process serves the sockets). Zero: a
  // client beyond the limit is closed at once. The listener goes on
  // accepting meanwhile.
  std::chrono::milliseconds reconnect_grace{0};
  // Stack reserved for each connection's thread.
  std::size_t thread_stack_bytes = kConnectionStackBytes;
};

class TcpServer {
 public:
  // max_connections 0: no limit. Beyond the limit a connection is closed
  // (after the reconnect grace) with no event.
  TcpServer(std::string address, std::size_t max_connections, TcpServerEvents events, TcpServerLimits limits = {});
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Raises the open-file limit, binds, listens and starts the listener
  // thread. Throws std::system_error when the port cannot be bound, leaving
  // the server inactive. No-op while active. Activate and Deactivate are
  // called from one thread (the UI thread).
  void Activate(std::uint16_t port);
  // No-op while inactive.
  void Deactivate();

  bool Active() const;
  std::size_t ConnectionCount() const;  // under the list's lock
  std::uint16_t Port() const;           // the bound port while active
  // Connection threads started and not yet joined: those serving and those
  // that have ended since the listener last reaped them.
  std::size_t ThreadCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when Activate failed because another socket holds the address.
bool IsPortTaken(const std::error_code& bind_error);

}  // namespace quorvel::commands
