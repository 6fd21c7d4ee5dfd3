#include "commands/socket_connection.h"

#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

namespace quorvel::commands {
namespace {

using Handle = asio::ip::tcp::socket::native_handle_type;
using Clock = std::chrono::steady_clock;

enum class Readiness { Ready, TimedOut };

#ifdef _WIN32
// A stop's shutdown is not sure to wake a select on Windows, so a wait
// there looks at the stop flag this often.
constexpr int kStopCheckMs = 250;
#endif

// Waits until `handle` can be read (or written), at most `timeout_ms`
// (negative: no limit). Errors and hang-ups count as ready: the next read or
// write reports them.
Readiness WaitForSocket(Handle handle, bool for_writing, int timeout_ms) {
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(handle, &set);
  fd_set errors = set;
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const int ready = ::select(0, for_writing ? nullptr : &set, for_writing ? &set : nullptr, &errors,
                             timeout_ms < 0 ? nullptr : &limit);
  return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
#else
  pollfd entry{handle, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeout_ms);
    if (ready > 0) return Readiness::Ready;
    if (ready == 0) return Readiness::TimedOut;
    if (errno != EINTR) return Readiness::Ready;
  }
#endif
}

// Milliseconds left until `deadline`, for a wait.
int MillisecondsUntil(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

}  // namespace

SocketConnection::SocketConnection(asio::ip::tcp::socket socket)
    : socket_(std::move(socket)), handle_(socket_.native_handle()) {}

void SocketConnection::ShutDownForStop() {
  stopping_ = true;
  std::lock_guard lock(mutex_);
#ifdef _WIN32
  if (open_) ::shutdown(handle_, SD_BOTH);
#else
  if (open_) ::shutdown(handle_, SHUT_RDWR);
#endif
}

bool SocketConnection::PeerHasClosed() {
  std::lock_guard lock(mutex_);
  if (!open_) return true;
#if defined(POLLRDHUP)
  // The peer's close is seen even with bytes still unread before it.
  pollfd entry{handle_, POLLRDHUP, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
#else
  if (WaitForSocket(handle_, false, 0) != Readiness::Ready) return false;
  char byte;
#ifdef _WIN32
  const int got = ::recv(handle_, &byte, 1, MSG_PEEK);
  return got == 0 || (got == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK);
#else
  const auto got = ::recv(handle_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
#endif
#endif
}

void SocketConnection::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  asio::error_code ignored;
  socket_.close(ignored);
}

SocketStream::SocketStream(SocketConnection& connection, const std::atomic<bool>& server_active)
    : connection_(connection), server_active_(server_active) {
  connection_.Socket().non_blocking(true);
}

bool SocketStream::Stopping() const { return connection_.Stopping() || !server_active_; }

void SocketStream::WaitReadable() {
#ifdef _WIN32
  while (!Stopping() && WaitForSocket(connection_.Handle(), false, kStopCheckMs) == Readiness::TimedOut) {
  }
#else
  WaitForSocket(connection_.Handle(), false, -1);
#endif
}

std::size_t SocketStream::Waiting() {
  asio::error_code error;
  const std::size_t waiting = connection_.Socket().available(error);
  return error ? 0 : waiting;
}

ReadResult SocketStream::Read(char* data, std::size_t size) {
  asio::error_code error;
  const std::size_t got = connection_.Socket().read_some(asio::buffer(data, size), error);
  if (!error) return {ReadStatus::Read, got};
  if (error == asio::error::would_block || error == asio::error::try_again || error == asio::error::interrupted)
    return {ReadStatus::NothingYet, 0};
  if (error == asio::error::eof) return {ReadStatus::PeerClosed, 0};
  return {ReadStatus::Failed, 0};
}

WriteResult SocketStream::Write(std::string_view bytes, std::chrono::milliseconds stall_limit) {
  auto& socket = connection_.Socket();
  auto deadline = Clock::now() + stall_limit;
  while (!bytes.empty()) {
    asio::error_code error;
    const std::size_t sent = socket.write_some(asio::buffer(bytes.data(), bytes.size()), error);
    if (!error) {
      bytes.remove_prefix(sent);
      deadline = Clock::now() + stall_limit;  // progress: the limit starts again
      continue;
    }
    if (error != asio::error::would_block && error != asio::error::try_again && error != asio::error::interrupted)
      return {WriteStatus::Failed, error};
    if (Stopping()) return {WriteStatus::Failed, asio::error::operation_aborted};
    int timeout = MillisecondsUntil(deadline);
#ifdef _WIN32
    timeout = std::min(timeout, kStopCheckMs);
#endif
    if (WaitForSocket(connection_.Handle(), true, timeout) == Readiness::TimedOut && Clock::now() >= deadline)
      return {WriteStatus::Stalled, asio::error::timed_out};
  }
  return {WriteStatus::Written, {}};
}

}  // namespace quorvel::commands
