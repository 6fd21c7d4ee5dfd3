#pragma once
// The yardstick: a single-threaded epoll loop on 127.0.0.1 that answers each
// message with the same bytes. Written only for the benchmark.
#include <cstdint>
#include <thread>

namespace bench {

class ReferenceServer {
 public:
  ReferenceServer();  // binds a free port and starts the loop
  ~ReferenceServer();
  std::uint16_t Port() const { return port_; }
  void Stop();  // closes every connection and ends the loop

 private:
  void Run();
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread loop_;
};

}  // namespace bench
