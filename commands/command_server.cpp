#include "commands/command_server.h"

#include <cstdio>

#include "commands/command_error.h"
#include "commands/command_message.h"
#include "commands/event_time.h"
#include "commands/port_climb.h"
#include "commands/tcp_server.h"
#include "common/ansi_text.h"

namespace quorvel::commands {

std::uint16_t EntryServerPort = 3581;
std::uint16_t GameServerPort = 10803;

namespace {

constexpr std::u16string_view kConnectLabel = u"TCP连接成功：";
constexpr std::u16string_view kEntryDisconnectLabel = u"TCP Disconnected：";
constexpr std::u16string_view kGameDisconnectLabel = u"TCP断开连接：";
constexpr std::u16string_view kExceptionLabel = u"TCPServer异常：";
constexpr std::u16string_view kListenExceptionLabel = u"TCPServer侦听异常：";

// The first message of a connection that is an HTTP request is refused.
constexpr std::u16string_view kHttpRefused = u"HTTP request refused";

// The game server serves one page at a time; the page's socket may close
// and connect again at once, before its close has reached the server.
constexpr std::size_t kGameConnectionLimit = 1;
constexpr auto kGameReconnectGrace = std::chrono::milliseconds(100);

}  // namespace

CommandServer::CommandServer(ServerRole role, std::uint16_t& port, CommandServerEvents events,
                             CommandServerOptions options)
    : role_(role), port_(port), events_(std::move(events)) {
  TcpServerEvents tcp_events;
  if (role_ == ServerRole::Game) tcp_events.connect = [this] { WriteLine(kConnectLabel, EventDateTimeNow()); };
  tcp_events.disconnect = [this] {
    WriteLine(role_ == ServerRole::Entry ? kEntryDisconnectLabel : kGameDisconnectLabel, EventDateTimeNow());
  };
  tcp_events.exception = [this](std::u16string_view message) { WriteLine(kExceptionLabel, message); };
  tcp_events.listen_exception = [this](std::u16string_view message) { WriteLine(kListenExceptionLabel, message); };
  tcp_events.execute = [this](std::string_view message, bool first_message) {
    // A web page can make the player's browser send an HTTP request to this
    // port and choose its body; refuse such a connection before the body
    // arrives as a message of its own.
    if (first_message && LooksLikeHttpRequest(message)) throw CommandError(std::u16string(kHttpRefused));
    return HandleCommandMessage(role_, message, events_, [this] { return tcp_->ConnectionCount(); });
  };
  TcpServerLimits limits;
  limits.write_stall_limit = options.write_stall_limit;
  if (role_ == ServerRole::Game) limits.reconnect_grace = kGameReconnectGrace;
  const std::size_t max_connections = role_ == ServerRole::Game ? kGameConnectionLimit : kEntryConnectionLimit;
  tcp_ = std::make_unique<TcpServer>(std::move(options.bind_address), max_connections, std::move(tcp_events), limits);
}

CommandServer::~CommandServer() = default;  // the component stops itself

void CommandServer::Start() {
  if (tcp_->Active()) return;
  const auto failure = ClimbToFreePort(port_, [this](std::uint16_t port) { tcp_->Activate(port); });
  if (failure) WriteLine(kListenExceptionLabel, *failure);
}

void CommandServer::Stop() { tcp_->Deactivate(); }
bool CommandServer::Active() const { return tcp_->Active(); }
std::size_t CommandServer::ConnectionCount() const { return tcp_->ConnectionCount(); }
std::uint16_t CommandServer::Port() const { return tcp_->Port(); }

void CommandServer::WriteLine(std::u16string_view label, std::u16string_view rest) const {
  std::u16string line(label);
  line += rest;
  if (events_.debug_output) {
    events_.debug_output(line);
  } else {
    const std::string text = ToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

}  // namespace quorvel::commands
