#pragma once
// The TCP server component the command servers are built on: one binding,
// an active flag, a connection limit, the list of connections with its lock,
// one listener thread and one thread per connection.
//
// A connection thread sleeps until bytes arrive (no polling) and then runs one
// pass with every byte waiting at that moment. Deactivate wakes every
// connection thread at once and returns when all of them have ended.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::commands {

struct PassResult {
  std::string reply;               // written before the next pass
  bool close_after_reply = false;  // the connection ends once the reply is out
};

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
  std::function<PassResult(std::string_view message, bool first_message)> execute;
};

class TcpServer {
 public:
  // max_connections 0: no limit. Beyond the limit a connection is closed at
  // once with no event.
  TcpServer(std::string address, std::size_t max_connections, TcpServerEvents events);
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Binds, listens and starts the listener thread. Throws when the port
  // cannot be bound, leaving the server inactive. No-op while active.
  // Activate and Deactivate are called from one thread (the UI thread).
  void Activate(std::uint16_t port);
  // No-op while inactive.
  void Deactivate();

  bool Active() const;
  std::size_t ConnectionCount() const;  // under the list's lock
  std::uint16_t Port() const;           // the bound port while active

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel::commands
