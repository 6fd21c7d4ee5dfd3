#include "toolkit/navigation_error_page.h"

#include <gtest/gtest.h>

#include "common/ansi_text.h"
#include "common/web_address.h"

namespace quorvel::web {
namespace {

TEST(NavigationErrorPage, OffersARetryOnlyForWebAddresses) {
  struct Case {
    std::u16string url;
    bool retry;
  } cases[] = {
      {u"http://127.0.0.1:18480/publish/index.html", true},
      {u"HTTPS://example.test/", true},
      {u"javascript:alert(1)", false},
      {u"file:///etc/passwd", false},
      {u"data:text/html,x", false},
      {u"httpx://example.test/", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
    EXPECT_EQ(IsWebAddress(c.url), c.retry);
    const std::string page = NavigationErrorPage(c.url, NavigationFailure::Refused);
    EXPECT_EQ(page.find("id=\"retry\"") != std::string::npos, c.retry);
    EXPECT_NE(page.find("页面加载失败"), std::string::npos);
  }
}

TEST(NavigationErrorPage, ShowsTheAddressEscapedAndTheRetryLoadsItAgain) {
  const std::string page =
      NavigationErrorPage(u"http://h/?a=\"><script>x()</script>&b='1'", NavigationFailure::NotFound);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  const std::string escaped = "http://h/?a=&quot;&gt;&lt;script&gt;x()&lt;/script&gt;&amp;b=&#39;1&#39;";
  EXPECT_NE(page.find("<a id=\"retry\" href=\"" + escaped + "\" title=\"" + escaped + "\">重试</a>"),
            std::string::npos);
  EXPECT_NE(page.find("服务器上找不到该页面。"), std::string::npos);
}

// A long address is shown by its start and its end, so that the retry
// below it stays in sight; the whole of it is in the titles, and the retry
// loads the whole of it. A character outside the BMP is never cut in half.
TEST(NavigationErrorPage, ShowsALongAddressShortenedAndKeepsItWholeInTheTitles) {
  const std::u16string start = u"http://127.0.0.1:18480/publish/index.html?qqq=";
  std::u16string url = start;
  while (url.size() < 3990) url += u"a\U0001F600";
  url += u"&end=123";  // both cuts fall inside a surrogate pair
  std::string whole = ToUtf8(url);
  whole.replace(whole.size() - 8, 1, "&amp;");  // as the page escapes it
  const std::string page = NavigationErrorPage(url, NavigationFailure::Refused);
  const auto shown_at = page.find("<div class=\"url\" title=\"" + whole + "\">");
  ASSERT_NE(shown_at, std::string::npos);
  const auto text_at = page.find('>', shown_at) + 1;
  const std::string shown = page.substr(text_at, page.find("</div>", text_at) - text_at);
  EXPECT_LT(shown.size(), 200u);
  EXPECT_TRUE(shown.starts_with(ToUtf8(start)));
  EXPECT_TRUE(shown.ends_with("&amp;end=123")) << shown;
  EXPECT_NE(shown.find("…"), std::string::npos);
  EXPECT_EQ(FromUtf8(shown).find(u'\uFFFD'), std::u16string::npos) << "a character cut in half";
  EXPECT_NE(page.find("<a id=\"retry\" href=\"" + whole + "\" title=\"" + whole + "\">"), std::string::npos);

  const std::string short_page = NavigationErrorPage(u"http://h/x", NavigationFailure::Refused);
  EXPECT_NE(short_page.find("<div class=\"url\" title=\"http://h/x\">http://h/x</div>"), std::string::npos);
}

TEST(NavigationErrorPage, ExplainsEachFailure) {
  struct Case {
    NavigationFailure failure;
    const char* text;
  } cases[] = {
      {NavigationFailure::NoNetwork, "无法连接到网络，请检查网络连接后重试。"},
      {NavigationFailure::Refused, "服务器暂时无法连接，请稍后重试。"},
      {NavigationFailure::NotFound, "服务器上找不到该页面。"},
      {NavigationFailure::Other, "页面加载失败，请稍后重试。"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(NavigationErrorPage(u"http://h/", c.failure).find(c.text), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace quorvel::web
