#include "commands/tcp_server.h"

#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "commands/command_error.h"
#include "commands/connection_loop.h"
#include "commands/open_files.h"
#include "commands/socket_connection.h"
#include "common/ansi_text.h"

namespace quorvel::commands {
namespace {

using asio::ip::tcp;

// After a failed accept the listener waits this long before the next one, so
// a persistent failure cannot spin a core.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
// While out of files an accept fails before it looks for a waiting
// connection, so the listener cannot wait for one to arrive; it looks this
// often instead, and a new client is closed within this time.
constexpr auto kOutOfFilesRetryDelay = std::chrono::milliseconds(10);
// A client that closes and connects again at once can arrive before its
// close has reached the connection it leaves (seen under Wine, where another
// process serves the sockets): a full server gives that close this long,
// looking every kReconnectLook, before it refuses. A second client while the
// first is really open is closed after it.
constexpr auto kReconnectGrace = std::chrono::milliseconds(100);
constexpr auto kReconnectLook = std::chrono::milliseconds(5);

// An accept that failed because the process or the system is out of
// descriptors. asio reports system errors in a category of its own.
bool IsOutOfFiles(const asio::error_code& error) {
  if (error == asio::error::no_descriptors) return true;
#ifndef _WIN32
  if (error.category() == asio::error::get_system_category() && error.value() == ENFILE) return true;
#endif
  return false;
}

struct Worker {
  std::thread thread;
  std::shared_ptr<SocketConnection> connection;
  bool finished = false;  // under workers_mutex
};

}  // namespace

struct TcpServer::Impl {
  Impl(std::string address, std::size_t max_connections, TcpServerEvents events, TcpServerLimits limits)
      : address(std::move(address)), max_connections(max_connections), events(std::move(events)), limits(limits) {}

  void Activate(std::uint16_t port);
  void Deactivate();

  void AcceptNext();
  void OnAccept(const asio::error_code& ec, tcp::socket socket);
  void ReportListenError(std::u16string_view message);
  void RetryAcceptLater(std::chrono::milliseconds delay = kAcceptRetryDelay);
  void RefuseWhileOutOfFiles(const asio::error_code& ec);
  bool Admit(const std::shared_ptr<SocketConnection>& connection);
  bool AdmitWithinGrace(const std::shared_ptr<SocketConnection>& connection);
  void StartWorker(const std::shared_ptr<SocketConnection>& connection);
  void ReapFinishedWorkers();

  void Serve(const std::shared_ptr<SocketConnection>& connection);

  const std::string address;
  const std::size_t max_connections;
  const TcpServerEvents events;
  const TcpServerLimits limits;

  std::atomic<bool> active{false};
  std::atomic<std::uint16_t> port{0};

  // The accepted sockets live here. Nothing runs it: each connection's thread
  // uses its socket synchronously, so the whole server shares this one
  // context's few descriptors instead of holding a reactor per connection.
  asio::io_context connections_io;

  mutable std::mutex contexts_mutex;  // the list's lock
  std::list<std::shared_ptr<SocketConnection>> contexts;

  std::mutex workers_mutex;
  std::list<Worker> workers;

