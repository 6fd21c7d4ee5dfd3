// The URL cache walk over WebKit's website data: one entry per website record.
// A record with any data besides cookies is an entry to delete (its cookies
// are kept); a record with cookies only is a cookie entry.
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/ansi_text.h"
#include "platform/gtk/owners.h"
#include "platform/gtk/services/linux_services.h"

namespace quorvel::tk::gtk {
namespace {

// Runs a nested main loop until `done` or `bound` passes.
template <class Done>
void WaitFor(std::chrono::milliseconds bound, const Done& done) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(bound.count()),
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
}

using WebsiteData = Owned<WebKitWebsiteData, webkit_website_data_unref>;

// A fetch's answer: a list holding a reference to each website's data, of
// which those not taken yet are released with it.
void FreeWebsiteDataList(GList* list) {
  for (GList* item = list; item != nullptr; item = item->next)
    if (item->data != nullptr) webkit_website_data_unref(static_cast<WebKitWebsiteData*>(item->data));
  g_list_free(list);
}
using WebsiteDataList = Owned<GList, FreeWebsiteDataList>;

struct Record {
  std::u16string name;
  std::uint32_t entry_type = 0;
  WebsiteData data;
};

class WebKitUrlCache : public shell::UrlCache {
 public:
  WebKitUrlCache(WebKitWebsiteDataManager* manager, std::chrono::milliseconds bound)
      : manager_(NewRef(manager)), bound_(bound) {}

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
      const auto types = static_cast<WebKitWebsiteDataTypes>(webkit_website_data_get_types(record.data.get()) &
                                                             ~WEBKIT_WEBSITE_DATA_COOKIES);
      if (types == 0) return false;                // cookies are never deleted
      auto pending = std::make_unique<Pending>();  // on the heap for the same reason as in Fetch
      {
        g_autoptr(GList) list = g_list_append(nullptr, record.data.get());
        webkit_website_data_manager_remove(manager_.get(), types, list, nullptr, &RemoveDone, pending.get());
      }
      if (!Wait(pending)) return false;
      return pending->ok;
    }
    return false;
  }

  void Close(Handle) override { Release(); }

 private:
  // The state of a call to WebKit, shared by the wait and the call's end.
  struct Pending {
    bool finished = false;
    bool ok = false;
    bool abandoned = false;  // the wait has given up: the call's end frees it
    WebsiteDataList records;
  };

  // Waits for the call to end. One that outlasts the bound is left to end
  // by itself: its callback still comes, into the state, and frees it.
  bool Wait(std::unique_ptr<Pending>& pending) const {
    WaitFor(bound_, [&] { return pending->finished; });
    if (pending->finished) return true;
    pending.release()->abandoned = true;
    return false;
  }

  static void Finished(Pending* pending) {
    pending->finished = true;
    if (pending->abandoned) delete pending;  // no one waits for it any more
  }

  static void FetchDone(GObject* source, GAsyncResult* result, gpointer user_data) {
    auto* pending = static_cast<Pending*>(user_data);
    g_autoptr(GError) error = nullptr;
    pending->records.reset(
        webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error));
    pending->ok = error == nullptr;
    Finished(pending);
  }

  static void RemoveDone(GObject* source, GAsyncResult* result, gpointer user_data) {
    auto* pending = static_cast<Pending*>(user_data);
    pending->ok = webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
    Finished(pending);
  }

  void Fetch() {
    if (manager_ == nullptr) return;
    // The state lives on the heap: a fetch that outlasts the bound still
    // finishes into it later.
    auto pending = std::make_unique<Pending>();
    webkit_website_data_manager_fetch(manager_.get(), WEBKIT_WEBSITE_DATA_ALL, nullptr, &FetchDone, pending.get());
    if (!Wait(pending)) return;
    for (GList* item = pending->records.get(); item != nullptr; item = item->next) {
      Record record;
      record.data.reset(static_cast<WebKitWebsiteData*>(std::exchange(item->data, nullptr)));
      const char* name = webkit_website_data_get_name(record.data.get());
      record.name = FromUtf8(name != nullptr ? name : "");
      const WebKitWebsiteDataTypes types = webkit_website_data_get_types(record.data.get());
      record.entry_type = (types & ~WEBKIT_WEBSITE_DATA_COOKIES) == 0 ? shell::kCookieCacheEntry : 0;
      records_.push_back(std::move(record));
    }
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
    records_.clear();
    cursor_ = 0;
  }

  GObjectRef<WebKitWebsiteDataManager> manager_;
  std::chrono::milliseconds bound_;  // of every wait for WebKit
  std::vector<Record> records_;
  size_t cursor_ = 0;
};

}  // namespace

std::unique_ptr<shell::UrlCache> MakeUrlCache(WebKitWebsiteDataManager* manager, std::chrono::milliseconds bound) {
  return std::make_unique<WebKitUrlCache>(manager, bound);
}

}  // namespace quorvel::tk::gtk
