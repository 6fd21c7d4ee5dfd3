// What the stand-in web engine of the test builds reads of a page: the
// title and the links a test's page offers, and the addresses they lead to.
#include <gtest/gtest.h>

#include "platform/win32/standin/page_text.h"

namespace quorvel::testing {
namespace {

using tk::win32::standin::ReadPage;
using tk::win32::standin::Resolve;

TEST(StandInPages, TitleAndLinksAsTheServerWroteThem) {
  const auto page = ReadPage(
      u"<HTML><head><Title> Server &amp; list </Title></head><body>"
      u"<a class='x' href='client://loadgame|http://g/playgame_1.html?a=1&amp;b=2'><b>Play</b>  now</a>"
      u"<a target=\"_blank\" href=\"/forum.html\">forum</a><abbr>not a link</abbr><a name=top>no href</a>"
      u"<A HREF=mailto:x@example.com>mail</A></body></HTML>");
  EXPECT_EQ(u"Server & list", page.title);
  ASSERT_EQ(3u, page.links.size());
  EXPECT_EQ(u"client://loadgame|http://g/playgame_1.html?a=1&b=2", page.links[0].href);
  EXPECT_EQ(u"Play now", page.links[0].text);
  EXPECT_FALSE(page.links[0].new_window);
  EXPECT_EQ(u"/forum.html", page.links[1].href);
  EXPECT_TRUE(page.links[1].new_window);
  EXPECT_EQ(u"mailto:x@example.com", page.links[2].href);
}

TEST(StandInPages, LinksResolveAgainstThePage) {
  const std::u16string base = u"http://127.0.0.1:8080/publish/list.html?type=0#top";
  struct Case {
    const char16_t* href;
    const char16_t* address;
  } cases[] = {
      {u"client://loadgame|http://g/x", u"client://loadgame|http://g/x"},
      {u"https://other.example/y", u"https://other.example/y"},
      {u"/playgame_1.html", u"http://127.0.0.1:8080/playgame_1.html"},
      {u"game.html?s=1", u"http://127.0.0.1:8080/publish/game.html?s=1"},
      {u"?type=2", u"http://127.0.0.1:8080/publish/list.html?type=2"},
      {u"//cdn.example/a", u"http://cdn.example/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::u16string(c.href)));
    EXPECT_EQ(c.address, Resolve(base, c.href));
  }
}

}  // namespace
}  // namespace quorvel::testing
