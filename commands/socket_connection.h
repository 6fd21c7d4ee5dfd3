#pragma once
// An accepted socket as the server's threads share it, and the stream its
// own thread serves it through.
//
// Only the connection's thread reads, writes and closes the socket. Other
// threads touch it only through the native handle, under the connection's
// lock and while it is open: the stop shuts it down, which wakes a thread
// blocked on it, and the listener looks whether its peer has gone.
#include <asio.hpp>
#include <atomic>
#include <mutex>

#include "commands/connection_stream.h"

namespace quorvel::commands {

class SocketConnection {
 public:
  explicit SocketConnection(asio::ip::tcp::socket socket);

  // Any thread.
  void ShutDownForStop();
  bool Stopping() const { return stopping_; }
  bool PeerHasClosed();

  // The connection's thread.
  asio::ip::tcp::socket& Socket() { return socket_; }
  asio::ip::tcp::socket::native_handle_type Handle() const { return handle_; }
  void Close();

 private:
  asio::ip::tcp::socket socket_;
  const asio::ip::tcp::socket::native_handle_type handle_;
  std::mutex mutex_;  // guards open_ against the other threads' use of handle_
  bool open_ = true;
  std::atomic<bool> stopping_{false};
};

class SocketStream : public ConnectionStream {
 public:
  // `server_active` goes down when a stop begins, before the stop reaches
  // this connection.
  SocketStream(SocketConnection& connection, const std::atomic<bool>& server_active);

  void WaitReadable() override;
  std::size_t Waiting() override;
  ReadResult Read(char* data, std::size_t size) override;
  WriteResult Write(std::string_view bytes, std::chrono::milliseconds stall_limit) override;
  bool Stopping() const override;

 private:
  SocketConnection& connection_;
  const std::atomic<bool>& server_active_;
};

}  // namespace quorvel::commands
