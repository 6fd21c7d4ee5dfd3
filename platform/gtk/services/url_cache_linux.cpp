// The URL cache walk over WebKit's website data: one entry per website record.
// A record with any data besides cookies is an entry to delete (its cookies
// are kept); a record with cookies only is a cookie entry.
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/ansi_text.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

constexpr guint kWaitMilliseconds = 5000;  // bound of every wait for WebKit

// Runs a nested main loop until `done` or the bound passes.
template <class Done>
void WaitFor(const Done& done) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      kWaitMilliseconds,
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
}

struct Record {
  std::u16string name;
  std::uint32_t entry_type = 0;
  WebKitWebsiteData* data = nullptr;  // one reference held
};

class WebKitUrlCache : public shell::UrlCache {
 public:
  explicit WebKitUrlCache(WebKitWebsiteDataManager* manager) : manager_(manager) {
    if (manager_ != nullptr) g_object_ref(manager_);
  }
  ~WebKitUrlCache() override {
    Release();
    if (manager_ != nullptr) g_object_unref(manager_);
  }

  bool FindFirst(std::vector<std::byte>& buffer, std::uint32_t& size, Handle& handle, std::uint32_t& error) override {
    Release();
    Fetch();
    cursor_ = 0;
    if (!ReadAt(buffer, size, error)) return false;
    handle = this;
    return true;
  }

  bool FindNext(Handle, std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) override {
    return ReadAt(buffer, size, error);
  }

  shell::CacheEntryView Entry(const std::vector<std::byte>& buffer) override {
    shell::CacheEntryView view;
    if (buffer.size() < sizeof view.entry_type) return view;
    std::memcpy(&view.entry_type, buffer.data(), sizeof view.entry_type);
    for (size_t i = sizeof view.entry_type; i + 1 < buffer.size(); i += 2) {
      char16_t c;
      std::memcpy(&c, buffer.data() + i, sizeof c);
      if (c == 0) break;
      view.source_url.push_back(c);
    }
    return view;
  }

  bool Delete(std::u16string_view source_url) override {
    if (manager_ == nullptr) return false;
    for (Record& record : records_) {
      if (record.name != source_url || record.data == nullptr) continue;
      const auto types = static_cast<WebKitWebsiteDataTypes>(webkit_website_data_get_types(record.data) &
                                                             ~WEBKIT_WEBSITE_DATA_COOKIES);
      if (types == 0) return false;  // cookies are never deleted
      GList* list = g_list_append(nullptr, record.data);
      auto* pending = new Pending;  // on the heap for the same reason as in Fetch
      webkit_website_data_manager_remove(manager_, types, list, nullptr, &RemoveDone, pending);
      g_list_free(list);
      WaitFor([&] { return pending->finished; });
      if (!pending->finished) return false;  // leaked on purpose: the callback still owns it
      const bool ok = pending->ok;
      delete pending;
      return ok;
    }
    return false;
  }

  void Close(Handle) override { Release(); }

 private:
  struct Pending {
    bool finished = false;
    bool ok = false;
    GList* records = nullptr;
  };

  static void FetchDone(GObject* source, GAsyncResult* result, gpointer user_data) {
    auto* pending = static_cast<Pending*>(user_data);
    GError* error = nullptr;
    pending->records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
    pending->ok = error == nullptr;
    g_clear_error(&error);
    pending->finished = true;
  }

  static void RemoveDone(GObject* source, GAsyncResult* result, gpointer user_data) {
    auto* pending = static_cast<Pending*>(user_data);
    GError* error = nullptr;
    pending->ok = webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
    g_clear_error(&error);
    pending->finished = true;
  }

  void Fetch() {
    if (manager_ == nullptr) return;
    // The state lives on the heap: a fetch that outlasts the bound still
    // finishes into it later.
    auto* pending = new Pending;
    webkit_website_data_manager_fetch(manager_, WEBKIT_WEBSITE_DATA_ALL, nullptr, &FetchDone, pending);
    WaitFor([&] { return pending->finished; });
    if (!pending->finished) return;  // leaked on purpose: the callback still owns it
    for (GList* item = pending->records; item != nullptr; item = item->next) {
      auto* data = static_cast<WebKitWebsiteData*>(item->data);
      Record record;
      const char* name = webkit_website_data_get_name(data);
      record.name = FromUtf8(name != nullptr ? name : "");
      const WebKitWebsiteDataTypes types = webkit_website_data_get_types(data);
      record.entry_type = (types & ~WEBKIT_WEBSITE_DATA_COOKIES) == 0 ? shell::kCookieCacheEntry : 0;
      record.data = data;  // takes the list's reference
      records_.push_back(std::move(record));
    }
    g_list_free(pending->records);
    delete pending;
  }

  bool ReadAt(std::vector<std::byte>& buffer, std::uint32_t& size, std::uint32_t& error) {
    if (cursor_ >= records_.size()) {
      error = shell::kErrorNoMoreItems;
      return false;
    }
    const Record& record = records_[cursor_];
    // The entry type, then the name in UTF-16 with its terminating zero.
    const size_t needed_bytes = sizeof record.entry_type + (record.name.size() + 1) * sizeof(char16_t);
    const auto needed = static_cast<std::uint32_t>(needed_bytes);
    if (needed > size || buffer.size() < needed_bytes) {
      size = needed;
      error = shell::kErrorInsufficientBuffer;
      return false;  // stays on this entry
    }
    std::memcpy(buffer.data(), &record.entry_type, sizeof record.entry_type);
    std::memcpy(buffer.data() + sizeof record.entry_type, record.name.data(), record.name.size() * sizeof(char16_t));
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(sizeof record.entry_type + record.name.size() * 2),
              buffer.end(), std::byte{0});
    ++cursor_;
    return true;
  }

  void Release() {
    for (Record& record : records_) {
      if (record.data != nullptr) webkit_website_data_unref(record.data);
    }
    records_.clear();
    cursor_ = 0;
  }

  WebKitWebsiteDataManager* manager_ = nullptr;
  std::vector<Record> records_;
  size_t cursor_ = 0;
};

}  // namespace

std::unique_ptr<shell::UrlCache> MakeUrlCache(WebKitWebsiteDataManager* manager) {
  return std::make_unique<WebKitUrlCache>(manager);
}

}  // namespace quorvel::tk::gtk
