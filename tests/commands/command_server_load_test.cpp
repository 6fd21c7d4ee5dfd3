// The servers under load and against peers that misbehave.
#include <asio.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

#include "commands/command_server.h"
#include "common/ansi_text.h"
#include "loopback_client.h"

namespace quorvel::commands {
namespace {

using testing::LoopbackClient;
using testing::Recorder;
using testing::Wire;

const std::string kEchoPrefix = "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA";
constexpr std::u16string_view kEntryDisconnect = u"TCP Disconnected：";
constexpr std::u16string_view kException = u"TCPServer异常：";
constexpr std::u16string_view kListenException = u"TCPServer侦听异常：";

class LoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::RaiseDescriptorLimit(); }
  void SetUp() override {
    server.Start();
    ASSERT_TRUE(server.Active());
  }
  std::uint16_t port = 0;
  Recorder recorder;
  CommandServer server{ServerRole::Entry, port, recorder.Events()};
};

std::vector<std::unique_ptr<LoopbackClient>> Connect(std::uint16_t port, int count) {
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < count; ++i) clients.push_back(std::make_unique<LoopbackClient>(port));
  return clients;
}

TEST_F(LoadTest, AsManyClientsAsTheLimitEachGetTheirCountAndOneMoreIsClosedAtOnce) {
  const std::size_t limit = kEntryConnectionLimit;
  const std::string count = "count:" + std::to_string(limit);
  auto clients = Connect(server.Port(), static_cast<int>(limit));
  // A reply proves the connection is in the server's list...
  for (auto& client : clients) client->Send(Wire(u"x"));
  for (auto& client : clients) ASSERT_EQ(client->Read(kEchoPrefix.size() + 1), kEchoPrefix + "x");
  // ...so now every one is counted, all asking at once.
  for (auto& client : clients) client->Send(Wire(u"check"));
  for (auto& client : clients) EXPECT_EQ(client->Read(count.size()), count);

  // One more is closed without a reply or a line; once a client has left,
  // the next one is served.
  LoopbackClient beyond(server.Port());
  EXPECT_EQ(beyond.ReadUntilClosed(), "");
  clients.pop_back();
  testing::WaitUntil([&] { return server.ConnectionCount() < limit; });
  LoopbackClient next(server.Port());
  next.Send(Wire(u"check"));
  EXPECT_EQ(next.Read(count.size()), count);
  EXPECT_EQ(recorder.CountLines(kListenException), 0u);
}

TEST_F(LoadTest, StopWithTwoHundredIdleClientsEndsEveryThread) {
  auto clients = Connect(server.Port(), 200);
  for (auto& client : clients) client->Send(Wire(u"x"));
  for (auto& client : clients) ASSERT_EQ(client->Read(kEchoPrefix.size() + 1), kEchoPrefix + "x");
  server.Stop();
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(server.ConnectionCount(), 0u);
  EXPECT_EQ(recorder.CountLines(kEntryDisconnect), 200u);
  EXPECT_EQ(recorder.CountLines(kException), 0u);
}

TEST_F(LoadTest, OneMebibyteMessageIsEchoedAndStopStillWakesAStuckWriter) {
  LoopbackClient big(server.Port());
  const std::string payload = Wire(std::u16string(512 * 1024, u'A'));
  big.Send(payload);
  // Echoes come back behind the prefix, in as many messages as the bytes
  // took to arrive; this peer reads only the start and then stops reading.
  const auto start = big.Read(kEchoPrefix.size() + 16);
  EXPECT_EQ(start, kEchoPrefix + std::string(16, 'A'));

  LoopbackClient other(server.Port());
  other.Send(Wire(u"check"));
  EXPECT_EQ(other.Read(7), "count:2");
  // The big peer's replies may fill the socket buffers; the stop must not
  // wait for them to drain, and the write it cuts short is not an error.
  server.Stop();
  EXPECT_EQ(server.ConnectionCount(), 0u);
  EXPECT_EQ(recorder.CountLines(kException), 0u);
}

