// The servers under load and against peers that misbehave.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

TEST_F(LoadTest, FiveHundredSimultaneousClientsEachGetTheirCount) {
  auto clients = Connect(server.Port(), 500);
  // A reply proves the connection is in the server's list...
  for (auto& client : clients) client->Send(Wire(u"x"));
  for (auto& client : clients) ASSERT_EQ(client->Read(kEchoPrefix.size() + 1), kEchoPrefix + "x");
  // ...so now every one of the 500 is counted, all asking at once.
  for (auto& client : clients) client->Send(Wire(u"check"));
  for (auto& client : clients) EXPECT_EQ(client->Read(9), "count:500");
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
  // wait for them to drain.
  server.Stop();
  EXPECT_EQ(server.ConnectionCount(), 0u);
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
  const std::string command = "curl -s -o /dev/null -w '%{http_code}' --max-time 20 --expect100-timeout 2 "
                              "-H 'Expect: 100-continue' --data-binary @" + body_path +
                              " http://127.0.0.1:" + std::to_string(server.Port()) + "/ 2>&1";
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
