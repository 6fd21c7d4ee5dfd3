#pragma once
// The one table of address schemes for every web view, whatever its engine:
// what the engine loads itself, what is the launcher's own, what another
// program may open once the player agrees, and what is refused.
#include <string>
#include <string_view>

namespace quorvel::web {

enum class AddressKind {
  // The engine loads it: http, https, about, data, blob, javascript and res
  // (the Windows control's own pages). Only http and https ever leave the
  // view, to the default browser.
  Page,
  // "client:", the launcher's own links: reported to the windows exactly
  // as written, never loaded, never handed to another program.
  Launcher,
  // A scheme another program registers (mailto:, a chat client's link):
  // opened by the desktop's handler after the player agrees.
  OtherProgram,
  // Not an address (no scheme, a drive letter), or a scheme whose handler
  // runs code or opens files by design (file:, ms-msdt:, search-ms:, ...).
  Refused,
};

// The scheme in lower case, or empty when `url` has none.
std::u16string SchemeOf(std::u16string_view url);
AddressKind KindOf(std::u16string_view url);
// True for http: and https:, the addresses the default browser is given.
bool IsBrowserAddress(std::u16string_view url);
// The schemes of AddressKind::Page as a regular-expression alternation
// ("http|https|..."), for a script in the page that must tell them apart.
std::string PageSchemeAlternation();
// How a confirmation names the kind of program that opens `url`.
std::u16string ProgramKindOf(std::u16string_view url);

}  // namespace quorvel::web
