#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <map>

#include "common/ansi_text.h"
#include "shell/browser_cache.h"
#include "tests/gtk_services/display_session.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

using test::WaitUntil;

// Website name -> its data types, fetched straight from WebKit.
std::map<std::string, unsigned> Records(WebKitWebsiteDataManager* manager) {
  struct State {
    bool done = false;
    std::map<std::string, unsigned> records;
  } state;
  webkit_website_data_manager_fetch(
      manager, WEBKIT_WEBSITE_DATA_ALL, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        g_autolist(WebKitWebsiteData) list =
            webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        for (GList* i = list; i != nullptr; i = i->next) {
          auto* record = static_cast<WebKitWebsiteData*>(i->data);
          s->records[webkit_website_data_get_name(record)] = webkit_website_data_get_types(record);
        }
        s->done = true;
      },
      &state);
  EXPECT_TRUE(WaitUntil([&] { return state.done; }));
  return state.records;
}

class UrlCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root =
        test::TempDir() + "/webkit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    manager_.reset(webkit_website_data_manager_new("base-data-directory", (root + "/data").c_str(),
                                                   "base-cache-directory", (root + "/cache").c_str(), nullptr));
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager_.get()),
                                                 (root + "/cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    context_.reset(webkit_web_context_new_with_website_data_manager(manager_.get()));
    view_.reset(
        WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), nullptr))));
  }

  // A page of `origin` runs `script`; returns once it has finished loading.
  void Visit(const std::string& origin, const std::string& script) {
    bool finished = false;
    const gulong handler =
        g_signal_connect(view_.get(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer f) {
                           if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(f) = true;
                         }),
                         &finished);
    webkit_web_view_load_html(view_.get(), ("<html><body><script>" + script + "</script></body></html>").c_str(),
                              origin.c_str());
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    g_signal_handler_disconnect(view_.get(), handler);
  }

  // Released in this order: the view, its context, the data.
  GObjectRef<WebKitWebsiteDataManager> manager_;
  GObjectRef<WebKitWebContext> context_;
  GObjectRef<WebKitWebView> view_;
};

TEST_F(UrlCacheTest, ClearingRemovesAllButCookies) {
  Visit("http://game.quorvel.test/", "localStorage.setItem('k', 'v'); document.cookie = 'session=1; max-age=3600';");
  Visit("http://www.other-site.test/", "document.cookie = 'only=1; max-age=3600';");
  const std::string game = "quorvel.test";  // WebKit names records by registrable domain
  std::map<std::string, unsigned> before;
  ASSERT_TRUE(WaitUntil([&] {
    before = Records(manager_.get());
    return before.count(game) == 1 && before.count("other-site.test") == 1 &&
           (before[game] & WEBKIT_WEBSITE_DATA_LOCAL_STORAGE) != 0 && (before[game] & WEBKIT_WEBSITE_DATA_COOKIES) != 0;
  }));

  auto cache = MakeUrlCache(manager_.get());
  const int visited = shell::ClearBrowserCache(*cache);
  EXPECT_EQ(visited, static_cast<int>(before.size()));

  const auto after = Records(manager_.get());
  ASSERT_EQ(after.count(game), 1u);
  EXPECT_EQ(after.at(game), static_cast<unsigned>(WEBKIT_WEBSITE_DATA_COOKIES));
  ASSERT_EQ(after.count("other-site.test"), 1u);
  EXPECT_EQ(after.at("other-site.test"), static_cast<unsigned>(WEBKIT_WEBSITE_DATA_COOKIES));
}

TEST_F(UrlCacheTest, EntriesFollowTheBufferProtocol) {
  Visit("http://cookies.quorvel.test/", "document.cookie = 'only=1; max-age=3600';");
  ASSERT_TRUE(WaitUntil([&] { return !Records(manager_.get()).empty(); }));
  const std::string name = Records(manager_.get()).begin()->first;
  ASSERT_EQ(name, "quorvel.test");

  auto cache = MakeUrlCache(manager_.get());
  std::vector<std::byte> buffer(4);
  std::uint32_t size = 4;
  std::uint32_t error = 0;
  shell::UrlCache::Handle handle = nullptr;
  ASSERT_FALSE(cache->FindFirst(buffer, size, handle, error));
  EXPECT_EQ(error, shell::kErrorInsufficientBuffer);
  // The entry type's 4 bytes, then the name's 12 letters and a zero in UTF-16.
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(handle, nullptr);

  buffer.assign(size, std::byte{0x5a});
  ASSERT_TRUE(cache->FindFirst(buffer, size, handle, error));
  ASSERT_NE(handle, nullptr);
  const shell::CacheEntryView entry = cache->Entry(buffer);
  EXPECT_EQ(ToUtf8(entry.source_url), name);
  EXPECT_EQ(entry.entry_type, shell::kCookieCacheEntry);
  EXPECT_FALSE(cache->Delete(entry.source_url)) << "a cookie-only record is never deleted";

  size = static_cast<std::uint32_t>(buffer.size());
  EXPECT_FALSE(cache->FindNext(handle, buffer, size, error));
  EXPECT_EQ(error, shell::kErrorNoMoreItems);
  cache->Close(handle);
}

// A walk whose fetch outlasts its bound finds nothing. The fetch still ends
// later, and what it brings (a reference to each website's data) is
// released then, not left behind: the leak check of the sanitizer build
// sees it.
TEST_F(UrlCacheTest, AFetchThatOutlastsItsBoundFindsNothingAndLeavesNothingBehind) {
  Visit("http://late.quorvel.test/", "document.cookie = 'only=1; max-age=3600';");
  ASSERT_TRUE(WaitUntil([&] { return !Records(manager_.get()).empty(); }));

  auto cache = MakeUrlCache(manager_.get(), std::chrono::milliseconds(0));
  std::vector<std::byte> buffer(256);
  auto size = static_cast<std::uint32_t>(buffer.size());
  std::uint32_t error = 0;
  shell::UrlCache::Handle handle = nullptr;
  EXPECT_FALSE(cache->FindFirst(buffer, size, handle, error));
  EXPECT_EQ(error, shell::kErrorNoMoreItems);
  EXPECT_EQ(handle, nullptr);
  // WebKit answers in order: when a later fetch is back, the late one has
  // ended too.
  EXPECT_EQ(Records(manager_.get()).count("quorvel.test"), 1u);
}

}  // namespace
}  // namespace quorvel::tk::gtk
