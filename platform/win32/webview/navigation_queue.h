#pragma once
// The navigations a web view is asked for before its engine exists (it is
// created after the window's first paint, so that the artwork shows first),
// kept in order for the engine to carry out when it does. Nothing here
// depends on the engine.
#include <string>
#include <utility>
#include <vector>

namespace quorvel::tk::win32 {

class NavigationQueue {
 public:
  void Add(std::u16string url) { urls_.push_back(std::move(url)); }

  // A stop before the engine exists ends what was asked for, except a blank
  // page asked for last: a blank page is as good as shown, and stopping
  // must not leave the page before it (the entry window blanks and stops
  // its view when it hands over).
  void Stop() {
    const bool keep_blank = !urls_.empty() && urls_.back() == u"about:blank";
    urls_.clear();
    if (keep_blank) urls_.push_back(u"about:blank");
  }

  bool Empty() const { return urls_.empty(); }

  // Everything asked for, oldest first; the queue is empty after.
  std::vector<std::u16string> Take() { return std::exchange(urls_, {}); }

 private:
  std::vector<std::u16string> urls_;
};

}  // namespace quorvel::tk::win32
