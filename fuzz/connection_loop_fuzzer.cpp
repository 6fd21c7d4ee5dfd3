// Arbitrary sequences of arrivals, odd splits, peer closes, slow or broken
// writes and stops, driven through one connection's passes in memory: no
// sockets, no threads.
//
// Checks that every message is the bytes the last pass left followed by the
// bytes read since, in order; that no pass runs once a stop has begun; that
// replies go out whole and in order; and that the connection ends with an
// error exactly when a pass or a write failed on its own account.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/command_error.h"
#include "commands/connection_loop.h"

namespace {

using namespace quorvel::commands;

void Check(bool condition) {
  if (!condition) std::abort();
}

class ScriptedStream : public ConnectionStream {
 public:
  explicit ScriptedStream(FuzzedDataProvider& script) : script_(script) {}

  void WaitReadable() override {
    while (inbox_.empty() && !peer_closed_ && !stopping_) {
      if (script_.remaining_bytes() == 0) {
        peer_closed_ = true;
        return;
      }
      switch (script_.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1:
        case 2: {
          const std::string bytes = script_.ConsumeBytesAsString(script_.ConsumeIntegralInRange<std::size_t>(1, 300));
          inbox_ += bytes;
          arrived_ += bytes;
          break;
        }
        case 3: peer_closed_ = true; break;
        case 4: stopping_ = true; break;
        default: return;  // woken with nothing to read
      }
    }
  }

  std::size_t Waiting() override {
    // What the system reports may already be out of date either way.
    if (script_.ConsumeBool()) return inbox_.size();
    return script_.ConsumeIntegralInRange<std::size_t>(0, inbox_.size() + 8);
  }

  ReadResult Read(char* data, std::size_t size) override {
    Check(size > 0);
    if (inbox_.empty()) {
      if (stopping_) return {ReadStatus::Failed, 0};
      return {peer_closed_ ? ReadStatus::PeerClosed : ReadStatus::NothingYet, 0};
    }
    // A read may hand out fewer bytes than wait: an odd split.
    const std::size_t most = std::min(size, inbox_.size());
    const std::size_t count = script_.ConsumeBool() ? most : script_.ConsumeIntegralInRange<std::size_t>(1, most);
    inbox_.copy(data, count);
    since_last_pass_.append(inbox_, 0, count);
    delivered_.append(inbox_, 0, count);
    inbox_.erase(0, count);
    return {ReadStatus::Read, count};
  }

  WriteResult Write(std::string_view bytes, std::chrono::milliseconds) override {
    Check(!bytes.empty());
    switch (script_.ConsumeIntegralInRange(0, 5)) {
      case 0: return {WriteStatus::Stalled, std::make_error_code(std::errc::timed_out)};
      case 1: return {WriteStatus::Failed, std::make_error_code(std::errc::connection_reset)};
      case 2:
        stopping_ = true;  // the stop shut the socket while the write waited
        return {WriteStatus::Failed, std::make_error_code(std::errc::broken_pipe)};
      default: written_ += bytes; return {WriteStatus::Written, {}};
    }
  }

  bool Stopping() const override { return stopping_; }

  std::string TakeSinceLastPass() { return std::exchange(since_last_pass_, {}); }
  const std::string& Arrived() const { return arrived_; }
  const std::string& Delivered() const { return delivered_; }
  const std::string& Written() const { return written_; }

 private:
  FuzzedDataProvider& script_;
  std::string inbox_, arrived_, delivered_, since_last_pass_, written_;
  bool peer_closed_ = false;
  bool stopping_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider script(data, size);
  TcpServerLimits limits;
  limits.max_pass_bytes = script.ConsumeIntegralInRange<std::size_t>(1, 64);
  ScriptedStream stream(script);

  std::string kept;     // what the last pass left
  std::string replies;  // every reply handed back, in order
  std::string last_reply;
  bool first = true;
  bool pass_failed = false;
  TcpServerEvents events;
  events.execute = [&](std::string_view message, bool first_message) {
    Check(!stream.Stopping());
    Check(first_message == first);
    first = false;
    Check(message == kept + stream.TakeSinceLastPass());
    Check(message.size() <= limits.max_pass_bytes + kept.size());
    if (script.ConsumeIntegralInRange(0, 7) == 0) {
      pass_failed = true;
      throw CommandError(u"pass failed");
    }
    MessageReply result;
    result.kept_bytes = message.size() % 2;  // as the command reading does
    kept.assign(message.substr(message.size() - result.kept_bytes));
    if (script.ConsumeBool()) result.bytes = "reply:" + std::string(message);
    result.close_after = script.ConsumeIntegralInRange(0, 15) == 0;
    replies += result.bytes;
    last_reply = result.bytes;
    return result;
  };

  const ConnectionEnd end = ServeConnection(stream, events, limits);

  Check(stream.Arrived().starts_with(stream.Delivered()));
  const bool last_write_lost = stream.Written().size() < replies.size();
  if (last_write_lost) {
    // Only the last reply can be cut short: the loop ends at its failure.
    Check(replies == stream.Written() + last_reply);
  } else {
    Check(replies == stream.Written());
  }
  if (pass_failed) {
    Check(end.failed && end.error == u"pass failed");
  } else if (end.failed) {
    Check(last_write_lost && !stream.Stopping() && !end.error.empty());
  } else {
    Check(!last_write_lost || stream.Stopping());
  }
  return 0;
}
