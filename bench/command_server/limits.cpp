// What bounds a command server's cost in a 32-bit process, on Linux and on
// the Windows build under Wine:
//   - the stack a connection's thread uses over the protocol's messages,
//     against the stack it reserves;
//   - many idle connections to the entry server: how many it serves and
//     refuses, the address space they take, how fast a fresh client is
//     refused or answered, and that a client is answered once they close;
//   - how fast the game server refuses a second client while a page holds it.
//
//   command_server_limits [all|stack|idle|game [idle-connections]]   (default: all, 3000)
//
// Each part can also run alone.
#include <asio.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>

#include <fstream>
#endif

#include "commands/command_server.h"
#include "commands/tcp_server.h"
#include "common/ansi_text.h"
#include "stack_use.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using quorvel::commands::CommandServer;
using quorvel::commands::ServerRole;

const tcp::endpoint Loopback(std::uint16_t port) { return {asio::ip::make_address_v4("127.0.0.1"), port}; }

std::string Wire(std::u16string_view text) { return quorvel::ToUtf16Le(text); }

// Address space the process has reserved or committed.
double AddressSpaceMiB() {
#ifdef _WIN32
  std::size_t used = 0;
  MEMORY_BASIC_INFORMATION region;
  for (auto* at = static_cast<char*>(nullptr); ::VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State != MEM_FREE) used += region.RegionSize;
    if (static_cast<char*>(region.BaseAddress) + region.RegionSize < at) break;  // wrapped
  }
  return static_cast<double>(used) / (1024 * 1024);
#else
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kib;
      break;
    }
  }
  return kib / 1024;
#endif
}

void RaiseDescriptorLimit() {
#ifndef _WIN32
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
#endif
}

enum class Outcome { Answered, Closed, Silent };

struct Timed {
  Outcome outcome;
  double ms;
};

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Answered: return "answered";
    case Outcome::Closed: return "refused (closed)";
    case Outcome::Silent: return "no answer within 5 s";
  }
  return "";
}

// A fresh client connects and sends `request`: the time until its first
// reply byte or its close.
Timed FreshClient(asio::io_context& io, std::uint16_t port, const std::string& request) {
  const auto start = Clock::now();
  auto since_start = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  tcp::socket socket(io);
  asio::error_code ec;
  socket.connect(Loopback(port), ec);
  if (!ec) asio::write(socket, asio::buffer(request), ec);
  if (ec) return {Outcome::Closed, since_start()};
  std::optional<Timed> result;
  char byte;
  socket.async_read_some(asio::buffer(&byte, 1), [&](const asio::error_code& read_error, std::size_t got) {
    if (read_error != asio::error::operation_aborted)
      result = Timed{got > 0 ? Outcome::Answered : Outcome::Closed, since_start()};
  });
  io.restart();
  io.run_for(std::chrono::seconds(5));
  if (!result) {
    socket.cancel();
    io.restart();
    io.run();
  }
  return result.value_or(Timed{Outcome::Silent, since_start()});
}

// True when the server has closed `socket` (it reads the end, or an error).
bool ClosedByServer(tcp::socket& socket) {
  char byte;
  asio::error_code ec;
  socket.non_blocking(true);
  socket.read_some(asio::buffer(&byte, 1), ec);
  return ec && ec != asio::error::would_block;
}

