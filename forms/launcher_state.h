#pragma once
// The small process-wide record the entry window reads and writes.
#include <cstdint>

namespace quorvel {

struct LauncherStateRecord {
  // Page number of the publisher's redirect pages; 2, never changed.
  std::int32_t PageChannel = 0;
  // The entry view's first completed blank page is still to be dressed as
  // the loading page.
  bool FirstBlankLoad = false;
};

// UI thread only. Given its start values by the entry window's constructor.
extern LauncherStateRecord LauncherState;

}  // namespace quorvel
