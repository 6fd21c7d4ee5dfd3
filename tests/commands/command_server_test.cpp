// The command servers on real loopback sockets: the protocol's cases, the
// event lines, the port climb and the lifecycle.
#include "commands/command_server.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include "commands/command_message.h"
#include "common/ansi_text.h"
#include "loopback_client.h"

namespace quorvel::commands {
namespace {

using testing::Balloon;
using testing::LoopbackClient;
using testing::Recorder;
using testing::Wire;

const std::string kEchoPrefix = "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA";
constexpr std::u16string_view kException = u"TCPServer异常：";
constexpr std::u16string_view kListenException = u"TCPServer侦听异常：";
constexpr std::u16string_view kEntryDisconnect = u"TCP Disconnected：";
constexpr std::u16string_view kGameDisconnect = u"TCP断开连接：";
constexpr std::u16string_view kGameConnect = u"TCP连接成功：";

// A server on a port the system picks (port 0), so tests never collide.
struct Served {
  explicit Served(ServerRole role) : server(role, port, recorder.Events()) {
    server.Start();
    EXPECT_TRUE(server.Active());
  }
  std::uint16_t port = 0;
  Recorder recorder;
  CommandServer server;
};

struct Case {
  const char* name;
  std::string bytes;
  std::string reply;          // expected bytes back
  bool closes = false;        // the server ends the connection
  std::u16string exception{};  // the exception line's message, when it fails
  std::optional<std::u16string> navigation{};
  std::optional<Balloon> balloon{};
};

// Runs each case on a fresh connection while a bystander connection stays
// open, and checks after each case that the bystander is still served.
void RunCases(ServerRole role, const std::vector<Case>& cases) {
  Served s(role);
  const auto disconnect = role == ServerRole::Entry ? kEntryDisconnect : kGameDisconnect;
  std::optional<LoopbackClient> bystander;
  if (role == ServerRole::Entry) bystander.emplace(s.server.Port());  // the game server admits one connection

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t lines_before = s.recorder.Lines().size();
    const std::size_t navigations_before = s.recorder.Navigations().size();
    const std::size_t balloons_before = s.recorder.Balloons().size();
    {
      LoopbackClient client(s.server.Port());
      client.Send(c.bytes);
      if (c.closes) {
        EXPECT_EQ(client.ReadUntilClosed(), c.reply);
      } else {
        EXPECT_EQ(client.Read(c.reply.size()), c.reply);
        // Commands are told apart only by arriving separately: let a command
        // without a reply act before the next one is sent.
        if (c.navigation) s.recorder.WaitForNavigations(navigations_before + 1);
        if (c.balloon) s.recorder.WaitForBalloons(balloons_before + 1);
        // Still open and serving: a second message is answered.
        client.Send(Wire(u"check"));
        EXPECT_EQ(client.Read(7), role == ServerRole::Entry ? "count:2" : "count:1");
      }
    }
    s.recorder.WaitForLines(disconnect, 1, lines_before);
    if (!c.exception.empty()) s.recorder.WaitForLines(kException, 1, lines_before);
    // The connection leaves the list after its lines.
    testing::WaitUntil([&] { return s.server.ConnectionCount() == (bystander ? 1u : 0u); });
    if (!c.exception.empty()) {
      const auto lines = s.recorder.Lines();
      // The disconnect line comes first, then the exception line.
      ASSERT_GE(lines.size(), lines_before + 2);
      EXPECT_TRUE(lines[lines.size() - 2].starts_with(disconnect));
      EXPECT_EQ(lines.back(), std::u16string(kException) + c.exception);
    } else {
      EXPECT_EQ(s.recorder.CountLines(kException, lines_before), 0u);
    }
    const auto navigations = s.recorder.Navigations();
    if (c.navigation) {
      ASSERT_EQ(navigations.size(), navigations_before + 1);
      EXPECT_EQ(navigations.back(), *c.navigation);
    } else {
      EXPECT_EQ(navigations.size(), navigations_before);
    }
    const auto balloons = s.recorder.Balloons();
    if (c.balloon) {
      ASSERT_EQ(balloons.size(), balloons_before + 1);
      EXPECT_EQ(balloons.back(), *c.balloon);
    } else {
      EXPECT_EQ(balloons.size(), balloons_before);
    }
    if (bystander) {
      bystander->Send(Wire(u"check"));
      EXPECT_EQ(bystander->Read(7), "count:1");
    }
  }
}

const std::u16string kNoMapping = u"No mapping for the Unicode character exists in the target multi-byte code page";

TEST(CommandServer, EntryServerCases) {
  RunCases(ServerRole::Entry,
           {
               {"policy request", "<policy-file-request/>", std::string(kPolicyText), true},
               {"policy request with zero", std::string("<policy-file-request/>\0", 23), std::string(kPolicyText), true},
               {"policy request in UTF-16LE", Wire(u"<policy-file-request/>"), kEchoPrefix + "<policy-file-request/>"},
               {"check after blanks, with items", Wire(u"  check#a b"), "count:2"},
               {"Check is not check", Wire(u"Check"), kEchoPrefix + "Check"},
               {"check as five ASCII bytes", "check", ToAnsi(u"服务器：" + FromUtf16Le("check"))},
               {"two checks in one send", Wire(u"check") + Wire(u"check"), kEchoPrefix + "checkcheck"},
               {"showTip is echoed here", Wire(u"showTip#t#x#1"), kEchoPrefix + "showTip#t#x#1"},
               {"jumpto with a launch link", Wire(u"jumpto#client://loadgame|http://game/play"), "", false, u"",
                u"http://game/play"},
               {"jumpto with three characters", Wire(u"jumpto#abc"), "", false, u"", u""},
               {"one-byte message", "x", "", true, kNoMapping},
               {"blanks only", Wire(u"   "), "", true, u"List index out of bounds (0)"},
               {"leading zero character", Wire(std::u16string(u"\0check", 6)), "", true,
                u"List index out of bounds (0)"},
               {"jumpto alone", Wire(u"jumpto"), "", true, u"List index out of bounds (1)"},
           });
}

TEST(CommandServer, GameServerCases) {
  RunCases(ServerRole::Game,
           {
               {"policy request", std::string("<policy-file-request/>\0", 23), std::string(kPolicyText), true},
               {"check", Wire(u"check"), "count:1"},
               {"jumpto is echoed here", Wire(u"jumpto#client://loadgame|x"), kEchoPrefix + "jumpto#client://loadgame|x"},
               {"showTip", Wire(u"showTip#\"New mail\"#text#2"), "", false, u"",
                std::nullopt, Balloon{u"New mail", u"text", BalloonIcon::Warning}},
               {"showTip icon 5", Wire(u"showTip#t#x#5"), "", false, u"", std::nullopt, Balloon{u"t", u"x", std::nullopt}},
               {"showTip icon $1F", Wire(u"showTip#t#x#$1F"), "", false, u"", std::nullopt, Balloon{u"t", u"x", std::nullopt}},
               {"showTip icon 0x1f", Wire(u"showTip#t#x#0x1f"), "", false, u"", std::nullopt,
                Balloon{u"t", u"x", std::nullopt}},
               {"showTip icon -1", Wire(u"showTip#t#x#-1"), "", false, u"", std::nullopt, Balloon{u"t", u"x", std::nullopt}},
               {"showTip missing text", Wire(u"showTip#t"), "", true, u"List index out of bounds (2)"},
               {"showTip letter icon", Wire(u"showTip#t#x#A"), "", true, u"'A' is not a valid integer value"},
               {"showTip empty icon", Wire(u"showTip#t#x#"), "", true, u"'' is not a valid integer value"},
               {"one-byte message", "\x01", "", true, kNoMapping},
           });
}

TEST(CommandServer, HttpRequestAsFirstMessageIsClosedWithoutReply) {
  Served s(ServerRole::Entry);
  struct Probe {
    const char* name;
    std::string first;
  } probes[] = {
      {"GET", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"POST headers", "POST /x HTTP/1.1\r\nContent-Length: 40\r\n\r\n"},
      {"unknown method with a Host header", "BREW / HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n"},
  };
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe.name);
    const std::size_t before = s.recorder.Lines().size();
    LoopbackClient client(s.server.Port());
    client.Send(probe.first);
    EXPECT_EQ(client.ReadUntilClosed(), "");
    s.recorder.WaitForLines(kException, 1, before);
    EXPECT_EQ(s.recorder.Lines().back(), u"TCPServer异常：HTTP request refused");
    EXPECT_EQ(s.recorder.CountLines(kException, before), 1u);
  }
  EXPECT_TRUE(s.recorder.Navigations().empty());
  // Only a first message is looked at: later ones are commands as always.
  testing::WaitUntil([&] { return s.server.ConnectionCount() == 0; });
  LoopbackClient client(s.server.Port());
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
  client.Send("GET / HTTP/1.1\r\n");
  EXPECT_EQ(client.Read(8), kEchoPrefix);
}

