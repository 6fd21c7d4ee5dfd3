#include "commands/tcp_server.h"

#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "commands/command_error.h"
#include "commands/connection_loop.h"
#include "commands/open_files.h"
#include "commands/sized_thread.h"
#include "commands/socket_connection.h"
#include "commands/socket_open.h"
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
// A client held for a slot (the reconnect grace) looks for one this often.
constexpr auto kReconnectLook = std::chrono::milliseconds(5);
// At most this many clients are held at once; beyond them a client that
// finds the server full is closed at once, so a burst of them costs no more.
constexpr std::size_t kMaxHeld = 16;

// An accept that failed because the process or the system is out of
// descriptors. asio reports system errors in a category of its own.
bool IsOutOfFiles(const asio::error_code& error) {
  if (error == asio::error::no_descriptors) return true;
#ifndef _WIN32
  if (error.category() == asio::error::get_system_category() && error.value() == ENFILE) return true;
#endif
  return false;
}

// An accept that failed for this one client (it reset before it was taken):
// the next one may be waiting.
bool IsClientGone(const asio::error_code& error) {
  if (error == asio::error::connection_aborted || error == asio::error::connection_reset ||
      error == asio::error::interrupted)
    return true;
#ifndef _WIN32
  if (error.category() == asio::error::get_system_category() && error.value() == EPROTO) return true;
#endif
  return false;
}

struct Worker {
  SizedThread thread;
  std::shared_ptr<SocketConnection> connection;
  bool finished = false;  // under workers_mutex
};

// A client that found the server full, held for a slot until `until`.
struct HeldClient {
  std::shared_ptr<SocketConnection> connection;
  std::chrono::steady_clock::time_point until;
};

}  // namespace

struct TcpServer::Impl {
  Impl(std::string address, std::size_t max_connections, TcpServerEvents events, TcpServerLimits limits)
      : address(std::move(address)), max_connections(max_connections), events(std::move(events)), limits(limits) {}

  void Activate(std::uint16_t port);
  void Deactivate();

  void AcceptNext();
  void OnAccept(const asio::error_code& ec, tcp::socket socket);
  bool Take(tcp::socket socket);
  void ReportListenError(std::u16string_view message);
  void RetryAcceptLater(std::chrono::milliseconds delay = kAcceptRetryDelay);
  bool RefuseWhileOutOfFiles(const asio::error_code& ec);
  bool Admit(const std::shared_ptr<SocketConnection>& connection);
  bool Serve(const std::shared_ptr<SocketConnection>& connection);
  void Hold(const std::shared_ptr<SocketConnection>& connection);
  void AdmitHeld();
  void StartWorker(const std::shared_ptr<SocketConnection>& connection);
  void ReapFinishedWorkers();

  void RunConnection(const std::shared_ptr<SocketConnection>& connection);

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

  mutable std::mutex workers_mutex;
  std::list<Worker> workers;

  // Listener state: touched by the listener thread while it runs, and by the
  // owning thread only before it starts and after it has been joined.
  asio::io_context listener_io{1};
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> retry_timer;
  std::optional<asio::steady_timer> held_timer;
  std::deque<HeldClient> held;  // oldest first
  std::optional<SpareDescriptor> spare;
  bool out_of_files = false;
  std::size_t refused_out_of_files = 0;
  std::thread listener;
};

void TcpServer::Impl::Activate(std::uint16_t wanted_port) {
  if (active) return;
  RaiseOpenFileLimit();
  // The accepted sockets' context opens its descriptors with its first
  // socket: here, not at an accept that may come while out of files.
  { tcp::socket first(connections_io); }
  // Non-blocking, so that refusing while out of files never blocks.
  tcp::acceptor bound = OpenListener(listener_io, {asio::ip::make_address_v4(address), wanted_port});
  port = bound.local_endpoint().port();

  acceptor.emplace(std::move(bound));
  retry_timer.emplace(listener_io);
  held_timer.emplace(listener_io);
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
    held_timer.reset();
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
  held_timer.reset();
  // Let the cancelled wait and timers complete (they see the server
  // inactive) before their objects go away.
  listener_io.restart();
  listener_io.poll();
  spare.reset();
  for (auto& client : held) client.connection->Close();  // never served: no event
  held.clear();

  // Drops unread input and unsent output, and wakes every connection's
  // thread, listed or not (a connection the listener dropped from the list
  // because its peer had gone may still be ending).
  std::list<Worker> ending;
  {
    std::lock_guard lock(workers_mutex);
    for (auto& worker : workers) worker.connection->ShutDownForStop();
    ending.swap(workers);
  }
  for (auto& worker : ending) worker.thread.Join();
}

