#pragma once
// The page a web view shows in place of its engine's own error page when a
// main-frame navigation fails: the launcher's dark look, the failed address,
// a short explanation and a retry that loads the address again. The same
// page on every platform; the peer decides how to show it and keeps it out
// of the navigation events the windows see.
#include <string>
#include <string_view>

namespace quorvel::web {

// Why the navigation failed, as far as the engine tells.
enum class NavigationFailure {
  NoNetwork,  // no network, or the host name did not resolve
  Refused,    // nothing listens, or the connection was reset
  NotFound,   // the server answered that there is no such page
  Other,
  // The server answered with an error status and a page of its own: that
  // page is shown, not the launcher's.
  ServerPage,
};

// The whole HTML document, UTF-8. `failed_url` is shown escaped, a long one
// by its start and its end so that the retry stays in sight, the whole of
// it in the title of the address and of the retry link. The retry link is
// offered only for a web address (IsWebAddress), so a failed navigation can
// never turn into a script or a local file.
std::string NavigationErrorPage(std::u16string_view failed_url, NavigationFailure failure);

}  // namespace quorvel::web
