#pragma once
// The game window's place as it is kept between runs: a small text file in
// the player's configuration folder, written by the launcher and read back
// at the next launch.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/types.h"

namespace quorvel {

struct KeptPlace {
  int screen_width = 0, screen_height = 0;  // the screen it was kept on
  tk::Rect normal;                          // the window's place in normal mode
  bool maximised = false;                   // it was maximised
  bool operator==(const KeptPlace&) const = default;
};

// Files larger than this are not the launcher's.
inline constexpr std::size_t kMostKeptPlaceBytes = 512;

std::string FormatKeptPlace(const KeptPlace& place);
// nullopt for anything the launcher did not write: another program's file,
// another version's, a cut or garbled one.
std::optional<KeptPlace> ParseKeptPlace(std::string_view text);

// Where a kept place puts the window on `screen`: nullopt when it was kept
// for a screen of another size or the window would not fit on this one;
// otherwise the kept size, moved as little as needed to lie wholly on it.
std::optional<tk::Rect> PlaceOnScreen(const KeptPlace& place, const tk::Rect& screen);

// The file of copy `copy` of the launcher (1 for the first), in `folder`.
std::u16string KeptPlaceFile(const std::u16string& folder, char16_t separator, int copy);

}  // namespace quorvel