void TcpServer::Impl::AcceptNext() {
  AsyncAccept(*acceptor, connections_io,
              [this](const asio::error_code& ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void TcpServer::Impl::OnAccept(const asio::error_code& ec, tcp::socket socket) {
  if (!active || ec == asio::error::operation_aborted) return;
  if (ec) {
    if (IsClientGone(ec)) {
      AcceptNext();
    } else if (IsOutOfFiles(ec)) {
      if (RefuseWhileOutOfFiles(ec)) AcceptNext();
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
  const bool taken = Take(std::move(socket));
  ReapFinishedWorkers();
  if (taken) {
    AcceptNext();
  } else {
    RetryAcceptLater();
  }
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

bool TcpServer::Impl::RefuseWhileOutOfFiles(const asio::error_code& ec) {
  if (!out_of_files) {
    out_of_files = true;
    refused_out_of_files = 0;
    ReportListenError(FromUtf8(ec.message()) + u": new connections are closed at once");
  }
  const auto refusal = spare->RefuseWaiting(static_cast<long long>(acceptor->native_handle()));
  refused_out_of_files += refusal.closed;
  // Descriptors free again, or more may be waiting: accept at once (the
  // state ends with the next accept that succeeds).
  if (refusal.files_free || refusal.closed > 0) return true;
  RetryAcceptLater(kOutOfFilesRetryDelay);
  return false;
}

bool TcpServer::Impl::Admit(const std::shared_ptr<SocketConnection>& connection) {
  std::lock_guard lock(contexts_mutex);
  if (max_connections != 0 && contexts.size() >= max_connections && limits.reconnect_grace.count() > 0) {
    // A listed connection whose peer has already closed is ending: it does
    // not hold its slot against a client that reconnects at once. (Looking
    // costs a call per listed connection: a server without the grace, whose
    // limit is far above what its clients use, refuses without it.)
    contexts.remove_if([](const std::shared_ptr<SocketConnection>& listed) { return listed->PeerHasClosed(); });
  }
  if (max_connections != 0 && contexts.size() >= max_connections) return false;
  contexts.push_back(connection);
  return true;
}

// False when the listener should pause before its next accept.
bool TcpServer::Impl::Take(tcp::socket socket) {
  std::shared_ptr<SocketConnection> connection;
  try {
    connection = std::make_shared<SocketConnection>(std::move(socket));
  } catch (const std::exception& e) {
    ReportListenError(ErrorMessage(e));
    return false;
  }
  // Clients held for a slot come first.
  if (!held.empty()) {
    Hold(connection);
    AdmitHeld();
    return true;
  }
  if (Admit(connection)) return Serve(connection);
  Hold(connection);
  return true;
}

// Starts the thread of an admitted connection.
bool TcpServer::Impl::Serve(const std::shared_ptr<SocketConnection>& connection) {
  try {
    StartWorker(connection);
    return true;
  } catch (const std::exception& e) {
    {
      std::lock_guard lock(contexts_mutex);
      contexts.remove(connection);
    }
    connection->Close();
    ReportListenError(ErrorMessage(e));
    return false;
  }
}

// A client beyond the limit: held for a slot within the grace, or closed at
// once with no event.
void TcpServer::Impl::Hold(const std::shared_ptr<SocketConnection>& connection) {
  if (limits.reconnect_grace.count() <= 0 || held.size() >= kMaxHeld) {
    connection->Close();
    return;
  }
  held.push_back({connection, std::chrono::steady_clock::now() + limits.reconnect_grace});
  if (held.size() == 1) {
    held_timer->expires_after(kReconnectLook);
    held_timer->async_wait([this](const asio::error_code& ec) {
      if (!ec && active) AdmitHeld();
    });
  }
}

// Admits held clients in their order while slots are free, and closes those
// whose grace has run out.
void TcpServer::Impl::AdmitHeld() {
  const auto now = std::chrono::steady_clock::now();
  while (!held.empty()) {
    const auto client = held.front();
    if (Admit(client.connection)) {
      held.pop_front();
      if (!Serve(client.connection)) break;
    } else if (client.until <= now) {
      held.pop_front();
      client.connection->Close();
    } else {
      break;
    }
  }
  // Later clients may have run out too while the oldest still waits.
  for (auto it = held.begin(); it != held.end();) {
    if (it->until <= now) {
      it->connection->Close();
      it = held.erase(it);
    } else {
      ++it;
    }
  }
  if (held.empty()) return;
  held_timer->expires_after(kReconnectLook);
  held_timer->async_wait([this](const asio::error_code& ec) {
    if (!ec && active) AdmitHeld();
  });
}

void TcpServer::Impl::StartWorker(const std::shared_ptr<SocketConnection>& connection) {
  std::lock_guard lock(workers_mutex);
  auto worker = workers.emplace(workers.end());
  worker->connection = connection;
  try {
    worker->thread = SizedThread(limits.thread_stack_bytes, [this, connection, worker] {
      RunConnection(connection);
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
  for (auto& worker : finished) worker.thread.Join();
}

void TcpServer::Impl::RunConnection(const std::shared_ptr<SocketConnection>& connection) {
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

std::size_t TcpServer::ThreadCount() const {
  std::lock_guard lock(impl_->workers_mutex);
  return impl_->workers.size();
}

bool IsPortTaken(const std::error_code& bind_error) {
#ifdef _WIN32
  // Windows answers "access denied" for a port another program holds for
  // its exclusive use, and for ports the system has reserved.
  if (bind_error == asio::error::access_denied) return true;
#endif
  return bind_error == asio::error::address_in_use;
}

}  // namespace quorvel::commands
