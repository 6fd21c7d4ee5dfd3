#include "commands/socket_open.h"

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quorvel::commands {
namespace {

using asio::ip::tcp;
#ifdef _WIN32
using Handle = SOCKET;
#else
using Handle = int;
#endif

asio::error_code LastSocketError() {
#ifdef _WIN32
  return {::WSAGetLastError(), asio::error::get_system_category()};
#else
  return {errno, asio::error::get_system_category()};
#endif
}

void CloseSocket(Handle handle) {
#ifdef _WIN32
  ::closesocket(handle);
#else
  ::close(handle);
#endif
}

#ifdef _WIN32
// For a socket made without WSA_FLAG_NO_HANDLE_INHERIT: the one asio
// accepts into, or any on a system without the flag.
void KeepFromChildren(Handle handle) {
  ::SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
}
#endif

// A new TCP socket that no child process inherits.
Handle NewSocket(const tcp& protocol, asio::error_code& error) {
#ifdef _WIN32
  // Overlapped, as asio's own sockets are, for its completion port.
  SOCKET handle = ::WSASocketW(protocol.family(), SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                               WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (handle == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL) {
    // Windows 7 without its update for the flag: clear inheritance at once.
    handle = ::WSASocketW(protocol.family(), SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (handle != INVALID_SOCKET) KeepFromChildren(handle);
  }
  if (handle == INVALID_SOCKET) error = LastSocketError();
  return handle;
#else
  const int handle = ::socket(protocol.family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (handle < 0) error = LastSocketError();
  return handle;
#endif
}

template <typename Socket>
void Adopt(Socket& socket, const tcp& protocol, Handle handle, asio::error_code& error) {
  socket.assign(protocol, handle, error);
  if (error) CloseSocket(handle);
}

}  // namespace

tcp::acceptor OpenListener(asio::io_context& io, const tcp::endpoint& endpoint) {
  asio::error_code error;
  const Handle handle = NewSocket(endpoint.protocol(), error);
  if (error) throw asio::system_error(error, "socket");
  tcp::acceptor listener(io);
  Adopt(listener, endpoint.protocol(), handle, error);
  if (error) throw asio::system_error(error, "assign");
#ifdef _WIN32
  // Windows lets a second socket bind a port that is in use unless the first
  // holds it exclusively.
  const BOOL on = TRUE;
  if (::setsockopt(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0)
    throw asio::system_error(LastSocketError(), "setsockopt");
#else
  // On POSIX this only lets a restart reuse a port whose old connections
  // linger in TIME_WAIT; on Windows the same option would let two servers
  // share a port.
  listener.set_option(tcp::acceptor::reuse_address(true));
#endif
  listener.bind(endpoint);
  listener.listen();
  listener.non_blocking(true);
  return listener;
}

#ifdef _WIN32

void AsyncAccept(tcp::acceptor& listener, asio::io_context& peer_io, AcceptHandler handler) {
  listener.async_accept(peer_io, [handler = std::move(handler)](const asio::error_code& error, tcp::socket socket) {
    if (!error) KeepFromChildren(static_cast<SOCKET>(socket.native_handle()));
    handler(error, std::move(socket));
  });
}

#else

namespace {

// One waiting connection, or would_block when none waits.
tcp::socket AcceptWaiting(tcp::acceptor& listener, asio::io_context& peer_io, asio::error_code& error) {
  tcp::socket socket(peer_io);
  const int handle = ::accept4(listener.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
  if (handle < 0) {
    error = errno == EAGAIN || errno == EWOULDBLOCK ? asio::error::would_block : LastSocketError();
    return socket;
  }
  error.clear();
  Adopt(socket, listener.local_endpoint().protocol(), handle, error);
  return socket;
}

}  // namespace

void AsyncAccept(tcp::acceptor& listener, asio::io_context& peer_io, AcceptHandler handler) {
  // A client that waits already is taken at once: a wait for the socket to
  // become readable may end only with the next client's arrival.
  asio::error_code error;
  tcp::socket socket = AcceptWaiting(listener, peer_io, error);
  if (error != asio::error::would_block) {
    asio::post(listener.get_executor(), [handler = std::move(handler), error, socket = std::move(socket)]() mutable {
      handler(error, std::move(socket));
    });
    return;
  }
  listener.async_wait(tcp::acceptor::wait_read,
                      [&listener, &peer_io, handler = std::move(handler)](const asio::error_code& waited) mutable {
                        if (waited) {
                          handler(waited, tcp::socket(peer_io));
                        } else {
                          AsyncAccept(listener, peer_io, std::move(handler));
                        }
                      });
}

#endif

tcp::socket OpenClientSocket(asio::io_context& io, const tcp& protocol) {
  asio::error_code error;
  const Handle handle = NewSocket(protocol, error);
  if (error) throw asio::system_error(error, "socket");
  tcp::socket socket(io);
  Adopt(socket, protocol, handle, error);
  if (error) throw asio::system_error(error, "assign");
  return socket;
}

}  // namespace quorvel::commands
