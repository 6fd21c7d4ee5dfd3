#pragma once
// The browser's URL cache as the cache walk sees it: an enumeration that
// writes each entry into a caller's buffer, and deletion by source URL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::shell {

// Error codes of a failed find.
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;  // the entry did not fit
inline constexpr std::uint32_t kErrorNoMoreItems = 259;         // the list has ended

// Entry type flag of a cookie.
inline constexpr std::uint32_t kCookieCacheEntry = 0x00100000;

struct CacheEntryView {
  std::u16string source_url;
  std::uint32_t entry_type = 0;
};

class UrlCache {
 public:
  using Handle = void*;  // an open enumeration, meaningful to the cache only

  virtual ~UrlCache() = default;
  // Each find writes one entry into `buffer`, offered at `size` bytes (the
  // buffer's size), and does not resize it. On failure it returns false with
  // the reason in `error`; for kErrorInsufficientBuffer it sets `size` to the
  // size the entry needs and stays on that entry.
  //
  // Opens an enumeration over every entry and reads the first; `handle` is
  // set only on success.
  virtual bool FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle, std::uint32_t& error) = 0;
  virtual bool FindNext(Handle handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) = 0;
  // The entry that the last successful find wrote into `buffer`.
  virtual CacheEntryView Entry(const std::vector<std::byte>& buffer) = 0;
  // False when the entry could not be deleted (for instance while in use).
  virtual bool Delete(std::u16string_view source_url) = 0;
  virtual void Close(Handle handle) = 0;
};

}  // namespace quorvel::shell