TEST_F(LoadTest, IdleClientsUpToTheLimitFitUnderTheUsualOpenFileLimit) {
  // The usual desktop limit. The clients are in this process too, on one
  // I/O context, so they count one descriptor each against it as well.
  testing::DescriptorLimit limit(1024);
  const std::size_t idle_count = kEntryConnectionLimit - 1;
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> idle;
  idle.reserve(idle_count);
  for (std::size_t i = 0; i < idle_count; ++i) {
    idle.emplace_back(io);
    idle.back().connect({asio::ip::make_address_v4("127.0.0.1"), server.Port()});
  }
  testing::WaitUntil([&] { return server.ConnectionCount() == idle_count; });
  LoopbackClient late(server.Port());
  late.Send(Wire(u"check"));
  const std::string count = "count:" + std::to_string(kEntryConnectionLimit);
  EXPECT_EQ(late.Read(count.size()), count);
  EXPECT_EQ(recorder.CountLines(kListenException), 0u);
}

#ifndef _WIN32
// True when the server closes `socket` within the guard time without a byte.
bool ClosedAtOnce(asio::ip::tcp::socket& socket) {
  pollfd entry{socket.native_handle(), POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(testing::kGuard).count())) != 1) return false;
  char byte;
  asio::error_code ec;
  return socket.read_some(asio::buffer(&byte, 1), ec) == 0 && ec;
}

TEST_F(LoadTest, OutOfFilesNewClientsAreClosedAtOnceWithOneLineWhenItStartsAndOneWhenItEnds) {
#ifdef QUORVEL_UNDEFINED_SANITIZER
  // That runtime opens a pipe to check each new dynamic type it meets, and
  // reports a false fault when the process is out of descriptors.
  GTEST_SKIP() << "the undefined-behaviour sanitizer needs descriptors of its own";
#endif
  // The clients' sockets are made first; then the limit is brought down to
  // the descriptors already open, so the server cannot take one more.
  constexpr int kRefused = 10;
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> clients;
  for (int i = 0; i < kRefused; ++i) {
    clients.emplace_back(io);
    clients.back().open(asio::ip::tcp::v4());
  }
  {
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    testing::DescriptorLimit limit(static_cast<std::uint64_t>(lowest_free));
    for (auto& client : clients) {
      client.connect({asio::ip::make_address_v4("127.0.0.1"), server.Port()});
      EXPECT_TRUE(ClosedAtOnce(client));  // not left hanging in the backlog
    }
  }
  EXPECT_EQ(recorder.CountLines(kListenException), 1u);
  EXPECT_EQ(recorder.CountLines(u"TCPServer侦听异常：Too many open files: new connections are closed at once"), 1u);

  // Descriptors to spare again: the next client is served, and the end of
  // the state is told once, with the count.
  LoopbackClient client(server.Port());
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
  EXPECT_EQ(recorder.CountLines(kListenException), 2u);
  EXPECT_EQ(recorder.Lines().back(), u"TCPServer侦听异常：open files available again: " +
                                         FromUtf8(std::to_string(kRefused)) + u" connections were closed at once");
  EXPECT_EQ(recorder.CountLines(kEntryDisconnect), 0u);
}
#endif

TEST_F(LoadTest, LongTextSentInOddSplitsIsEchoedWhole) {
  // A long text arrives as many messages; where one ends half way through a
  // character, the next must start with the byte it left.
  std::u16string text;
  for (std::size_t i = 0; i < 256 * 1024; ++i) text += u"0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
  const std::string bytes = Wire(text);
  std::vector<std::string> chunks;
  constexpr std::size_t kOddSizes[] = {1001, 333, 4097, 1, 65537, 77};
  for (std::size_t at = 0, i = 0; at < bytes.size(); at += chunks.back().size(), ++i)
    chunks.push_back(bytes.substr(at, kOddSizes[i % std::size(kOddSizes)]));

  // Every byte below 0x80 in the replies is a character of the text; the
  // echo prefix is all above it.
  auto ascii_in = [](const std::string& received) {
    std::size_t count = 0;
    for (unsigned char c : received) count += c < 0x80 ? 1 : 0;
    return count;
  };
  LoopbackClient client(server.Port());
  const std::string received =
      client.SendAllWhileReading(chunks, [&](const std::string& r) { return ascii_in(r) >= text.size(); });
  std::string echoed;
  for (std::size_t i = 0; i < received.size();) {
    if (received.compare(i, kEchoPrefix.size(), kEchoPrefix) == 0) {
      i += kEchoPrefix.size();
    } else {
      echoed += received[i++];
    }
  }
  EXPECT_EQ(echoed, std::string(text.begin(), text.end()));
  EXPECT_EQ(recorder.CountLines(kException), 0u);
}

