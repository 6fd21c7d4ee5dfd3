#include "commands/tcp_server.h"

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "commands/command_error.h"
#include "common/ansi_text.h"

namespace quorvel::commands {
namespace {

using asio::ip::tcp;

// After a failed accept (say, out of descriptors) the listener waits this
// long before the next one, so a persistent failure cannot spin a core.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

// Each connection has an I/O context of its own, run only by its thread:
// everything that touches the socket happens on that thread, and another
// thread reaches it only by posting to the context.
struct Connection {
  asio::io_context io{1};
  std::optional<tcp::socket> socket;  // on io; filled by the listener's accept
  std::string reply;  // kept alive while it is written
  bool first_message = true;
  bool failed = false;
  std::u16string error;
};

struct Worker {
  std::thread thread;
  bool finished = false;  // under workers_mutex
};

}  // namespace

struct TcpServer::Impl {
  Impl(std::string address, std::size_t max_connections, TcpServerEvents events)
      : address(std::move(address)), max_connections(max_connections), events(std::move(events)) {}

  void Activate(std::uint16_t port);
  void Deactivate();

  void AcceptNext();
  void OnAccept(const asio::error_code& ec);
  void RetryAcceptLater(std::u16string_view message);
  void StartWorker(const std::shared_ptr<Connection>& connection);
  void ReapFinishedWorkers();

  void Serve(const std::shared_ptr<Connection>& connection);
  void WaitForBytes(Connection* c);
  void OnReadable(Connection* c, const asio::error_code& ec);
  void Fail(Connection* c, std::u16string message);

  const std::string address;
  const std::size_t max_connections;
  const TcpServerEvents events;

  std::atomic<bool> active{false};
  std::atomic<std::uint16_t> port{0};

  mutable std::mutex contexts_mutex;  // the list's lock
  std::list<std::shared_ptr<Connection>> contexts;

  std::mutex workers_mutex;
  std::list<Worker> workers;

