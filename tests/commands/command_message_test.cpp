// The message handling without sockets: replies, errors and the events called.
#include "commands/command_message.h"

#include <gtest/gtest.h>

#include <ctime>

#include "commands/command_error.h"
#include "commands/event_time.h"
#include "common/ansi_text.h"

namespace quorvel::commands {
namespace {

const std::string kEchoPrefix = "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA";

struct Calls {
  std::vector<std::u16string> navigations;
  struct Balloon {
    std::u16string title, text;
    std::optional<BalloonIcon> icon;
  };
  std::vector<Balloon> balloons;
  CommandServerEvents Events() {
    return {[this](const std::u16string& a) { navigations.push_back(a); },
            [this](const std::u16string& t, const std::u16string& x, std::optional<BalloonIcon> i) {
              balloons.push_back({t, x, i});
            },
            nullptr};
  }
};

MessageReply Handle(ServerRole role, std::string_view bytes, Calls& calls, std::size_t count = 1) {
  return HandleCommandMessage(role, bytes, calls.Events(), [count] { return count; });
}

std::u16string ErrorOf(ServerRole role, std::string_view bytes) {
  Calls calls;
  try {
    Handle(role, bytes, calls);
  } catch (const CommandError& e) {
    EXPECT_TRUE(calls.navigations.empty() && calls.balloons.empty()) << "an error must not act";
    return e.message();
  }
  return u"(no error)";
}

TEST(CommandMessage, PolicyRequestInEightBitGetsThePolicyAndCloses) {
  ASSERT_EQ(kPolicyText.size(), 112u);
  for (std::string_view request :
       {std::string_view("<policy-file-request/>"), std::string_view("<policy-file-request/>\0", 23),
        std::string_view(" \r\n<policy-file-request/>\0\0", 27)}) {
    Calls calls;
    const auto result = Handle(ServerRole::Entry, request, calls);
    EXPECT_EQ(result.bytes, kPolicyText);
    EXPECT_TRUE(result.close_after);
  }
  Calls calls;
  const auto wide = Handle(ServerRole::Game, ToUtf16Le(u"<policy-file-request/>"), calls);
  EXPECT_EQ(wide.bytes, kEchoPrefix + "<policy-file-request/>");
  EXPECT_FALSE(wide.close_after);
}

TEST(CommandMessage, RepliesOfBothServers) {
  struct Case {
    ServerRole role;
    std::u16string command;
    std::string reply;
  } cases[] = {
      {ServerRole::Entry, u"check", "count:7"},
      {ServerRole::Game, u"  check#more#items", "count:7"},
      {ServerRole::Entry, u"Check", kEchoPrefix + "Check"},  // names are case-sensitive
      {ServerRole::Entry, u"checkcheck", kEchoPrefix + "checkcheck"},
      {ServerRole::Entry, u"showTip#a#b#1", kEchoPrefix + "showTip#a#b#1"},  // not the entry server's
      {ServerRole::Game, u"jumpto#client://loadgame|x", kEchoPrefix + "jumpto#client://loadgame|x"},
      {ServerRole::Game, u" hello # 世界 ", kEchoPrefix + " hello # \xCA\xC0\xBD\xE7 "},  // whole text, untrimmed
      {ServerRole::Game, u"\uFEFFcheck", kEchoPrefix + "?check"},                         // no byte-order mark handling
      {ServerRole::Entry, u"x\u0E01", kEchoPrefix + "x?"},                                // not in the code page
  };
  for (const auto& c : cases) {
    Calls calls;
    const auto result = Handle(c.role, ToUtf16Le(c.command), calls, 7);
    EXPECT_EQ(result.bytes, c.reply) << ToUtf8(c.command);
    EXPECT_FALSE(result.close_after);
    EXPECT_TRUE(calls.navigations.empty() && calls.balloons.empty());
  }
}

TEST(CommandMessage, AnOddLastByteIsLeftForTheNextMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string reply;
    std::size_t kept;
  } cases[] = {
      // "ch" and "ec" read as U+6863 and U+6365 (GBK E6 A1 A3 B6), "k" is left.
      {"check as five ASCII bytes", "check", kEchoPrefix + "\xB5\xB5\x92\xCC", 1},
      {"one byte", "x", "", 1},
      {"an even message keeps nothing", ToUtf16Le(u"ab"), kEchoPrefix + "ab", 0},
      {"a command with a byte of the next", ToUtf16Le(u"check") + "c", "count:1", 1},
      // The 8-bit policy request is read whole, its odd zero byte included.
      {"policy request", std::string("<policy-file-request/>\0", 23), std::string(kPolicyText), 0},
  };
  for (const auto& c : cases) {
    Calls calls;
    const auto result = Handle(ServerRole::Game, c.bytes, calls);
    EXPECT_EQ(result.bytes, c.reply) << c.name;
    EXPECT_EQ(result.kept_bytes, c.kept) << c.name;
  }
}

TEST(CommandMessage, JumptoNavigatesToItemOneLessTheLaunchPrefix) {
  struct Case {
    std::u16string command, address;
  } cases[] = {
      {u"jumpto#client://loadgame|http://host/play?a=1", u"http://host/play?a=1"},
      {u"jumpto#XXXXXXXXXXXXXXXXXXhttps://host/", u"https://host/"},  // the 18 are not checked
      {u"jumpto#client://loadgame|HTTP://host/", u"HTTP://host/"},    // schemes in any case
      {u"jumpto#XXXXXXXXXXXXXXXXXXhttp://a b", u"http://a"},          // a blank ends an unquoted item
  };
  for (const auto& c : cases) {
    Calls calls;
    const auto result = Handle(ServerRole::Entry, ToUtf16Le(c.command), calls);
    EXPECT_TRUE(result.bytes.empty());
    ASSERT_EQ(calls.navigations.size(), 1u) << ToUtf8(c.command);
    EXPECT_EQ(calls.navigations[0], c.address) << ToUtf8(c.command);
  }
}

TEST(CommandMessage, JumptoRefusesEveryAddressButHttpAndHttps) {
  const std::u16string refused = u"jumpto refused: not an http: or https: address";
  for (std::u16string_view address : {
           u"javascript:void(new Image().src='http://127.0.0.1:1/leak-'+document.cookie)", u"JavaScript:alert(1)",
           u"data:text/html,<script>alert(1)</script>", u"file:///etc/passwd",
           u" http://host/",  // a leading blank: not the scheme the check saw
           u"httpx://host/", u"http:/host/",
           u"",  // 18 characters or fewer
       }) {
    EXPECT_EQ(ErrorOf(ServerRole::Entry, ToUtf16Le(u"jumpto#\"client://loadgame|" + std::u16string(address) + u"\"")),
              refused)
        << ToUtf8(address);
  }
  EXPECT_EQ(ErrorOf(ServerRole::Entry, ToUtf16Le(u"jumpto#abc")), refused);
}

TEST(CommandMessage, ShowTipIconNumbers) {
  struct Case {
    std::u16string icon_item;
    std::optional<BalloonIcon> icon;
  } cases[] = {
      {u"0", BalloonIcon::None},     {u"1", BalloonIcon::Info},   {u"2", BalloonIcon::Warning},
      {u"3", BalloonIcon::Error},    {u"+3", BalloonIcon::Error}, {u"$2", BalloonIcon::Warning},
      {u"0x1", BalloonIcon::Info},   {u"4", std::nullopt},        {u"5", std::nullopt},
      {u"-1", std::nullopt},         {u"$1F", std::nullopt},      {u"0x1f", std::nullopt},
      {u"2147483647", std::nullopt},
  };
  for (const auto& c : cases) {
    Calls calls;
    const auto result = Handle(ServerRole::Game, ToUtf16Le(u"showTip#\"Title here\"#text#" + c.icon_item), calls);
    EXPECT_TRUE(result.bytes.empty());
    ASSERT_EQ(calls.balloons.size(), 1u) << ToUtf8(c.icon_item);
    EXPECT_EQ(calls.balloons[0].title, u"Title here");
    EXPECT_EQ(calls.balloons[0].text, u"text");
    EXPECT_EQ(calls.balloons[0].icon, c.icon) << ToUtf8(c.icon_item);
  }
  // A trailing "#" after the icon item adds an ignored empty item.
  Calls calls;
  Handle(ServerRole::Game, ToUtf16Le(u"showTip#t#x#1#"), calls);
  ASSERT_EQ(calls.balloons.size(), 1u);
  EXPECT_EQ(calls.balloons[0].icon, BalloonIcon::Info);
}

TEST(CommandMessage, ErrorsCarryTheirMessages) {
  struct Case {
    ServerRole role;
    std::string bytes;
    std::u16string error;
  } cases[] = {
      {ServerRole::Game, ToUtf16Le(u"  \t "), u"List index out of bounds (0)"},
      {ServerRole::Entry, ToUtf16Le(std::u16string(u"\0check", 6)), u"List index out of bounds (0)"},
      {ServerRole::Entry, ToUtf16Le(u"jumpto"), u"List index out of bounds (1)"},
      {ServerRole::Game, ToUtf16Le(u"showTip"), u"List index out of bounds (1)"},
      {ServerRole::Game, ToUtf16Le(u"showTip#t"), u"List index out of bounds (2)"},
      {ServerRole::Game, ToUtf16Le(u"showTip#t#x"), u"List index out of bounds (3)"},
      {ServerRole::Game, ToUtf16Le(u"showTip#t#x#A"), u"'A' is not a valid integer value"},
      {ServerRole::Game, ToUtf16Le(u"showTip#t#x#"), u"'' is not a valid integer value"},
      {ServerRole::Game, ToUtf16Le(u"showTip#t#x#1.5"), u"'1.5' is not a valid integer value"},
      // A title with a blank, unquoted: the text becomes the icon item.
      {ServerRole::Game, ToUtf16Le(u"showTip#New mail#You have mail#1"), u"'You' is not a valid integer value"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.role, c.bytes), c.error) << ToUtf8(c.error);
}

TEST(CommandMessage, IntegerItems) {
  struct Case {
    std::u16string item;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"0", 0},
      {u"-12", -12},
      {u"+7", 7},
      {u"$1F", 31},
      {u"0x1f", 31},
      {u"0X10", 16},
      {u"-$10", -16},
      {u"$FFFFFFFF", -1},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"2147483648", std::nullopt},
      {u"$100000000", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"$", std::nullopt},
      {u"0x", std::nullopt},
      {u"1 ", std::nullopt},
      {u"1a", std::nullopt},
      {u"$G", std::nullopt},
      {u"\uFF11", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntegerItem(c.item), c.value) << ToUtf8(c.item);
}

