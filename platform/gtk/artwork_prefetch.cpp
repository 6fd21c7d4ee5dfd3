#include "platform/gtk/artwork_prefetch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/exception.h"
#include "platform/gtk/pictures.h"

namespace quorvel::tk::gtk {

namespace {

// Beside the UI thread, which makes the windows meanwhile; a small machine
// keeps one core for it.
constexpr unsigned kMostWorkers = 2;

// The program's own icons lie beside the artwork, but the window system's
// icon calls read them, never the windows: decoding them here would be
// work for nothing (the largest of them is the second largest file).
constexpr const char* kIconPrefix = "app_icon";

bool IsWindowArtwork(const std::string& name) {
  return (name.ends_with(".png") || name.ends_with(".jpg")) && !name.starts_with(kIconPrefix);
}

struct Entry {
  enum class State { Waiting, Decoding, Done } state = State::Waiting;
  std::string path;
  off_t size = 0;
  std::optional<Picture> picture;
  std::string error;  // set instead of the picture when decoding failed
};

struct Prefetch {
  std::mutex mutex;
  std::condition_variable decoded;
  std::map<std::string, Entry> entries;  // by asset name
  std::vector<std::string> order;        // largest first
  size_t next = 0;                       // the first of `order` no one has started
  bool stopping = false;
  std::vector<std::thread> workers;

  // A program that exits before the prefetch ended lets the workers finish
  // the picture in hand rather than end with them running.
  ~Prefetch() {
    {
      std::lock_guard<std::mutex> guard(mutex);
      stopping = true;
    }
    for (std::thread& worker : workers) worker.join();
  }
};

Prefetch& State() {
  static Prefetch prefetch;
  return prefetch;
}

// The shipped picture files, each from the first folder that has it (the
// folder LoadAssetPicture would take it from).
void ListArtwork(Prefetch& p) {
  for (const std::string& dir : AssetDirectories()) {
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) continue;
    while (const dirent* item = readdir(folder)) {
      const std::string name = item->d_name;
      if (!IsWindowArtwork(name) || p.entries.count(name) != 0) continue;
      Entry entry;
      entry.path = dir + "/" + name;
      struct stat info {};
      if (stat(entry.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      entry.size = info.st_size;
      p.entries.emplace(name, std::move(entry));
      p.order.push_back(name);
    }
    closedir(folder);
  }
  std::stable_sort(p.order.begin(), p.order.end(),
                   [&](const std::string& a, const std::string& b) { return p.entries[a].size > p.entries[b].size; });
}

// Decodes `name` outside the lock and records the result.
void Decode(Prefetch& p, std::unique_lock<std::mutex>& lock, const std::string& name) {
  Entry& entry = p.entries.at(name);
  entry.state = Entry::State::Decoding;
  const std::string path = entry.path;
  lock.unlock();
  std::optional<Picture> picture;
  std::string error;
  try {
    picture = LoadPictureFile(path, name);
  } catch (const std::exception& e) {
    error = e.what();
  }
  lock.lock();
  entry.picture = std::move(picture);
  entry.error = std::move(error);
  entry.state = Entry::State::Done;
  p.decoded.notify_all();
}

void Work(Prefetch& p) {
  std::unique_lock<std::mutex> lock(p.mutex);
  while (!p.stopping && p.next < p.order.size()) {
    const std::string& name = p.order[p.next++];
    // Skipped when the UI thread took it or is decoding it itself.
    const auto found = p.entries.find(name);
    if (found != p.entries.end() && found->second.state == Entry::State::Waiting) Decode(p, lock, name);
  }
}

}  // namespace

void StartArtworkPrefetch() {
  Prefetch& p = State();
  std::lock_guard<std::mutex> guard(p.mutex);
  if (!p.workers.empty() || !p.entries.empty()) return;
  ListArtwork(p);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned workers = std::min<unsigned>({kMostWorkers, cores > 1 ? cores - 1 : 1, unsigned(p.order.size())});
  for (unsigned i = 0; i < workers; ++i) p.workers.emplace_back([&p] { Work(p); });
}

std::optional<Picture> TakePrefetchedArtwork(const std::string& asset_name) {
  Prefetch& p = State();
  std::unique_lock<std::mutex> lock(p.mutex);
  const auto found = p.entries.find(asset_name);
  if (found == p.entries.end()) return std::nullopt;
  Entry& entry = found->second;
  if (entry.state == Entry::State::Waiting) Decode(p, lock, asset_name);
  p.decoded.wait(lock, [&] { return entry.state == Entry::State::Done; });
  Entry taken = std::move(entry);
  p.entries.erase(found);
  if (!taken.picture) throw Exception(taken.error);
  return std::move(taken.picture);
}

void EndArtworkPrefetch() {
  Prefetch& p = State();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> guard(p.mutex);
    p.stopping = true;
    workers.swap(p.workers);
  }
  for (std::thread& worker : workers) worker.join();
  std::lock_guard<std::mutex> guard(p.mutex);
  p.entries.clear();
  p.order.clear();
  p.next = 0;
  p.stopping = false;
}

}  // namespace quorvel::tk::gtk
