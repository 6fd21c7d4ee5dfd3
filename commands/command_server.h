#pragma once
// The entry window's and the game window's local command servers on
// 127.0.0.1: the protocol of command_message.h on the TCP server component,
// with the start, stop and event lines the windows rely on.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/command_types.h"

namespace quorvel::commands {

// Process-wide ports. A failed bind raises the port by one; the port that
// binds stays for the rest of the process.
extern std::uint16_t EntryServerPort;  // 3581 at start
extern std::uint16_t GameServerPort;   // 10803 at start

// Connections the entry server serves at once; a client beyond them is
// closed at once (the game server serves one). A page opens a handful (a
// policy request and a command socket per movie, a few movies), some left
// open for the page's life. The bound leaves room for pages that open one
// per command and never close them, and keeps a flood of local clients from
// taking the process's address space and descriptors: each connection holds
// a thread.
inline constexpr std::size_t kEntryConnectionLimit = 256;

class TcpServer;

struct CommandServerOptions {
  // For tests; the windows keep the loopback address.
  std::string bind_address = "127.0.0.1";
  // A reply the peer takes no byte of for this long ends the connection.
  std::chrono::milliseconds write_stall_limit{30000};
};

class CommandServer {
 public:
  // `port` is EntryServerPort or GameServerPort and is updated by Start.
  CommandServer(ServerRole role, std::uint16_t& port, CommandServerEvents events, CommandServerOptions options = {});
  ~CommandServer();  // stops
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  // StartCommandServer. No-op while active. Otherwise tries `port`, and
  // while that port is taken the next one, and so on, for one pass over all
  // 65,536 ports at most; returns once active. Any other failure, or no port
  // free at all, leaves the server inactive and `port` where it failed,
  // after one listen-exception line ("TCPServer侦听异常："); the next Start
  // tries again.
  void Start();
  // StopCommandServer. No-op while inactive. Closes every connection and
  // returns when the server is inactive and every connection thread has
  // ended. Errors are thrown as std::exception. Start and Stop are called
  // from one thread (the UI thread), never from a callback.
  void Stop();

  bool Active() const;
  std::size_t ConnectionCount() const;  // under the list's lock
  std::uint16_t Port() const;           // the bound port while active

 private:
  void WriteLine(std::u16string_view label, std::u16string_view rest) const;

  const ServerRole role_;
  std::uint16_t& port_;
  const CommandServerEvents events_;
  std::unique_ptr<TcpServer> tcp_;
};

}  // namespace quorvel::commands
