#pragma once
// The stand-in web engine's one request: an address fetched with WinINet,
// its redirects not followed, so that a redirect to an address no web
// engine loads (a launcher link) is seen as the real control sees it.
#include <string>
#include <string_view>

namespace quorvel::tk::win32::standin {

struct Fetched {
  enum class Outcome { Page, Redirect, Failed };
  Outcome outcome = Outcome::Failed;
  long status = 0;          // the HTTP status, or WinINet's error for a failure
  std::u16string body;      // the page's text (UTF-8 on the wire)
  std::u16string location;  // where a redirect points
};

// Blocks for as long as the server takes, a few seconds at most.
Fetched Fetch(std::u16string_view url);

}  // namespace quorvel::tk::win32::standin
