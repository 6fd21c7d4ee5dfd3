#include "shell/browser_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace quorvel::shell {
namespace {

struct StoredEntry {
  std::u16string url;
  std::uint32_t type = 0;
  std::uint32_t size = 512;  // bytes the entry takes in the buffer
  bool in_use = false;       // its delete fails
};

struct FindCall {
  bool first;
  const std::byte* data;
  std::size_t size;
};

// A cache that writes into the buffer only the index of the entry in the
// enumeration's snapshot, so that Entry() really reads what the find wrote.
class FakeCache : public UrlCache {
 public:
  std::vector<StoredEntry> store;
  std::optional<int> fail_find_call;              // this find call (0-based) fails with error 5
  std::optional<std::uint32_t> misreported_size;  // every 122 asks for this size

  std::vector<FindCall> finds;
  std::vector<std::u16string> deletes;
  std::vector<Handle> closed;
  int opened = 0;

  bool FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle, std::uint32_t& error) override {
    Record(true, buffer, size);
    if (Injected(error)) return false;
    snapshot_ = store;
    next_ = 0;
    if (!Write(buffer, size, error)) return false;
    handle = HandleOf(++opened);
    return true;
  }
  bool FindNext(Handle handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) override {
    Record(false, buffer, size);
    EXPECT_EQ(handle, HandleOf(opened));
    if (Injected(error)) return false;
    return Write(buffer, size, error);
  }
  CacheEntryView Entry(const std::vector<std::byte>& buffer) override {
    std::size_t index;
    std::memcpy(&index, buffer.data(), sizeof index);
    return {snapshot_.at(index).url, snapshot_.at(index).type};
  }
  bool Delete(std::u16string_view url) override {
    deletes.emplace_back(url);
    auto it = std::find_if(store.begin(), store.end(), [&](const auto& e) { return e.url == url; });
    if (it == store.end() || it->in_use) return false;
    store.erase(it);
    return true;
  }
  void Close(Handle handle) override { closed.push_back(handle); }

  // The handle of the n-th enumeration opened.
  static Handle HandleOf(int n) { return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(0x1000 + n)); }

  std::vector<std::u16string> Urls() const {
    std::vector<std::u16string> urls;
    for (const auto& e : store) urls.push_back(e.url);
    return urls;
  }

 private:
  void Record(bool first, const std::vector<std::byte>& buffer, std::uint32_t size) {
    EXPECT_EQ(size, buffer.size()) << "the size offered is the buffer's";
    finds.push_back({first, buffer.data(), buffer.size()});
  }
  bool Injected(std::uint32_t& error) {
    if (finds.size() > 1000) {  // a walk that would never end
      ADD_FAILURE() << "the walk does not end";
      error = 5;
      return true;
    }
    if (fail_find_call && *fail_find_call == static_cast<int>(finds.size()) - 1) {
      error = 5;
      return true;
    }
    return false;
  }
  // Writes the next entry if it fits; a too small buffer leaves the
  // enumeration on it.
  bool Write(std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) {
    if (next_ >= snapshot_.size()) {
      error = kErrorNoMoreItems;
      return false;
    }
    const std::uint32_t needed = snapshot_[next_].size;
    if (size < needed) {
      error = kErrorInsufficientBuffer;
      size = misreported_size.value_or(needed);
      return false;
    }
    std::memcpy(buffer.data(), &next_, sizeof next_);
    ++next_;
    return true;
  }
  std::vector<StoredEntry> snapshot_;
  std::size_t next_ = 0;
};

constexpr std::uint32_t kCookie = kCookieCacheEntry | 0x1;  // cookie flag among others

TEST(BrowserCache, EmptyCacheOpensNothing) {
  FakeCache cache;
  EXPECT_EQ(ClearBrowserCache(cache), 0);
  ASSERT_EQ(cache.finds.size(), 1u);
  EXPECT_TRUE(cache.finds[0].first);
  EXPECT_EQ(cache.finds[0].size, kInitialEntryBufferSize);
  EXPECT_TRUE(cache.closed.empty());
}

