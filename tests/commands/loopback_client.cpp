#include "loopback_client.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "common/ansi_text.h"

namespace quorvel::commands::testing {

struct LoopbackClient::Connection {
  asio::io_context io;
  asio::ip::tcp::socket socket{io};
  asio::error_code ReadWithGuard(std::string& data);
};

LoopbackClient::LoopbackClient(std::uint16_t port) : connection_(std::make_unique<Connection>()) {
  connection_->socket.connect({asio::ip::make_address_v4("127.0.0.1"), port});
}

LoopbackClient::~LoopbackClient() = default;

void LoopbackClient::Send(std::string_view bytes) { asio::write(connection_->socket, asio::buffer(bytes)); }

// Reads `count` bytes or what comes before the close, within the guard:
// would_block when the guard ran out.
asio::error_code LoopbackClient::Connection::ReadWithGuard(std::string& data) {
  std::size_t got = 0;
  asio::error_code result = asio::error::would_block;
  asio::async_read(socket, asio::buffer(data), [&](const asio::error_code& ec, std::size_t n) {
    result = ec;
    got = n;
  });
  io.restart();
  io.run_for(kGuard);
  if (result == asio::error::would_block) {
    socket.cancel();
    io.restart();
    io.run();
  }
  data.resize(got);
  return result;
}

std::string LoopbackClient::Read(std::size_t count) {
  std::string data(count, '\0');
  const asio::error_code result = connection_->ReadWithGuard(data);
  if (result == asio::error::would_block) {
    ADD_FAILURE() << "timed out waiting for " << count << " bytes";
  } else if (result) {
    ADD_FAILURE() << "connection ended after " << data.size() << " of " << count << " bytes: " << result.message();
  }
  return data;
}

std::string LoopbackClient::ReadUpTo(std::size_t count) {
  std::string data(count, '\0');
  if (connection_->ReadWithGuard(data) == asio::error::would_block)
    ADD_FAILURE() << "timed out waiting for " << count << " bytes or the close";
  return data;
}

std::string LoopbackClient::SendAllWhileReading(const std::vector<std::string>& chunks,
                                                const std::function<bool(const std::string& received)>& done) {
  std::string received;
  bool finished = false;
  char buffer[65536];
  std::function<void(std::size_t)> send_from = [&](std::size_t index) {
    if (index == chunks.size()) return;
    asio::async_write(connection_->socket, asio::buffer(chunks[index]),
                      [&, index](const asio::error_code& ec, std::size_t) {
                        if (!ec) send_from(index + 1);
                      });
  };
  std::function<void()> read_more = [&] {
    connection_->socket.async_read_some(asio::buffer(buffer), [&](const asio::error_code& ec, std::size_t n) {
      received.append(buffer, n);
      if (done(received) || ec) {
        finished = true;
        connection_->io.stop();
        return;
      }
      read_more();
    });
  };
  send_from(0);
  read_more();
  connection_->io.restart();
  connection_->io.run_for(kGuard);
  if (!finished) ADD_FAILURE() << "timed out after " << received.size() << " bytes back";
  connection_->socket.cancel();
  connection_->io.restart();
  connection_->io.run();
  return received;
}

std::string LoopbackClient::ReadUntilClosed() {
  std::string data;
  bool closed = false;
  std::function<void()> read_more;
  char chunk[65536];
  read_more = [&] {
    connection_->socket.async_read_some(asio::buffer(chunk), [&](const asio::error_code& ec, std::size_t n) {
      data.append(chunk, n);
      if (ec) {
        closed = true;
        return;
      }
      read_more();
    });
  };
  read_more();
  connection_->io.restart();
  connection_->io.run_for(kGuard);
  if (!closed) {
    connection_->socket.cancel();
    connection_->io.restart();
    connection_->io.run();
    ADD_FAILURE() << "the server did not close the connection";
  }
  return data;
}

void LoopbackClient::Close() {
  asio::error_code ignored;
  connection_->socket.close(ignored);
}

CommandServerEvents Recorder::Events() {
  CommandServerEvents events;
  events.navigate = [this](std::u16string address) {
    std::lock_guard lock(mutex_);
    navigations_.push_back(std::move(address));
    changed_.notify_all();
  };
  events.show_balloon = [this](std::u16string title, std::u16string text, std::optional<BalloonIcon> icon) {
    std::lock_guard lock(mutex_);
    balloons_.push_back({std::move(title), std::move(text), icon});
    changed_.notify_all();
  };
  events.debug_output = [this](std::u16string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    changed_.notify_all();
  };
  return events;
}

std::vector<std::u16string> Recorder::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
std::vector<std::u16string> Recorder::Navigations() const {
  std::lock_guard lock(mutex_);
  return navigations_;
}
std::vector<Balloon> Recorder::Balloons() const {
  std::lock_guard lock(mutex_);
  return balloons_;
}

std::size_t Recorder::CountLines(std::u16string_view prefix, std::size_t from) const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (std::size_t i = from; i < lines_.size(); ++i) count += lines_[i].starts_with(prefix) ? 1 : 0;
  return count;
}

void Recorder::WaitFor(const std::function<bool()>& done) const {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, kGuard, done)) ADD_FAILURE() << "timed out waiting for a server event";
}

void Recorder::WaitForLines(std::u16string_view prefix, std::size_t count, std::size_t from) const {
  WaitFor([&] {
    std::size_t seen = 0;
    for (std::size_t i = from; i < lines_.size(); ++i) seen += lines_[i].starts_with(prefix) ? 1 : 0;
    return seen >= count;
  });
}
void Recorder::WaitForNavigations(std::size_t count) const {
  WaitFor([&] { return navigations_.size() >= count; });
}
void Recorder::WaitForBalloons(std::size_t count) const {
  WaitFor([&] { return balloons_.size() >= count; });
}

void WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "timed out waiting for a server state";
      return;
    }
    std::this_thread::yield();
  }
}

std::string Wire(std::u16string_view command) { return ToUtf16Le(command); }

void RaiseDescriptorLimit() {
#ifndef _WIN32
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
#endif
}

DescriptorLimit::DescriptorLimit(std::uint64_t soft) {
#ifndef _WIN32
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    previous_ = limit.rlim_cur;
    limit.rlim_cur = std::min<rlim_t>(soft, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
#else
  (void)soft;
#endif
}

DescriptorLimit::~DescriptorLimit() {
#ifndef _WIN32
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
#endif
}

}  // namespace quorvel::commands::testing