// The stack a connection's thread uses: the game server writes a line on
// the connection's thread when it connects (the stack is painted there) and
// when it ends (the stack is read there). Each message runs on a connection
// of its own, one after the other.
void StackFigures() {
  std::atomic<std::size_t> deepest{0}, painted{0}, reserved{0};
  quorvel::commands::CommandServerEvents events;
  events.show_balloon = [](const std::u16string&, const std::u16string&,
                           std::optional<quorvel::commands::BalloonIcon>) {};
  events.debug_output = [&](std::u16string_view line) {
    if (line.starts_with(u"TCP连接成功：")) {
      if (bench::PaintStack()) painted = bench::StackPaintedDepth();
      reserved = bench::StackSize();
    } else {
      const std::size_t used = bench::StackUsedSincePainted();
      std::size_t seen = deepest.load();
      while (used > seen && !deepest.compare_exchange_weak(seen, used)) {
      }
    }
  };
  std::uint16_t port = 0;
  CommandServer server(ServerRole::Game, port, events);
  server.Start();
  const std::vector<std::string> messages = {
      std::string("<policy-file-request/>\0", 23),
      Wire(u"check"),
      Wire(u"showTip#\"标题 一\"#\"正文\"#1"),
      Wire(std::u16string(30000, u'长')),  // a long echo
      std::string(1, 'x'),                 // one byte: waits for its pair, then the close
      Wire(u"showTip#a#b"),                // a missing item: an exception line
      Wire(u"showTip#a#b#x"),              // not an integer
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
  };
  asio::io_context io;
  for (const auto& message : messages) {
    tcp::socket socket(io);
    socket.connect(Loopback(server.Port()));
    asio::write(socket, asio::buffer(message));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    socket.close();
    // The next client waits for this one's end (the game server serves one).
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  server.Stop();
  std::printf("connection thread stack\n");
  std::printf("  %-44s %10.1f KiB\n", "deepest use over the protocol's messages", deepest.load() / 1024.0);
  std::printf("  %-44s %10.1f KiB\n", "measured down to", painted.load() / 1024.0);
  std::printf("  %-44s %10.1f KiB\n", "asked for", quorvel::commands::kConnectionStackBytes / 1024.0);
  std::printf("  %-44s %10.1f KiB\n", "reserved by the system", reserved.load() / 1024.0);
}

void IdleFigures(int idle_count) {
  std::uint16_t port = 0;
  CommandServer server(ServerRole::Entry, port, {nullptr, nullptr, [](std::u16string_view) {}});
  server.Start();
  const std::string check = Wire(u"check");
  asio::io_context io;

  const double space_before = AddressSpaceMiB();
  std::vector<std::unique_ptr<tcp::socket>> idle;
  int failed_connects = 0;
  const auto connect_start = Clock::now();
  for (int i = 0; i < idle_count; ++i) {
    auto socket = std::make_unique<tcp::socket>(io);
    asio::error_code ec;
    socket->connect(Loopback(server.Port()), ec);
    if (ec) {
      ++failed_connects;
      continue;
    }
    idle.push_back(std::move(socket));
  }
  const double connect_s = std::chrono::duration<double>(Clock::now() - connect_start).count();
  // Let the listener take every one of them.
  for (int still = 0; still < 5;) {
    const std::size_t before = server.ConnectionCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    still = server.ConnectionCount() == before ? still + 1 : 0;
  }
  const double space_held = AddressSpaceMiB();
  const std::size_t served = server.ConnectionCount();
  std::size_t refused = 0;
  for (auto& socket : idle) refused += ClosedByServer(*socket) ? 1 : 0;

  std::printf("%d idle connections to the entry server (limit %zu), clients in this process\n", idle_count,
              quorvel::commands::kEntryConnectionLimit);
  std::printf("  %-44s %10.2f s\n", "time to open them", connect_s);
  std::printf("  %-44s %10d\n", "connects that failed", failed_connects);
  std::printf("  %-44s %10zu\n", "served (in the list)", served);
  std::printf("  %-44s %10zu\n", "closed by the server", refused);
  std::printf("  %-44s %10.1f MiB\n", "address space, before", space_before);
  std::printf("  %-44s %10.1f MiB\n", "address space, while held", space_held);
  if (served > 0)
    std::printf("  %-44s %10.1f KiB\n", "address space per served connection",
                (space_held - space_before) * 1024 / static_cast<double>(served));
  const Timed full = FreshClient(io, server.Port(), check);
  std::printf("  %-44s %10.2f ms  %s\n", "a fresh client, while they are held", full.ms, Name(full.outcome));

  const auto close_start = Clock::now();
  idle.clear();
  while (server.ConnectionCount() > 0 && Clock::now() - close_start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("  %-44s %10.2f ms\n", "until the server has seen every close",
              std::chrono::duration<double, std::milli>(Clock::now() - close_start).count());
  const Timed after = FreshClient(io, server.Port(), check);
  std::printf("  %-44s %10.2f ms  %s\n", "a fresh client, once they have closed", after.ms, Name(after.outcome));
  std::printf("  %-44s %10s\n", "server still active", server.Active() ? "yes" : "no");
}

void GameServerFigures() {
  std::uint16_t port = 0;
  CommandServer server(ServerRole::Game, port, {nullptr, nullptr, [](std::u16string_view) {}});
  server.Start();
  asio::io_context io;
  tcp::socket page(io);
  page.connect(Loopback(server.Port()));
  const std::string check = Wire(u"check");
  asio::write(page, asio::buffer(check));
  char reply[7];
  asio::read(page, asio::buffer(reply));
  const Timed second = FreshClient(io, server.Port(), check);
  std::printf("game server, a page connected\n");
  std::printf("  %-44s %10.2f ms  %s\n", "a second client", second.ms, Name(second.outcome));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // Windows has no line buffering
  RaiseDescriptorLimit();
  const std::string phase = argc > 1 ? argv[1] : "all";
  const int idle_count = argc > 2 ? std::atoi(argv[2]) : 3000;
  try {
    if (phase == "all" || phase == "stack") StackFigures();
    if (phase == "all" || phase == "idle") IdleFigures(idle_count);
    if (phase == "all" || phase == "game") GameServerFigures();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "command_server_limits: %s\n", e.what());
    return 1;
  }
  return 0;
}
