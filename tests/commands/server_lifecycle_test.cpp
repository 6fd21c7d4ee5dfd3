// The TCP server component over a connection's life and the server's: a
// reply to a slow reader, threads that end while the server runs, and
// servers that start and stop in turn in one process.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

#include "commands/command_server.h"
#include "commands/connection_loop.h"
#include "commands/socket_connection.h"
#include "commands/socket_open.h"
#include "commands/tcp_server.h"
#include "loopback_client.h"

namespace quorvel::commands {
namespace {

using asio::ip::tcp;
using testing::LoopbackClient;
using testing::Recorder;
using testing::Wire;

const asio::ip::address_v4 kLoopback = asio::ip::make_address_v4("127.0.0.1");

TEST(ConnectionLoop, ASlowSteadyReaderGetsAReplyThatTakesLongerThanTheStallLimit) {
  constexpr auto kStallLimit = std::chrono::milliseconds(150);
  constexpr auto kReadGap = std::chrono::milliseconds(20);  // well inside the limit
  const std::string reply(128 * 1024, 'r');

  // Small buffers on both sides, so the reply moves only as fast as the
  // peer reads it.
  asio::io_context io;
  tcp::acceptor listener = OpenListener(io, {kLoopback, 0});
  listener.non_blocking(false);
  tcp::socket peer(io);
  peer.open(tcp::v4());
  peer.set_option(asio::socket_base::receive_buffer_size(4096));
  peer.connect(listener.local_endpoint());
  tcp::socket accepted = listener.accept();
  accepted.set_option(asio::socket_base::send_buffer_size(4096));
  SocketConnection connection(std::move(accepted));
  const std::atomic<bool> active{true};

  TcpServerEvents events;
  events.execute = [&](std::string_view, bool) { return MessageReply{reply, true}; };
  TcpServerLimits limits;
  limits.write_stall_limit = kStallLimit;
  ConnectionEnd end;
  std::thread serving([&] {
    SocketStream stream(connection, active);
    end = ServeConnection(stream, events, limits);
    connection.Close();
  });

  asio::write(peer, asio::buffer("x", 1));
  const auto start = std::chrono::steady_clock::now();
  std::string received;
  asio::error_code ec;
  char chunk[4096];
  while (!ec) {
    std::this_thread::sleep_for(kReadGap);
    received.append(chunk, peer.read_some(asio::buffer(chunk), ec));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  serving.join();

  EXPECT_EQ(ec, asio::error::eof);
  EXPECT_EQ(received.size(), reply.size());
  EXPECT_FALSE(end.failed) << std::string(end.error.begin(), end.error.end());
  // Otherwise the buffers took the whole reply and nothing was shown.
  EXPECT_GT(took, kStallLimit);
}

TEST(TcpServer, ConnectionThreadsThatEndAreJoinedWhileTheServerRuns) {
#ifdef _WIN32
  constexpr int kCycles = 200;  // sockets are far slower under Wine
#else
  constexpr int kCycles = 5000;
#endif
  TcpServerEvents events;
  events.execute = [](std::string_view, bool) { return MessageReply{"ok"}; };
  TcpServer server("127.0.0.1", 0, events);
  server.Activate(0);
  std::size_t most_threads = 0;
  // Plain blocking clients on one context: the cycles are the test's cost.
  asio::io_context io;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    tcp::socket client(io);
    client.connect({kLoopback, server.Port()});
    asio::write(client, asio::buffer("x", 1));
    char reply[2];
    asio::read(client, asio::buffer(reply));
    ASSERT_EQ(std::string(reply, 2), "ok");
    most_threads = std::max(most_threads, server.ThreadCount());
  }
  // Each cycle's thread ends soon after its client closes; the listener
  // joins it at a later accept. A handful are ever waiting for that.
  EXPECT_LE(most_threads, 8u);
  LoopbackClient last(server.Port());
  last.Send("x");
  EXPECT_EQ(last.Read(2), "ok");
  server.Deactivate();
  EXPECT_EQ(server.ThreadCount(), 0u);
}

// The handles (descriptors off Windows) open in this process, among the
// lowest numbers, where the system puts the ones opened first.
std::vector<std::uintptr_t> OpenHandles() {
  std::vector<std::uintptr_t> open;
#ifdef _WIN32
  for (std::uintptr_t value = 4; value < 16 * 1024; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) open.push_back(value);
  }
#else
  for (int fd = 0; fd < 4096; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) open.push_back(static_cast<std::uintptr_t>(fd));
  }
#endif
  return open;
}

// The launcher starts and stops its servers in one process: the entry
// server ends at the hand-over, a game server runs for each game. Each
// server closes only what it opened: a handle closed twice closes whatever
// the system has given that number since (standard output, another
// server's socket or thread).
TEST(CommandServer, ServersStartedAndStoppedInTurnCloseNothingButTheirOwn) {
  constexpr int kCycles = 6;
  const std::vector<std::uintptr_t> before = OpenHandles();
  ASSERT_FALSE(before.empty());
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const ServerRole role = cycle % 2 == 0 ? ServerRole::Entry : ServerRole::Game;
    std::uint16_t port = 0;
    {
      Recorder recorder;
      CommandServer server(role, port, recorder.Events());
      server.Start();
      ASSERT_TRUE(server.Active());
      // A page's pattern: connect, one command, close.
      LoopbackClient page(server.Port());
      page.Send(Wire(u"check"));
      EXPECT_EQ(page.Read(7), "count:1");
      page.Close();
      server.Stop();
      EXPECT_FALSE(server.Active());
    }
    const std::vector<std::uintptr_t> after = OpenHandles();
    std::vector<std::uintptr_t> closed;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(closed));
    ASSERT_TRUE(closed.empty()) << "cycle " << cycle << " closed " << closed.size() << " handles the process had "
                                << "before, the first " << closed.front();
  }
}

}  // namespace
}  // namespace quorvel::commands
