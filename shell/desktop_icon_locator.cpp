#include "shell/desktop_icon_locator.h"

#include <optional>

namespace quorvel::shell {
namespace {

template <typename Text>
Text UpToFirstZero(Text text) {
  const auto zero = text.find(typename Text::value_type{0});
  if (zero != Text::npos) text.resize(zero);
  return text;
}

// Index of the first item whose text, as `text_of` reads it, equals `name`.
template <typename TextOf>
std::optional<int> FirstMatch(int count, std::u16string_view name, TextOf text_of) {
  for (int index = 0; index < count; ++index) {
    if (text_of(index) == name) return index;
  }
  return std::nullopt;
}

}  // namespace

void FindDesktopIconPosition(const DesktopItemListOpener& open, std::u16string_view name, DesktopPoint& position) {
  if (!open) return;
  const std::unique_ptr<DesktopItemList> list = open();
  if (!list) return;

  const int count = list->Count();
  auto found = FirstMatch(count, name, [&](int index) { return UpToFirstZero(list->WideText(index)); });
  // Names with characters outside the code page can only match in 8-bit
  // form, where both sides have lost them the same way.
  if (!found) {
    found = FirstMatch(count, name, [&](int index) { return FromAnsi(UpToFirstZero(list->AnsiText(index))); });
  }
  if (found) position = list->Position(*found);
}

}  // namespace quorvel::shell