  // Listener state: touched by the listener thread while it runs, and by the
  // owning thread only before it starts and after it has been joined.
  asio::io_context listener_io{1};
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> retry_timer;
  std::shared_ptr<Connection> pending;  // the context the next accept fills
  std::thread listener;
};

void TcpServer::Impl::Activate(std::uint16_t wanted_port) {
  if (active) return;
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
  port = bound.local_endpoint().port();

  acceptor.emplace(std::move(bound));
  retry_timer.emplace(listener_io);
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
    pending.reset();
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
  // inactive) before the context they would fill goes away.
  listener_io.restart();
  listener_io.poll();
  pending.reset();

  {
    std::lock_guard lock(contexts_mutex);
    for (const auto& connection : contexts) {
      Connection* c = connection.get();
      // Drops unread input and unsent output, and wakes the thread.
      asio::post(c->io, [c] {
        asio::error_code ignored;
        if (c->socket) c->socket->close(ignored);
      });
    }
  }

  std::list<Worker> ending;
  {
    std::lock_guard lock(workers_mutex);
    ending.swap(workers);
  }
  for (auto& worker : ending) worker.thread.join();
}

void TcpServer::Impl::AcceptNext() {
  try {
    pending = std::make_shared<Connection>();
    pending->socket.emplace(pending->io);
  } catch (const std::exception& e) {
    RetryAcceptLater(ErrorMessage(e));
    return;
  }
  acceptor->async_accept(*pending->socket, [this](const asio::error_code& ec) { OnAccept(ec); });
}

void TcpServer::Impl::RetryAcceptLater(std::u16string_view message) {
  try {
    if (events.listen_exception) events.listen_exception(message);
  } catch (...) {
    // Nowhere left to report it; the listener carries on.
  }
  retry_timer->expires_after(kAcceptRetryDelay);
  retry_timer->async_wait([this](const asio::error_code& ec) {
    if (!ec && active) AcceptNext();
  });
}

void TcpServer::Impl::OnAccept(const asio::error_code& ec) {
  if (!active || ec == asio::error::operation_aborted) return;
  if (ec) {
    RetryAcceptLater(FromUtf8(ec.message()));
    return;
  }
  auto connection = std::move(pending);

  bool admitted;
  {
    std::lock_guard lock(contexts_mutex);
    admitted = max_connections == 0 || contexts.size() < max_connections;
    if (admitted) contexts.push_back(connection);
  }
  if (!admitted) {
    asio::error_code ignored;
    connection->socket->close(ignored);  // beyond the limit: no event
  } else {
    try {
      StartWorker(connection);
    } catch (const std::exception& e) {
      {
        std::lock_guard lock(contexts_mutex);
        contexts.remove(connection);
      }
      RetryAcceptLater(ErrorMessage(e));
      return;
    }
  }
  ReapFinishedWorkers();
  AcceptNext();
}

void TcpServer::Impl::StartWorker(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(workers_mutex);
  auto worker = workers.emplace(workers.end());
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

void TcpServer::Impl::Serve(const std::shared_ptr<Connection>& connection) {
  Connection* c = connection.get();
  try {
    if (events.connect) events.connect();
    c->socket->non_blocking(true);
    WaitForBytes(c);
    c->io.run();
  } catch (const std::exception& e) {
    // An event handler threw; the connection ends like after a failed pass.
    c->failed = true;
    c->error = ErrorMessage(e);
  }
  asio::error_code ignored;
  c->socket->close(ignored);

  // A throwing handler must not take the process down with this thread.
  try {
    if (events.disconnect) events.disconnect();
    if (c->failed && events.exception) events.exception(c->error);
  } catch (...) {
  }
  std::lock_guard lock(contexts_mutex);
  contexts.remove(connection);
}

void TcpServer::Impl::WaitForBytes(Connection* c) {
  c->socket->async_wait(tcp::socket::wait_read, [this, c](const asio::error_code& ec) { OnReadable(c, ec); });
}

void TcpServer::Impl::Fail(Connection* c, std::u16string message) {
  c->failed = true;
  c->error = std::move(message);
  asio::error_code ignored;
  c->socket->close(ignored);
}

void TcpServer::Impl::OnReadable(Connection* c, const asio::error_code& ec) {
  // Closed by a stop, or the socket failed: the connection ends. Returning
  // without new work lets the thread's run() return.
  if (ec || !active) return;

  tcp::socket& socket = *c->socket;
  asio::error_code read_error;
  const std::size_t waiting = socket.available(read_error);
  if (read_error) return;

  std::string message;
  if (waiting == 0) {
    // Readable with nothing waiting: the peer closed (or reset), unless
    // bytes came in just now.
    char probe[4096];
    const std::size_t got = socket.read_some(asio::buffer(probe), read_error);
    if (read_error == asio::error::would_block) {
      WaitForBytes(c);
      return;
    }
    if (read_error) return;
    message.assign(probe, got);
  } else {
    message.resize(waiting);
    std::size_t got = 0;
    while (got < waiting) {
      got += socket.read_some(asio::buffer(message.data() + got, waiting - got), read_error);
      if (read_error) break;
    }
    if (read_error && read_error != asio::error::would_block) return;
    message.resize(got);
  }

  PassResult result;
  try {
    result = events.execute(message, std::exchange(c->first_message, false));
  } catch (const std::exception& e) {
    Fail(c, ErrorMessage(e));
    return;
  }

  if (result.reply.empty()) {
    if (result.close_after_reply) return;
    WaitForBytes(c);
    return;
  }
  c->reply = std::move(result.reply);
  asio::async_write(socket, asio::buffer(c->reply),
                    [this, c, close = result.close_after_reply](const asio::error_code& write_error, std::size_t) {
                      if (write_error == asio::error::operation_aborted) return;  // closed by a stop
                      if (write_error) {
                        Fail(c, FromUtf8(write_error.message()));
                        return;
                      }
                      if (!close) WaitForBytes(c);
                    });
}

TcpServer::TcpServer(std::string address, std::size_t max_connections, TcpServerEvents events)
    : impl_(std::make_unique<Impl>(std::move(address), max_connections, std::move(events))) {}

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

}  // namespace quorvel::commands
