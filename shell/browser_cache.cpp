#include "shell/browser_cache.h"

#include <vector>

namespace quorvel::shell {
namespace {

enum class WalkState { BufferTooSmall, EntryRead, Ended };

}  // namespace

int ClearBrowserCache(UrlCache& cache) {
  // The walk starts as if an entry had not fitted, so that its first step
  // allocates the buffer and opens the enumeration.
  WalkState state = WalkState::BufferTooSmall;
  std::uint32_t size = kInitialEntryBufferSize;  // the size to allocate or offer
  std::vector<std::byte> buffer;                 // one per walk; replaced only to grow
  UrlCache::Handle handle = nullptr;
  bool open = false;
  int count = 0;

  // After a failed find: grow and read the same entry again, or end.
  auto after_failure = [&](std::uint32_t error) {
    if (error != kErrorInsufficientBuffer) return WalkState::Ended;
    // A cache that asks for no more room than it was offered would have the
    // walk read the same entry forever.
    if (size <= buffer.size()) return WalkState::Ended;
    return WalkState::BufferTooSmall;
  };

  while (state != WalkState::Ended) {
    std::uint32_t error = 0;
    bool read = false;
    switch (state) {
      case WalkState::BufferTooSmall:
        buffer = std::vector<std::byte>(size);
        if (open) {
          read = cache.FindNext(handle, buffer, size, error);
        } else {
          read = open = cache.FindFirst(buffer, size, handle, error);
        }
        break;
      case WalkState::EntryRead: {
        const CacheEntryView entry = cache.Entry(buffer);
        if ((entry.entry_type & kCookieCacheEntry) == 0) cache.Delete(entry.source_url);
        ++count;  // a failed delete leaves the entry in place, visited all the same
        size = static_cast<std::uint32_t>(buffer.size());
        read = cache.FindNext(handle, buffer, size, error);
        break;
      }
      case WalkState::Ended: break;
    }
    state = read ? WalkState::EntryRead : after_failure(error);
  }

  if (open) cache.Close(handle);
  return count;
}

}  // namespace quorvel::shell
