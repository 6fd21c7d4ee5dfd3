#pragma once
// Loopback clients for the benchmark: ping-pong load and idle connections.
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct LoadResult {
  double median_us = 0;
  double p99_us = 0;
  double requests_per_second = 0;
};

struct Exchange {
  std::string request;
  std::size_t reply_size;
};

// `clients` connections each send the request and wait for the reply, again
// and again for `duration`; several client threads share the work. Each
// connection first does one `warm_up` exchange, so that every connection is
// accepted before the clock starts.
LoadResult RunPingPong(std::uint16_t port, int clients, const Exchange& warm_up, const Exchange& exchange,
                       std::chrono::milliseconds duration);

// Connections that stay open and silent while the object lives.
class IdleClients {
 public:
  IdleClients(std::uint16_t port, int count);
  // Each sends `request` once and waits for `reply_size` bytes: afterwards
  // every connection is known to be accepted by the server.
  void RoundTrip(const Exchange& exchange);

 private:
  asio::io_context io_;
  std::vector<std::unique_ptr<asio::ip::tcp::socket>> sockets_;
};

}  // namespace bench
