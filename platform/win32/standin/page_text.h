#pragma once
// What the stand-in web engine reads of a page: its title and its links,
// found in the page's HTML as it came from the server (no script runs).
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::tk::win32::standin {

struct PageLink {
  std::u16string href;      // as the page wrote it, entities decoded
  std::u16string text;      // the link's text, tags left out
  bool new_window = false;  // target="_blank"
};

struct PageText {
  std::u16string title;
  std::vector<PageLink> links;
};

PageText ReadPage(std::u16string_view html);

// `href` as an absolute address against the page at `base` ("/x", "x.html",
// "?q"); an address with a scheme of its own is left as it is.
std::u16string Resolve(std::u16string_view base, std::u16string_view href);

}  // namespace quorvel::tk::win32::standin
