#pragma once
// The small process-wide record the entry window reads and writes.
#include <cstdint>
#include <string>

namespace quorvel {

struct LauncherStateRecord {
  // Page number of the publisher's redirect pages; 2, never changed.
  std::int32_t PageChannel = 0;
  // The entry view's first completed blank page is still to be dressed as
  // the loading page.
  bool FirstBlankLoad = false;
  // Which of the copies the player runs side by side this one is: 1 for
  // the first, which looks as a lone copy does.
  int CopyNumber = 1;
};

// The game's title as this copy's windows carry it: "Quorvel", and from the
// second copy on its number after it.
std::u16string CopyTitle(int copy);

// UI thread only. Given its start values by the entry window's constructor.
extern LauncherStateRecord LauncherState;

}  // namespace quorvel
