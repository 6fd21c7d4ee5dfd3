// Arbitrary bytes into the message handling of both command servers, the HTTP
// check of a first message, and the item splitter.
//
// The first byte picks the server; the rest is one message as it would have
// arrived on a connection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/command_error.h"
#include "commands/command_items.h"
#include "commands/command_message.h"
#include "common/ansi_text.h"

namespace {

using namespace quorvel::commands;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ServerRole role = (data[0] & 1) ? ServerRole::Game : ServerRole::Entry;
  const std::string_view message(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)LooksLikeHttpRequest(message);

  const std::u16string reading = quorvel::FromUtf16Le(message);
  const auto items = SplitCommandItems(reading);
  std::size_t item_units = 0;
  for (const auto& item : items) item_units += item.size();
  Check(item_units <= reading.size());

  CommandServerEvents events;
  bool acted = false;
  events.navigate = [&](std::u16string address) {
    Check(role == ServerRole::Entry);
    acted = true;
    (void)address;
  };
  events.show_balloon = [&](std::u16string, std::u16string, std::optional<BalloonIcon> icon) {
    Check(role == ServerRole::Game);
    Check(!icon || (*icon >= BalloonIcon::None && *icon <= BalloonIcon::Error));
    acted = true;
  };
  try {
    const auto result = HandleCommandMessage(role, message, events, [] { return std::size_t{3}; });
    if (result.close_after) Check(result.bytes == kPolicyText && !acted);
    if (acted) Check(result.bytes.empty());
  } catch (const CommandError& error) {
    Check(!acted && !error.message().empty());
  }
  return 0;
}
