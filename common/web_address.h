#pragma once
// The addresses the launcher opens in a web view for what a page or a local
// client hands it: http: and https: only. Any other scheme (javascript:,
// data:, file:, ...) would let them run script in the page shown or read
// local files.
#include <string_view>

namespace quorvel {

// True for an address with an http: or https: scheme, its letters in any
// case, as URLs allow.
bool IsWebAddress(std::u16string_view address);

}  // namespace quorvel