  // Listener state: touched by the listener thread while it runs, and by the
  // owning thread only before it starts and after it has been joined.
  asio::io_context listener_io{1};
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> retry_timer;
  std::optional<SpareDescriptor> spare;
  bool out_of_files = false;
  std::size_t refused_out_of_files = 0;
  std::thread listener;
};

void TcpServer::Impl::Activate(std::uint16_t wanted_port) {
  if (active) return;
  RaiseOpenFileLimit();
  const tcp::endpoint endpoint(asio::ip::make_address_v4(address), wanted_port);
  tcp::acceptor bound(listener_io);
  bound.open(endpoint.protocol());
#ifndef _WIN32
  // On POSIX this only lets a restart reuse a port whose old connections
  // linger in TIME_WAIT; on Windows the same option would let two servers
  // share a port, so it stays off there.
  bound.set_option(tcp::acceptor::reuse_address(true));
#endif
  bound.bind(endpoint);
  bound.listen();
  bound.non_blocking(true);  // so that refusing while out of files never blocks
  port = bound.local_endpoint().port();

  acceptor.emplace(std::move(bound));
  retry_timer.emplace(listener_io);
  spare.emplace();
  out_of_files = false;
  listener_io.restart();
  active = true;
  AcceptNext();
  try {
    listener = std::thread([this] { listener_io.run(); });
  } catch (...) {
    active = false;
    acceptor.reset();
    listener_io.restart();
    listener_io.poll();
    retry_timer.reset();
    spare.reset();
    throw;
  }
}

void TcpServer::Impl::Deactivate() {
  if (!active) return;
  // A pass that starts from here on disconnects instead of reading.
  active = false;

  listener_io.stop();
  if (listener.joinable()) listener.join();
  acceptor.reset();
  retry_timer.reset();
  // Let the cancelled accept and timer complete (they see the server
  // inactive) before their objects go away.
  listener_io.restart();
  listener_io.poll();
  spare.reset();

  // Drops unread input and unsent output, and wakes every connection's
  // thread, listed or not (a connection the listener dropped from the list
  // because its peer had gone may still be ending).
  std::list<Worker> ending;
  {
    std::lock_guard lock(workers_mutex);
    for (auto& worker : workers) worker.connection->ShutDownForStop();
    ending.swap(workers);
  }
  for (auto& worker : ending) worker.thread.join();
}

void TcpServer::Impl::AcceptNext() {
  acceptor->async_accept(connections_io,
                         [this](const asio::error_code& ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void TcpServer::Impl::ReportListenError(std::u16string_view message) {
  try {
    if (events.listen_exception) events.listen_exception(message);
  } catch (...) {
    // Nowhere left to report it; the listener carries on.
  }
}

void TcpServer::Impl::RetryAcceptLater(std::chrono::milliseconds delay) {
  retry_timer->expires_after(delay);
  retry_timer->async_wait([this](const asio::error_code& ec) {
    if (!ec && active) AcceptNext();
  });
}

void TcpServer::Impl::RefuseWhileOutOfFiles(const asio::error_code& ec) {
  if (!out_of_files) {
    out_of_files = true;
    refused_out_of_files = 0;
    ReportListenError(FromUtf8(ec.message()) + u": new connections are closed at once");
  }
  const auto refusal = spare->RefuseWaiting(static_cast<long long>(acceptor->native_handle()));
  refused_out_of_files += refusal.closed;
  // Descriptors free again, or more may be waiting: accept at once (the
  // state ends with the next accept that succeeds).
  if (refusal.files_free || refusal.closed > 0) {
    AcceptNext();
  } else {
    RetryAcceptLater(kOutOfFilesRetryDelay);
  }
}

bool TcpServer::Impl::Admit(const std::shared_ptr<SocketConnection>& connection) {
  std::lock_guard lock(contexts_mutex);
  if (max_connections != 0 && contexts.size() >= max_connections) {
    // A listed connection whose peer has already closed is ending: it does
    // not hold its slot against a client that reconnects at once.
    contexts.remove_if([](const std::shared_ptr<SocketConnection>& listed) { return listed->PeerHasClosed(); });
  }
  if (max_connections != 0 && contexts.size() >= max_connections) return false;
  contexts.push_back(connection);
  return true;
}

bool TcpServer::Impl::AdmitWithinGrace(const std::shared_ptr<SocketConnection>& connection) {
  if (Admit(connection)) return true;
  const auto until = std::chrono::steady_clock::now() + kReconnectGrace;
  while (active && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kReconnectLook);
    if (Admit(connection)) return true;
  }
  return false;
}

void TcpServer::Impl::OnAccept(const asio::error_code& ec, tcp::socket socket) {
  if (!active || ec == asio::error::operation_aborted) return;
  if (ec) {
    if (IsOutOfFiles(ec)) {
      RefuseWhileOutOfFiles(ec);
    } else {
      ReportListenError(FromUtf8(ec.message()));
      RetryAcceptLater();
    }
    return;
  }
  if (out_of_files) {
    out_of_files = false;
    ReportListenError(u"open files available again: " + FromUtf8(std::to_string(refused_out_of_files)) +
                      u" connections were closed at once");
  }

  std::shared_ptr<SocketConnection> connection;
  try {
    connection = std::make_shared<SocketConnection>(std::move(socket));
  } catch (const std::exception& e) {
    ReportListenError(ErrorMessage(e));
    RetryAcceptLater();
    return;
  }
  if (!AdmitWithinGrace(connection)) {
    connection->Close();  // beyond the limit: no event
  } else {
    try {
      StartWorker(connection);
    } catch (const std::exception& e) {
      {
        std::lock_guard lock(contexts_mutex);
        contexts.remove(connection);
      }
      connection->Close();
      ReportListenError(ErrorMessage(e));
      RetryAcceptLater();
      return;
    }
  }
  ReapFinishedWorkers();
  AcceptNext();
}

void TcpServer::Impl::StartWorker(const std::shared_ptr<SocketConnection>& connection) {
  std::lock_guard lock(workers_mutex);
  auto worker = workers.emplace(workers.end());
  worker->connection = connection;
  try {
    worker->thread = std::thread([this, connection, worker] {
      Serve(connection);
      std::lock_guard done(workers_mutex);
      worker->finished = true;
    });
  } catch (...) {
    workers.erase(worker);
    throw;
  }
}

void TcpServer::Impl::ReapFinishedWorkers() {
  std::list<Worker> finished;
  {
    std::lock_guard lock(workers_mutex);
    for (auto it = workers.begin(); it != workers.end();) {
      auto next = std::next(it);
      if (it->finished) finished.splice(finished.end(), workers, it);
      it = next;
    }
  }
  for (auto& worker : finished) worker.thread.join();
}

void TcpServer::Impl::Serve(const std::shared_ptr<SocketConnection>& connection) {
  ConnectionEnd end;
  try {
    if (events.connect) events.connect();
    SocketStream stream(*connection, active);
    end = ServeConnection(stream, events, limits);
  } catch (const std::exception& e) {
    // An event handler threw; the connection ends like after a failed pass.
    end = {true, ErrorMessage(e)};
  }
  // Out of the list before the socket closes: a client that sees the close
  // and connects again at once finds the slot free.
  {
    std::lock_guard lock(contexts_mutex);
    contexts.remove(connection);
  }
  connection->Close();

  // A throwing handler must not take the process down with this thread.
  try {
    if (events.disconnect) events.disconnect();
    if (end.failed && events.exception) events.exception(end.error);
  } catch (...) {
  }
}

TcpServer::TcpServer(std::string address, std::size_t max_connections, TcpServerEvents events, TcpServerLimits limits)
    : impl_(std::make_unique<Impl>(std::move(address), max_connections, std::move(events), limits)) {}

TcpServer::~TcpServer() {
  try {
    impl_->Deactivate();
  } catch (...) {
    // A destructor cannot report it; the threads have been joined or the
    // process is going down.
  }
}

void TcpServer::Activate(std::uint16_t port) { impl_->Activate(port); }
void TcpServer::Deactivate() { impl_->Deactivate(); }
bool TcpServer::Active() const { return impl_->active; }

std::size_t TcpServer::ConnectionCount() const {
  std::lock_guard lock(impl_->contexts_mutex);
  return impl_->contexts.size();
}

std::uint16_t TcpServer::Port() const { return impl_->port; }

bool IsPortTaken(const std::error_code& bind_error) {
#ifdef _WIN32
  // Windows answers "access denied" for a port another program holds for
  // its exclusive use, and for ports the system has reserved.
  if (bind_error == asio::error::access_denied) return true;
#endif
  return bind_error == asio::error::address_in_use;
}

}  // namespace quorvel::commands
