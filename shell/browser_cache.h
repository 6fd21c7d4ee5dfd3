#pragma once
// Emptying the browser's URL cache of everything except cookies.
#include <cstdint>

#include "shell/url_cache.h"

namespace quorvel::shell {

// The entry buffer's size at the start of each walk.
inline constexpr std::uint32_t kInitialEntryBufferSize = 4096;

// Walks every entry of `cache` once, deleting all but cookies. Returns the
// number of entries visited: deleted ones, cookies, and ones whose delete
// failed. A find that fails for any reason but a too small buffer ends the
// walk with the count so far.
int ClearBrowserCache(UrlCache& cache);

}  // namespace quorvel::shell
