#include "commands/connection_loop.h"

#include <algorithm>
#include <utility>

#include "commands/command_error.h"
#include "common/ansi_text.h"

namespace quorvel::commands {
namespace {

// How much to read when the stream is readable but says nothing waits: the
// peer's close, or bytes that came in just now.
constexpr std::size_t kProbeBytes = 4096;

std::u16string StallMessage(std::chrono::milliseconds limit) {
  return u"Write timed out: the peer took no bytes for " + FromUtf8(std::to_string(limit.count())) + u" ms";
}

}  // namespace

ConnectionEnd ServeConnection(ConnectionStream& stream, const TcpServerEvents& events, const TcpServerLimits& limits) {
  std::string kept;  // the bytes the last pass left for this one
  bool first_message = true;
  for (;;) {
    stream.WaitReadable();
    // A stop is under way: the bytes stay unread and the connection ends.
    if (stream.Stopping()) return {};

    const std::size_t waiting = stream.Waiting();
    const std::size_t wanted = std::min(waiting == 0 ? kProbeBytes : waiting, limits.max_pass_bytes);
    std::string message = std::move(kept);
    kept.clear();
    const std::size_t start = message.size();
    message.resize(start + wanted);
    const ReadResult read = stream.Read(message.data() + start, wanted);
    if (read.status == ReadStatus::NothingYet) {
      message.resize(start);
      kept = std::move(message);
      continue;
    }
    // A peer that closed or reset ends the connection without an error.
    if (read.status != ReadStatus::Read) return {};
    message.resize(start + read.count);

    MessageReply result;
    try {
      result = events.execute(message, std::exchange(first_message, false));
    } catch (const std::exception& e) {
      return {true, ErrorMessage(e)};
    }
    const std::size_t keep = std::min(result.kept_bytes, message.size());
    kept.assign(message, message.size() - keep, keep);
    // The message is done with; only the reply is held while it is written.
    std::string().swap(message);

    if (!result.bytes.empty()) {
      const WriteResult written = stream.Write(result.bytes, limits.write_stall_limit);
      if (written.status != WriteStatus::Written) {
        if (stream.Stopping()) return {};
        if (written.status == WriteStatus::Stalled) return {true, StallMessage(limits.write_stall_limit)};
        return {true, FromUtf8(written.error.message())};
      }
    }
    if (result.close_after) return {};
  }
}

}  // namespace quorvel::commands
