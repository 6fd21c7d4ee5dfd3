// The cache walk over WinINet's real cache: entries are made with
// CreateUrlCacheEntryW and CommitUrlCacheEntryW, as a fetch would make them.
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
#include <wininet.h>

#include <string>

#include "platform/win32/services/win32_services.h"
#include "shell/browser_cache.h"

namespace quorvel::tk::win32 {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A cache entry of `type` for `url` with a small body.
void AddEntry(const std::u16string& url, DWORD type) {
  wchar_t file[MAX_PATH] = {};
  ASSERT_TRUE(CreateUrlCacheEntryW(Wide(url), 0, L"htm", file, 0)) << GetLastError();
  const HANDLE body = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(body, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(body, "<p>cached</p>", 13, &written, nullptr);
  CloseHandle(body);
  const FILETIME never{};
  ASSERT_TRUE(CommitUrlCacheEntryW(Wide(url), file, never, never, type, nullptr, 0, L"htm", nullptr)) << GetLastError();
}

bool Cached(const std::u16string& url) {
  DWORD size = 0;
  // Asked with no buffer: an entry that exists reports the size it needs.
  GetUrlCacheEntryInfoW(Wide(url), nullptr, &size);
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// One test: the walks of two would empty each other's entries.
TEST(UrlCache, WalkDeletesEveryEntryButCookiesAndGrowsForLargeEntries) {
  const std::u16string page = u"http://127.0.0.1:18480/cached/page.html";
  const std::u16string script = u"http://127.0.0.1:18480/cached/script.js";
  // Its record holds the URL twice over in UTF-16: far beyond 4096 bytes.
  const std::u16string large = u"http://127.0.0.1:18480/cached/" + std::u16string(3000, u'q') + u".html";
  const std::u16string cookie = u"Cookie:player@127.0.0.1/";
  const auto cache = MakeUrlCache();
  DeleteUrlCacheEntryW(Wide(cookie));
  shell::ClearBrowserCache(*cache);  // what earlier runs left

  AddEntry(page, NORMAL_CACHE_ENTRY);
  AddEntry(large, NORMAL_CACHE_ENTRY);
  AddEntry(script, NORMAL_CACHE_ENTRY);
  AddEntry(cookie, COOKIE_CACHE_ENTRY);
  ASSERT_TRUE(Cached(page) && Cached(large) && Cached(script) && Cached(cookie));

  // A buffer too small for any record: the find reports the size it needs
  // and stays on the entry.
  {
    std::vector<std::byte> buffer(16);
    std::uint32_t size = 16;
    std::uint32_t error = 0;
    shell::UrlCache::Handle handle = nullptr;
    ASSERT_FALSE(cache->FindFirst(buffer, size, handle, error));
    EXPECT_EQ(error, shell::kErrorInsufficientBuffer);
    EXPECT_GT(size, 16u);
    buffer.resize(size);
    ASSERT_TRUE(cache->FindFirst(buffer, size, handle, error));
    EXPECT_FALSE(cache->Entry(buffer).source_url.empty());
    cache->Close(handle);
  }

  const int first = shell::ClearBrowserCache(*cache);
  EXPECT_FALSE(Cached(page));
  EXPECT_FALSE(Cached(large));
  EXPECT_FALSE(Cached(script));
  EXPECT_TRUE(Cached(cookie));
  EXPECT_GE(first, 4);  // other programs of the prefix may have cached more

  // The second walk finds what was kept, the cookie among it.
  const int second = shell::ClearBrowserCache(*cache);
  EXPECT_GE(second, 1);
  EXPECT_LT(second, first);
  EXPECT_TRUE(Cached(cookie));
  DeleteUrlCacheEntryW(Wide(cookie));
}

}  // namespace
}  // namespace quorvel::tk::win32