TEST(HostileClients, AReplyThePeerNeverReadsEndsItsConnectionAfterTheStallLimit) {
  std::uint16_t port = 0;
  Recorder recorder;
  CommandServer server(ServerRole::Entry, port, recorder.Events(),
                       {.write_stall_limit = std::chrono::milliseconds(300)});
  server.Start();
  ASSERT_TRUE(server.Active());

  // A peer that sends a long text and reads nothing: its small receive
  // window and the server's send buffer fill up, and the echo stalls.
  asio::io_context io;
  asio::ip::tcp::socket peer(io);
  peer.open(asio::ip::tcp::v4());
  peer.set_option(asio::socket_base::receive_buffer_size(4096));
  peer.connect({asio::ip::make_address_v4("127.0.0.1"), server.Port()});
  const std::string text = Wire(std::u16string(12 * 1024 * 1024, u'A'));
  std::thread sender([&] {
    asio::error_code ignored;  // the server ends the connection half way
    asio::write(peer, asio::buffer(text), ignored);
  });

  recorder.WaitForLines(kException, 1);
  const auto lines = recorder.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[lines.size() - 2].starts_with(kEntryDisconnect));
  EXPECT_EQ(lines.back(), std::u16string(kException) + u"Write timed out: the peer took no bytes for 300 ms");
  testing::WaitUntil([&] { return server.ConnectionCount() == 0; });
  sender.join();

  LoopbackClient client(server.Port());
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
}

TEST_F(LoadTest, PeerClosingWhileTheReplyIsWrittenEndsOnlyThatConnection) {
  for (int round = 0; round < 5; ++round) {
    const std::size_t before = recorder.Lines().size();
    {
      LoopbackClient quitter(server.Port());
      quitter.Send(Wire(std::u16string(256 * 1024, u'B')));
    }  // closes with the echo unread: the server's write fails or it sees the close
    recorder.WaitForLines(kEntryDisconnect, 1, before);
    // Any exception line names the failed write.
    for (const auto& line : recorder.Lines()) {
      if (line.starts_with(kException)) {
        EXPECT_GT(line.size(), kException.size());
      }
    }
  }
  testing::WaitUntil([&] { return server.ConnectionCount() == 0; });
  LoopbackClient client(server.Port());
  client.Send(Wire(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
}

TEST_F(LoadTest, CurlHttpRequestWithSeparateBodyIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "runs curl through a POSIX shell, which the Windows build has not";
#endif
  // The body a hostile page would choose: a command of the entry server.
  const std::string body_path = ::testing::TempDir() + "quorvel_http_body_" + std::to_string(server.Port());
  {
    std::ofstream body(body_path, std::ios::binary);
    body << Wire(u"jumpto#client://loadgame|http://attacker.example/");
  }
  // "Expect: 100-continue" makes curl send the headers and hold the body
  // back for a separate write.
  const std::string command =
      "curl -s -o /dev/null -w '%{http_code}' --max-time 20 --expect100-timeout 2 "
      "-H 'Expect: 100-continue' --data-binary @" +
      body_path + " http://127.0.0.1:" + std::to_string(server.Port()) + "/ 2>&1";
  FILE* curl = popen(command.c_str(), "r");
  ASSERT_NE(curl, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, curl)) output += buffer;
  const int status = pclose(curl);
  std::remove(body_path.c_str());

  EXPECT_EQ(output, "000");  // no HTTP reply at all
  EXPECT_NE(status, 0);
  recorder.WaitForLines(kException, 1);
  EXPECT_EQ(recorder.CountLines(u"TCPServer异常：HTTP request refused"), 1u);
  EXPECT_EQ(recorder.CountLines(kException), 1u);
  EXPECT_TRUE(recorder.Navigations().empty());
}

}  // namespace
}  // namespace quorvel::commands