TEST(BrowserCache, DeletesAllButCookiesAndCountsEveryEntry) {
  FakeCache cache;
  cache.store = {{u"http://a/1", 0}, {u"cookie:me@a/", kCookie}, {u"http://a/2", 0}, {u"http://a/busy", 0, 512, true}};
  EXPECT_EQ(ClearBrowserCache(cache), 4);
  EXPECT_EQ(cache.deletes, (std::vector<std::u16string>{u"http://a/1", u"http://a/2", u"http://a/busy"}));
  EXPECT_EQ(cache.Urls(), (std::vector<std::u16string>{u"cookie:me@a/", u"http://a/busy"}));
  EXPECT_EQ(cache.closed, std::vector<UrlCache::Handle>{FakeCache::HandleOf(1)});

  // A second walk finds only what the first one left.
  cache.deletes.clear();
  EXPECT_EQ(ClearBrowserCache(cache), 2);
  EXPECT_EQ(cache.deletes, (std::vector<std::u16string>{u"http://a/busy"}));
  EXPECT_EQ(cache.Urls(), (std::vector<std::u16string>{u"cookie:me@a/", u"http://a/busy"}));
  EXPECT_EQ(cache.closed.size(), 2u);
}

TEST(BrowserCache, LargeEntriesGrowTheBufferOnceAndAreReadAgain) {
  struct Case {
    const char* label;
    std::vector<StoredEntry> store;
    std::vector<bool> first;           // which find calls are FindFirst
    std::vector<std::size_t> offered;  // buffer size offered on each find
  } cases[] = {
      {"large entry in the middle",
       {{u"a", 0, 100}, {u"big", 0, 10000}, {u"c", 0, 100}, {u"bigger", 0, 9000}},
       {true, false, false, false, false, false},
       {4096, 4096, 10000, 10000, 10000, 10000}},
      {"large first entry", {{u"big", 0, 5000}, {u"b", 0, 100}}, {true, true, false, false}, {4096, 5000, 5000, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeCache cache;
    cache.store = c.store;
    EXPECT_EQ(ClearBrowserCache(cache), static_cast<int>(c.store.size()));
    EXPECT_TRUE(cache.store.empty());  // nothing skipped
    ASSERT_EQ(cache.finds.size(), c.offered.size());
    for (std::size_t i = 0; i < cache.finds.size(); ++i) {
      EXPECT_EQ(cache.finds[i].first, c.first[i]) << i;
      EXPECT_EQ(cache.finds[i].size, c.offered[i]) << i;
      // The same block serves every call until it has to grow.
      if (i > 0 && cache.finds[i].size == cache.finds[i - 1].size) {
        EXPECT_EQ(cache.finds[i].data, cache.finds[i - 1].data) << i;
      }
    }
    EXPECT_EQ(cache.opened, 1);
    EXPECT_EQ(cache.closed.size(), 1u);
  }
}

TEST(BrowserCache, OtherFindErrorsEndTheWalkWithTheCountSoFar) {
  struct Case {
    int failing_call;
    int count;
    bool closed;
  } cases[] = {{0, 0, false}, {2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_call);
    FakeCache cache;
    cache.store = {{u"a"}, {u"b"}, {u"c"}, {u"d"}};
    cache.fail_find_call = c.failing_call;
    EXPECT_EQ(ClearBrowserCache(cache), c.count);
    EXPECT_EQ(cache.finds.size(), static_cast<std::size_t>(c.failing_call) + 1);
    EXPECT_EQ(cache.closed.size(), c.closed ? 1u : 0u);
    EXPECT_EQ(cache.store.size(), 4u - c.count);
  }
}

TEST(BrowserCache, ACacheAskingForNoMoreRoomEndsTheWalk) {
  // Reading the same entry again at the same size could never succeed.
  FakeCache cache;
  cache.store = {{u"a", 0, 100}, {u"big", 0, 6000}, {u"c", 0, 100}};
  cache.misreported_size = 4096;
  EXPECT_EQ(ClearBrowserCache(cache), 1);
  EXPECT_EQ(cache.finds.size(), 2u);
  EXPECT_EQ(cache.closed.size(), 1u);
}

}  // namespace
}  // namespace quorvel::shell
