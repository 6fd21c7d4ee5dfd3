// The servers' sockets are the launcher's alone: no child process inherits
// them, and no other socket can bind a port while a server listens on it.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#endif

#include "commands/command_server.h"
#include "commands/socket_open.h"
#include "loopback_client.h"

namespace quorvel::commands {
namespace {

using asio::ip::tcp;
using testing::LoopbackClient;
using testing::Recorder;
using testing::Wire;

const asio::ip::address_v4 kLoopback = asio::ip::make_address_v4("127.0.0.1");

bool Inheritable(tcp::socket::native_handle_type handle) {
#ifdef _WIN32
  DWORD flags = 0;
  EXPECT_TRUE(::GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<SOCKET>(handle)), &flags));
  return (flags & HANDLE_FLAG_INHERIT) != 0;
#else
  const int flags = ::fcntl(handle, F_GETFD);
  EXPECT_GE(flags, 0);
  return (flags & FD_CLOEXEC) == 0;
#endif
}

TEST(SocketOpen, ListenersAcceptedAndClientSocketsAreNotInheritable) {
  asio::io_context io;
  tcp::acceptor listener = OpenListener(io, {kLoopback, 0});
  tcp::socket client = OpenClientSocket(io, tcp::v4());
  client.connect(listener.local_endpoint());
  asio::error_code accept_error = asio::error::would_block;
  tcp::socket accepted(io);
  AsyncAccept(listener, io, [&](const asio::error_code& error, tcp::socket socket) {
    accept_error = error;
    accepted = std::move(socket);
  });
  io.run_for(testing::kGuard);
  ASSERT_FALSE(accept_error) << accept_error.message();

  EXPECT_FALSE(Inheritable(listener.native_handle()));
  EXPECT_FALSE(Inheritable(accepted.native_handle()));
  EXPECT_FALSE(Inheritable(client.native_handle()));
  // The same check sees a socket made the ordinary way as inheritable.
  tcp::socket ordinary(io, tcp::v4());
  EXPECT_TRUE(Inheritable(ordinary.native_handle()));
}

// Binds a socket to `address` and `port` with every option that lets a
// second socket share a port; the error of the bind.
asio::error_code BindBeside(const asio::ip::address_v4& address, std::uint16_t port) {
  asio::io_context io;
  tcp::acceptor other(io);
  other.open(tcp::v4());
  other.set_option(tcp::acceptor::reuse_address(true));
#ifdef SO_REUSEPORT
  const int on = 1;
  EXPECT_EQ(::setsockopt(other.native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on), 0);
#endif
  asio::error_code ec;
  other.bind({address, port}, ec);
  return ec;
}

TEST(CommandServer, NoOtherSocketBindsItsPortWhileItListens) {
  std::uint16_t port = 0;
  Recorder recorder;
  CommandServer server(ServerRole::Entry, port, recorder.Events());
  server.Start();
  ASSERT_TRUE(server.Active());
  for (const auto& address : {kLoopback, asio::ip::address_v4::any()}) {
    SCOPED_TRACE(address.to_string());
    EXPECT_TRUE(BindBeside(address, server.Port()));
  }
  // Once the server has stopped, the port is free again.
  const std::uint16_t bound = server.Port();
  server.Stop();
  EXPECT_FALSE(BindBeside(kLoopback, bound));
}

#ifndef _WIN32
// One row of the kernel's socket table: the two ports and the inode.
struct SocketRow {
  unsigned local_port = 0;
  unsigned remote_port = 0;
  std::string inode;
};

// The kernel's table lists every socket of this network namespace, other
// programs' too, so a row is picked by both of its ends.
std::vector<SocketRow> SocketTable() {
  std::ifstream table("/proc/self/net/tcp");
  std::vector<SocketRow> rows;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const auto port_of = [](const std::string& end) {
      return static_cast<unsigned>(std::stoul(end.substr(end.find(':') + 1), nullptr, 16));
    };
    if (inode != "0") rows.push_back({port_of(local), port_of(remote), inode});
  }
  return rows;
}

// Inodes of the rows with these ends; a remote port of 0 is a listener.
std::set<std::string> SocketInodes(unsigned local_port, std::initializer_list<unsigned> remote_ports) {
  std::set<std::string> inodes;
  for (const auto& row : SocketTable()) {
    if (row.local_port != local_port) continue;
    for (const unsigned remote : remote_ports) {
      if (row.remote_port == remote) inodes.insert(row.inode);
    }
  }
  return inodes;
}

// Inodes of the sockets a child process started now holds.
std::set<std::string> SocketInodesOfAChild() {
  FILE* child = ::popen("ls -l /proc/self/fd", "r");
  EXPECT_NE(child, nullptr);
  std::set<std::string> inodes;
  if (child == nullptr) return inodes;
  char line[512];
  while (std::fgets(line, sizeof line, child)) {
    const std::string text(line);
    const auto at = text.find("socket:[");
    if (at != std::string::npos) inodes.insert(text.substr(at + 8, text.find(']', at) - at - 8));
  }
  EXPECT_EQ(::pclose(child), 0);
  return inodes;
}

TEST(CommandServer, AChildProcessStartedAfterItHoldsNoneOfItsSockets) {
  std::uint16_t port = 0;
  Recorder recorder;
  CommandServer server(ServerRole::Entry, port, recorder.Events());
  server.Start();
  ASSERT_TRUE(server.Active());
  // A served connection: the listener and an accepted socket are open.
  asio::io_context io;
  tcp::socket client(io);
  client.connect({kLoopback, server.Port()});
  asio::write(client, asio::buffer(Wire(u"check")));
  char reply[7];
  asio::read(client, asio::buffer(reply));

  const unsigned server_port = server.Port();
  const unsigned client_port = client.local_endpoint().port();
  const auto server_sockets = SocketInodes(server_port, {0u, client_port});
  const auto client_sockets = SocketInodes(client_port, {server_port});
  ASSERT_EQ(server_sockets.size(), 2u);  // listening and accepted
  ASSERT_EQ(client_sockets.size(), 1u);
  const auto held = SocketInodesOfAChild();
  for (const auto& inode : server_sockets) EXPECT_EQ(held.count(inode), 0u) << "socket:[" << inode << "]";
  // The test's own client, opened the ordinary way, is inherited: the
  // child's list is read right.
  EXPECT_EQ(held.count(*client_sockets.begin()), 1u);
}
#endif

}  // namespace
}  // namespace quorvel::commands
