#pragma once
// What a command server does with one message: all bytes that had arrived on
// a connection when its pass ran. Pure apart from the events it calls, so the
// fuzzer and the tests can drive it without sockets.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_types.h"
#include "commands/message_reply.h"

namespace quorvel::commands {

// Answer to "<policy-file-request/>" (112 bytes).
inline constexpr std::string_view kPolicyText =
    "<?xml version=\"1.0\" ?> <cross-domain-policy> "
    "<allow-access-from domain=\"*\" to-ports=\"*\"/> </cross-domain-policy>";

// Handles one message for a server of `role`. `connection_count` is read for
// "check" (under the server's list lock). Throws CommandError for input that
// ends the connection; the caller logs it and closes. The connection closes
// after the reply only for the policy text; an odd last byte is kept.
MessageReply HandleCommandMessage(ServerRole role, std::string_view message, const CommandServerEvents& events,
                                  const std::function<std::size_t()>& connection_count);

// True when a first message is the start of an HTTP request: a request method
// in any letter case followed by a space, after any blanks and line breaks,
// or a "Host:" header line. Browsers can be made to send such requests to
// local ports from any web page; the pages' own commands are UTF-16LE and
// never look like this.
bool LooksLikeHttpRequest(std::string_view message);

// An item read as an integer: optional sign, then decimal digits, or
// hexadecimal digits after "$" or "0x". nullopt when it is not one.
std::optional<std::int32_t> ParseIntegerItem(std::u16string_view item);

}  // namespace quorvel::commands
