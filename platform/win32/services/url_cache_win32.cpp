// The URL cache walk over WinINet's cache: the entries are the records the
// cache writes, INTERNET_CACHE_ENTRY_INFOW, into the walk's buffer.
#include "platform/win32/windows_api.h"
#include <wininet.h>

#include <algorithm>

#include "platform/win32/services/win32_services.h"

namespace quorvel::tk::win32 {
namespace {

static_assert(shell::kErrorInsufficientBuffer == ERROR_INSUFFICIENT_BUFFER);
static_assert(shell::kErrorNoMoreItems == ERROR_NO_MORE_ITEMS);
static_assert(shell::kCookieCacheEntry == COOKIE_CACHE_ENTRY);

class WinInetUrlCache : public shell::UrlCache {
 public:
  WinInetUrlCache() = default;
  WinInetUrlCache(const WinInetUrlCache&) = delete;
  WinInetUrlCache& operator=(const WinInetUrlCache&) = delete;
  // An enumeration the walk left open (it ended by an exception) is closed.
  ~WinInetUrlCache() override {
    if (open_ != nullptr) FindCloseUrlCache(open_);
  }

  bool FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle, std::uint32_t& error) override {
    DWORD offered = Offered(buffer, size);
    HANDLE found = FindFirstUrlCacheEntryW(nullptr, Record(buffer), &offered);
    if (found == nullptr) return Failed(offered, size, error);
    if (open_ != nullptr) FindCloseUrlCache(open_);
    open_ = found;
    handle = found;
    return true;
  }

  bool FindNext(Handle handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) override {
    DWORD offered = Offered(buffer, size);
    if (!FindNextUrlCacheEntryW(handle, Record(buffer), &offered)) return Failed(offered, size, error);
    return true;
  }

  shell::CacheEntryView Entry(const std::vector<std::byte>& buffer) override {
    shell::CacheEntryView view;
    if (buffer.size() < sizeof(INTERNET_CACHE_ENTRY_INFOW)) return view;
    const auto* record = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    view.entry_type = record->CacheEntryType;
    // The cache writes the strings behind the record, inside the buffer.
    if (record->lpszSourceUrlName != nullptr)
      view.source_url = reinterpret_cast<const char16_t*>(record->lpszSourceUrlName);
    return view;
  }

  bool Delete(std::u16string_view source_url) override {
    const std::u16string url(source_url);
    return DeleteUrlCacheEntryW(reinterpret_cast<const wchar_t*>(url.c_str())) != FALSE;
  }

  void Close(Handle handle) override {
    FindCloseUrlCache(handle);
    if (handle == open_) open_ = nullptr;
  }

 private:
  // The cache never writes beyond the buffer, whatever size it is told.
  static DWORD Offered(const std::vector<std::byte>& buffer, std::uint32_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, buffer.size()));
  }
  static INTERNET_CACHE_ENTRY_INFOW* Record(std::vector<std::byte>& buffer) {
    return buffer.empty() ? nullptr : reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
  }
  static bool Failed(DWORD needed, std::uint32_t& size, std::uint32_t& error) {
    error = GetLastError();
    if (error == ERROR_INSUFFICIENT_BUFFER) size = needed;
    return false;
  }

  HANDLE open_ = nullptr;  // the enumeration FindFirst opened, until closed
};

}  // namespace

std::unique_ptr<shell::UrlCache> MakeUrlCache() { return std::make_unique<WinInetUrlCache>(); }

}  // namespace quorvel::tk::win32
