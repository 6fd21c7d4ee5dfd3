#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::commands {

// Splits a command text into its items: "#" and blanks (codes 1 to 32)
// separate items, double quotes enclose an item that holds blanks or "#"
// (two double quotes in a row stand for one), a trailing "#" adds an empty
// last item, and the text ends at its first zero character.
std::vector<std::u16string> SplitCommandItems(std::u16string_view text);

}  // namespace quorvel::commands