TEST(CommandServer, GameServerWritesConnectAndDisconnectLines) {
  Served s(ServerRole::Game);
  {
    LoopbackClient client(s.server.Port());
    client.Send(Wire(u"check"));
    EXPECT_EQ(client.Read(7), "count:1");
  }
  s.recorder.WaitForLines(kGameDisconnect, 1);
  const auto lines = s.recorder.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with(kGameConnect));
  EXPECT_GT(lines[0].size(), kGameConnect.size());  // followed by the date-time
  EXPECT_TRUE(lines[1].starts_with(kGameDisconnect));
}

TEST(CommandServer, EntryServerConnectWritesNothingAndQuietCloseIsNoError) {
  Served s(ServerRole::Entry);
  { LoopbackClient idle(s.server.Port()); }  // connects, sends nothing, closes
  s.recorder.WaitForLines(kEntryDisconnect, 1);
  const auto lines = s.recorder.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with(kEntryDisconnect));
}

TEST(CommandServer, GameServerClosesASecondClientAtOnce) {
  Served s(ServerRole::Game);
  LoopbackClient first(s.server.Port());
  first.Send(Wire(u"check"));
  EXPECT_EQ(first.Read(7), "count:1");

  LoopbackClient second(s.server.Port());
  EXPECT_EQ(second.ReadUntilClosed(), "");

  first.Send(Wire(u"check"));
  EXPECT_EQ(first.Read(7), "count:1");
  EXPECT_EQ(s.recorder.CountLines(kGameConnect), 1u);
  EXPECT_EQ(s.recorder.CountLines(kGameDisconnect), 0u);
  first.Close();
  s.recorder.WaitForLines(kGameDisconnect, 1);
  EXPECT_EQ(s.recorder.Lines().size(), 2u);
}

