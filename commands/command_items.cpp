#include "commands/command_items.h"

namespace quorvel::commands {
namespace {

constexpr char16_t kSeparator = u'#';
constexpr char16_t kQuote = u'"';

bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }

}  // namespace

std::vector<std::u16string> SplitCommandItems(std::u16string_view text) {
  if (auto zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);

  std::vector<std::u16string> items;
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };

  skip_blanks();
  while (i < n) {
    std::u16string item;
    if (text[i] == kQuote) {
      ++i;
      while (i < n) {
        if (text[i] != kQuote) {
          item.push_back(text[i++]);
        } else if (i + 1 < n && text[i + 1] == kQuote) {
          item.push_back(kQuote);
          i += 2;
        } else {
          ++i;  // the closing quote
          break;
        }
      }
    } else {
      const std::size_t start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != kSeparator) ++i;
      item.assign(text.substr(start, i - start));
    }
    items.push_back(std::move(item));

    skip_blanks();
    if (i < n && text[i] == kSeparator) {
      if (i == n - 1) items.emplace_back();
      ++i;
      skip_blanks();
    }
  }
  return items;
}

}  // namespace quorvel::commands
