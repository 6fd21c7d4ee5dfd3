#include "load.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace bench {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct PingPong {
  PingPong(asio::io_context& io, const std::string& request, std::size_t reply_size, Clock::time_point end,
           std::vector<double>& samples)
      : socket(io), request(request), reply(reply_size, '\0'), end(end), samples(samples) {}

  void Start() {
    sent = Clock::now();
    asio::async_write(socket, asio::buffer(request), [this](const asio::error_code& ec, std::size_t) {
      if (ec) return;
      asio::async_read(socket, asio::buffer(reply), [this](const asio::error_code& read_error, std::size_t) {
        if (read_error) return;
        const auto now = Clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(now - sent).count());
        if (now < end) Start();
      });
    });
  }

  tcp::socket socket;
  const std::string& request;
  std::string reply;
  Clock::time_point sent;
  Clock::time_point end;
  std::vector<double>& samples;
};

}  // namespace

LoadResult RunPingPong(std::uint16_t port, int clients, const Exchange& warm_up, const Exchange& exchange,
                       std::chrono::milliseconds duration) {
  const int threads = std::min(clients, 8);
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::vector<std::vector<double>> samples(static_cast<std::size_t>(threads));
  std::vector<std::unique_ptr<PingPong>> connections;

  // Connect and warm up everything first, then run the clock.
  for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
  Clock::time_point end;
  for (int c = 0; c < clients; ++c) {
    const auto t = static_cast<std::size_t>(c % threads);
    connections.push_back(
        std::make_unique<PingPong>(*contexts[t], exchange.request, exchange.reply_size, end, samples[t]));
    connections.back()->socket.connect(endpoint);
    connections.back()->socket.set_option(tcp::no_delay(true));
  }
  for (auto& connection : connections) asio::write(connection->socket, asio::buffer(warm_up.request));
  std::string warm_reply(warm_up.reply_size, '\0');
  for (auto& connection : connections) asio::read(connection->socket, asio::buffer(warm_reply));
  const auto start = Clock::now();
  end = start + duration;
  for (auto& connection : connections) connection->end = end;
  for (auto& connection : connections) connection->Start();
  std::vector<std::thread> runners;
  for (auto& io : contexts) runners.emplace_back([&io] { io->run(); });
  for (auto& runner : runners) runner.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<double> all;
  for (auto& part : samples) all.insert(all.end(), part.begin(), part.end());
  std::sort(all.begin(), all.end());
  LoadResult result;
  if (!all.empty()) {
    result.median_us = all[all.size() / 2];
    result.p99_us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    result.requests_per_second = static_cast<double>(all.size()) / seconds;
  }
  return result;
}

IdleClients::IdleClients(std::uint16_t port, int count) {
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  for (int i = 0; i < count; ++i) {
    sockets_.push_back(std::make_unique<tcp::socket>(io_));
    sockets_.back()->connect(endpoint);
  }
}

void IdleClients::RoundTrip(const Exchange& exchange) {
  for (auto& socket : sockets_) asio::write(*socket, asio::buffer(exchange.request));
  std::string reply(exchange.reply_size, '\0');
  for (auto& socket : sockets_) asio::read(*socket, asio::buffer(reply));
}

}  // namespace bench
