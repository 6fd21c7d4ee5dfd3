#pragma once
// Sockets that stay this process's own. Every socket is close-on-exec (on
// Windows, not inheritable) from the call that creates it: the web engine
// starts helper processes at any time, and a listener or a connection that
// one of them inherited would outlive the launcher's own close (the port
// would go on listening, a client would hang instead of being refused).
//
// asio creates its sockets without that flag and gives no way to ask for it,
// so the sockets are created here and handed to asio.
#include <asio.hpp>
#include <functional>

namespace quorvel::commands {

// A listening socket on `endpoint`, non-blocking. Bound for this process
// alone: on Windows with SO_EXCLUSIVEADDRUSE, so that no other program can
// bind the same port beside it; on POSIX with SO_REUSEADDR only (a restart
// may reuse a port whose old connections linger in TIME_WAIT; nothing else
// can share it, as SO_REUSEPORT would allow). Throws std::system_error with
// the failing call's error (a bind error keeps its own code).
asio::ip::tcp::acceptor OpenListener(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint);

// Accepts one connection on `listener` (made by OpenListener, so
// non-blocking) as a socket of `peer_io`, and calls `handler` with it on
// the listener's context; with the error instead when the accept fails.
// Never calls `handler` from inside this call.
//
// On POSIX the socket is close-on-exec from its creation (accept4). On
// Windows asio creates the socket a connection is accepted into (it takes
// no socket of ours for that) and it is made non-inheritable as soon as the
// accept hands it over; until then only a process started with inherited
// handles could take it, and the launcher starts none on Windows.
using AcceptHandler = std::function<void(const asio::error_code& error, asio::ip::tcp::socket socket)>;
void AsyncAccept(asio::ip::tcp::acceptor& listener, asio::io_context& peer_io, AcceptHandler handler);

// An unconnected client socket of `io`.
asio::ip::tcp::socket OpenClientSocket(asio::io_context& io, const asio::ip::tcp& protocol);

}  // namespace quorvel::commands
