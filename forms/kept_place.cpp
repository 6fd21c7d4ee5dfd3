#include "forms/kept_place.h"

#include <charconv>
#include <vector>

namespace quorvel {
namespace {

constexpr std::string_view kHeader = "quorvel game window 1";
constexpr int kLargest = 1 << 16;  // no screen or window coordinate reaches it

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole word as a decimal number in [low, high].
bool Number(std::string_view word, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

std::string FormatKeptPlace(const KeptPlace& p) {
  std::string text(kHeader);
  text += "\nscreen " + std::to_string(p.screen_width) + " " + std::to_string(p.screen_height);
  text += "\nnormal " + std::to_string(p.normal.left) + " " + std::to_string(p.normal.top) + " " +
          std::to_string(p.normal.width) + " " + std::to_string(p.normal.height);
  text += std::string("\nmaximised ") + (p.maximised ? "1" : "0") + "\n";
  return text;
}

std::optional<KeptPlace> ParseKeptPlace(std::string_view text) {
  if (text.size() > kMostKeptPlaceBytes || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  if (lines.size() != 4 || lines[0] != kHeader) return std::nullopt;
  KeptPlace place;
  bool screen = false, normal = false, maximised = false;
  int flag = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto w = Words(lines[i]);
    if (w.size() == 3 && w[0] == "screen" && !screen) {
      screen = Number(w[1], 1, kLargest, place.screen_width) && Number(w[2], 1, kLargest, place.screen_height);
      if (!screen) return std::nullopt;
    } else if (w.size() == 5 && w[0] == "normal" && !normal) {
      normal = Number(w[1], -kLargest, kLargest, place.normal.left) &&
               Number(w[2], -kLargest, kLargest, place.normal.top) && Number(w[3], 1, kLargest, place.normal.width) &&
               Number(w[4], 1, kLargest, place.normal.height);
      if (!normal) return std::nullopt;
    } else if (w.size() == 2 && w[0] == "maximised" && !maximised) {
      maximised = Number(w[1], 0, 1, flag);
      if (!maximised) return std::nullopt;
      place.maximised = flag == 1;
    } else {
      return std::nullopt;
    }
  }
  return place;
}

std::optional<tk::Rect> PlaceOnScreen(const KeptPlace& place, const tk::Rect& screen) {
  if (place.screen_width != screen.width || place.screen_height != screen.height) return std::nullopt;
  tk::Rect r = place.normal;
  if (r.width > screen.width || r.height > screen.height) return std::nullopt;
  if (r.left < screen.left) r.left = screen.left;
  if (r.top < screen.top) r.top = screen.top;
  if (r.Right() > screen.Right()) r.left = screen.Right() - r.width;
  if (r.Bottom() > screen.Bottom()) r.top = screen.Bottom() - r.height;
  return r;
}

std::u16string KeptPlaceFile(const std::u16string& folder, char16_t separator, int copy) {
  std::u16string file = folder;
  file += separator;
  file += u"game-window";
  if (copy > 1) {
    file += u'-';
    for (const char digit : std::to_string(copy)) file += static_cast<char16_t>(digit);
  }
  file += u".txt";
  return file;
}

}  // namespace quorvel
