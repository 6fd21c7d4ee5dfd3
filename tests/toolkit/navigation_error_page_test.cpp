#include "toolkit/navigation_error_page.h"

#include <gtest/gtest.h>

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
  EXPECT_NE(
      page.find("<a id=\"retry\" href=\"http://h/?a=&quot;&gt;&lt;script&gt;x()&lt;/script&gt;&amp;b=&#39;1&#39;\">"
                "重试</a>"),
      std::string::npos);
  EXPECT_NE(page.find("服务器上找不到该页面。"), std::string::npos);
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