TEST(CommandMessage, HttpRequestsAreRecognised) {
  struct Case {
    std::string_view message;
    bool http;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:3581\r\n\r\n", true},
      {"POST /x HTTP/1.1\r\n", true},
      {"OPTIONS * HTTP/1.1\r\n", true},
      {"PUT ", true},
      {"CONNECT 127.0.0.1:3581 HTTP/1.1\r\n", true},
      {"FOO / HTTP/1.1\r\nhost: a\r\n", true},  // any method, found by its Host header
      {"Host: x", true},
      {"GET/", false},
      {"get / HTTP/1.1", true},                // methods in any letter case
      {"\r\n  \tPost /x HTTP/1.1\r\n", true},  // after blanks and line breaks
      {"\r\nGET", false},                      // a method needs its space
      {"\x01GET / HTTP/1.1", false},
      {"<policy-file-request/>", false},
      {"c\0h\0e\0c\0k\0", false},
      {"G\0E\0T\0 \0", false},  // UTF-16LE commands never match
      {"XHost: a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeHttpRequest(c.message), c.http) << c.message;
}

TEST(EventTime, ShortDateBlankLongTimeAndDateOnlyAtMidnight) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows writes the user's own formats: see the Win32 services' tests";
#endif
  auto at = [](int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    return FormatEventDateTime(t);
  };
  EXPECT_EQ(at(2026, 12, 22, 9, 5, 7), u"2026/12/22 9:05:07");
  EXPECT_EQ(at(2026, 1, 2, 23, 59, 59), u"2026/1/2 23:59:59");
  EXPECT_EQ(at(2026, 1, 2, 0, 0, 1), u"2026/1/2 0:00:01");
  EXPECT_EQ(at(2026, 1, 2, 0, 0, 0), u"2026/1/2");
}

}  // namespace
}  // namespace quorvel::commands
