#pragma once
// The windows' artwork, decoded ahead on worker threads while GTK loads its
// theme and the windows are made: decoding it (the entry window's
// background alone is a million pixels) is the largest part of the work
// before the first frame, and the UI thread would otherwise do all of it in
// turn. Every picture file of the windows is decoded, largest first; a
// picture asked for before a worker reached it is decoded by the asker. What
// is never asked for is dropped when the prefetch ends.
#include <optional>
#include <string>

#include "toolkit/picture.h"

namespace quorvel::tk::gtk {

// Starts the workers over the artwork folders (AssetDirectories()), unless
// a prefetch is under way.
void StartArtworkPrefetch();
// The picture `asset_name` from the prefetch, waiting for a worker that is
// decoding it; nullopt when the prefetch does not hold it (not started,
// ended, not a shipped file, or already taken). Throws tk::Exception, as
// LoadPictureFile does, for a file that cannot be decoded.
std::optional<Picture> TakePrefetchedArtwork(const std::string& asset_name);
// Stops the workers and drops what was not taken.
void EndArtworkPrefetch();

}  // namespace quorvel::tk::gtk
