#include "commands/command_message.h"

#include <array>

#include "commands/command_error.h"
#include "commands/command_items.h"
#include "common/ansi_text.h"
#include "common/web_address.h"

namespace quorvel::commands {
namespace {

constexpr std::string_view kPolicyRequest = "<policy-file-request/>";
constexpr std::u16string_view kEchoPrefix = u"服务器：";
constexpr std::size_t kLaunchPrefixLength = 18;  // "client://loadgame|", not checked

std::string_view TrimControls(std::string_view text) {
  auto is_control = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && is_control(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_control(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

template <typename Char>
Char AsciiLower(Char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
bool StartsWithNoCase(std::basic_string_view<Char> text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i]) != static_cast<Char>(AsciiLower(prefix[i]))) return false;
  return true;
}

MessageReply Echo(const std::u16string& reading) {
  std::u16string reply(kEchoPrefix);
  reply += reading;
  return {ToAnsi(reply), false};
}

MessageReply ShowTip(const std::vector<std::u16string>& items, const CommandServerEvents& events) {
  if (items.size() < 4) throw ListIndexError(items.size());
  const auto number = ParseIntegerItem(items[3]);
  if (!number) throw CommandError(u"'" + items[3] + u"' is not a valid integer value");
  std::optional<BalloonIcon> icon;
  if (*number >= 0 && *number <= 3) icon = static_cast<BalloonIcon>(*number);
  if (events.show_balloon) events.show_balloon(items[1], items[2], icon);
  return {};
}

MessageReply JumpTo(const std::vector<std::u16string>& items, const CommandServerEvents& events) {
  if (items.size() < 2) throw ListIndexError(1);
  const std::u16string& link = items[1];
  std::u16string address = link.size() > kLaunchPrefixLength ? link.substr(kLaunchPrefixLength) : std::u16string();
  if (!IsWebAddress(address)) throw CommandError(u"jumpto refused: not an http: or https: address");
  if (events.navigate) events.navigate(std::move(address));
  return {};
}

}  // namespace

std::optional<std::int32_t> ParseIntegerItem(std::u16string_view item) {
  bool negative = false;
  if (!item.empty() && (item.front() == u'+' || item.front() == u'-')) {
    negative = item.front() == u'-';
    item.remove_prefix(1);
  }
  bool hex = false;
  if (!item.empty() && item.front() == u'$') {
    hex = true;
    item.remove_prefix(1);
  } else if (item.size() >= 2 && item[0] == u'0' && (item[1] == u'x' || item[1] == u'X')) {
    hex = true;
    item.remove_prefix(2);
  }
  if (item.empty()) return std::nullopt;

  std::uint64_t value = 0;
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (char16_t c : item) {
    const int digit = hex ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  // Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1.
  auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(result)) : result;
}

bool LooksLikeHttpRequest(std::string_view message) {
  static constexpr std::array<std::string_view, 9> kMethods = {"GET ",    "POST ",  "PUT ",     "HEAD ", "OPTIONS ",
                                                               "DELETE ", "PATCH ", "CONNECT ", "TRACE "};
  std::string_view start = message;
  while (!start.empty() &&
         (start.front() == ' ' || start.front() == '\t' || start.front() == '\r' || start.front() == '\n'))
    start.remove_prefix(1);
  for (auto method : kMethods)
    if (StartsWithNoCase(start, method)) return true;
  for (std::size_t line = 0; line < message.size();) {
    if (StartsWithNoCase(message.substr(line), "host:")) return true;
    const auto end = message.find('\n', line);
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  return false;
}

MessageReply HandleCommandMessage(ServerRole role, std::string_view message, const CommandServerEvents& events,
                                  const std::function<std::size_t()>& connection_count) {
  if (message.empty()) return {};

  // The policy reading: the bytes as 8-bit text.
  if (TrimControls(message) == kPolicyRequest) return {std::string(kPolicyText), true};

  // The command reading: the bytes as UTF-16LE. A message that stops half
  // way through a character (a long text arrives in many passes) leaves that
  // byte to the next message, where it belongs.
  const std::size_t kept = message.size() % 2;
  if (message.size() == kept) return {{}, false, kept};
  const std::u16string reading = FromUtf16Le(message.substr(0, message.size() - kept));
  const auto items = SplitCommandItems(reading);
  if (items.empty()) throw ListIndexError(0);

  const std::u16string& name = items[0];
  MessageReply result;
  if (name == u"check") {
    const std::size_t count = connection_count ? connection_count() : 0;
    result = {"count:" + std::to_string(count), false};
  } else if (role == ServerRole::Entry && name == u"jumpto") {
    result = JumpTo(items, events);
  } else if (role == ServerRole::Game && name == u"showTip") {
    result = ShowTip(items, events);
  } else {
    result = Echo(reading);
  }
  result.kept_bytes = kept;
  return result;
}

}  // namespace quorvel::commands