TEST(CommandServer, TakenEntryPortClimbsToTheNext) {
  // Hold the lowest free port from 3581 on, as another launcher would.
  asio::io_context io;
  asio::ip::tcp::acceptor blocker(io);
  std::uint16_t held = 3581;
  for (;; ++held) {
    asio::error_code ec;
    blocker.open(asio::ip::tcp::v4());
    blocker.bind({asio::ip::make_address_v4("127.0.0.1"), held}, ec);
    if (!ec) blocker.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) break;
    blocker.close();
    ASSERT_LT(held, 3700) << "no free port near 3581";
  }
  std::uint16_t port = held;
  Recorder recorder;
  CommandServer server(ServerRole::Entry, port, recorder.Events());
  server.Start();
  ASSERT_TRUE(server.Active());
  // The next port, unless a parallel process holds that one as well.
  EXPECT_GT(port, held);
  EXPECT_EQ(server.Port(), port);
  EXPECT_TRUE(recorder.Lines().empty());  // a failed bind writes no line
  LoopbackClient client(port);
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
}

TEST(CommandServer, ClimbIsBoundedWhenNothingBinds) {
  std::uint16_t port = 40000;
  Recorder recorder;
  // An address no interface has: every port fails.
  CommandServer server(ServerRole::Game, port, recorder.Events(), "192.0.2.1");
  server.Start();
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(port, 40000);  // one full pass over the ports
  const auto lines = recorder.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with(kListenException));
  EXPECT_GT(lines[0].size(), kListenException.size());
  server.Stop();  // inactive: nothing to do
}

TEST(CommandServer, StartAndStopAreIdempotent) {
  Served s(ServerRole::Entry);
  const std::uint16_t bound = s.server.Port();
  EXPECT_EQ(s.port, 0);  // port 0 takes whatever the system assigns, and stays
  s.server.Start();
  EXPECT_EQ(s.server.Port(), bound);
  LoopbackClient client(bound);
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
  s.server.Stop();
  EXPECT_FALSE(s.server.Active());
  EXPECT_EQ(client.ReadUntilClosed(), "");
  s.server.Stop();
  EXPECT_EQ(s.recorder.CountLines(kEntryDisconnect), 1u);
}

TEST(CommandServer, StopClosesEveryConnectionWithOneDisconnectLineEach) {
  Served s(ServerRole::Entry);
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<LoopbackClient>(s.server.Port()));
    clients.back()->Send(Wire(u"check"));
    EXPECT_EQ(clients.back()->Read(7), "count:" + std::to_string(i + 1));
  }
  s.server.Stop();
  EXPECT_EQ(s.server.ConnectionCount(), 0u);
  EXPECT_EQ(s.recorder.CountLines(kEntryDisconnect), 3u);
  EXPECT_EQ(s.recorder.CountLines(kException), 0u);
  for (auto& client : clients) EXPECT_EQ(client->ReadUntilClosed(), "");
}

TEST(CommandServer, StopWaitsForASlowCallback) {
  std::uint16_t port = 0;
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false, stopping = false, released = false, finished = false;
  CommandServerEvents events;
  events.navigate = [&](std::u16string) {
    std::unique_lock lock(mutex);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return released; });
    finished = true;
  };
  events.debug_output = [](std::u16string_view) {};
  CommandServer server(ServerRole::Entry, port, events);
  server.Start();
  LoopbackClient client(server.Port());
  client.Send(Wire(u"jumpto#client://loadgame|x"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, testing::kGuard, [&] { return entered; }));
  }
  // The callback is held until the stop has been called.
  std::thread release([&] {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return stopping; });
    released = true;
    cv.notify_all();
  });
  {
    std::lock_guard lock(mutex);
    stopping = true;
    cv.notify_all();
  }
  server.Stop();  // returns only after the callback's thread has ended
  release.join();
  std::lock_guard lock(mutex);
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace quorvel::commands
