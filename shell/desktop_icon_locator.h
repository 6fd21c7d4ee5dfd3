#pragma once
// Finds where the launcher's own icon sits on the desktop, so that the close
// tip can point at it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/ansi_text.h"

namespace quorvel::shell {

struct DesktopPoint {
  int x = 0;
  int y = 0;
};

// One search session over the desktop's items; its destructor releases
// whatever the platform obtained to read them.
class DesktopItemList {
 public:
  virtual ~DesktopItemList() = default;
  virtual int Count() = 0;
  // The item's text as UTF-16; anything from its first zero on is ignored.
  virtual std::u16string WideText(int index) = 0;
  // The item's text as 8-bit code page 936; anything from its first zero on is ignored.
  virtual AnsiString AnsiText(int index) = 0;
  // The item's upper-left corner as the desktop reports it.
  virtual DesktopPoint Position(int index) = 0;
};

// Opens the desktop's item list, or returns nullptr when there is none or it
// cannot be opened.
using DesktopItemListOpener = std::function<std::unique_ptr<DesktopItemList>()>;

// Sets `position` to the position of the first desktop item whose text is
// exactly `name`, looking at the items' UTF-16 texts first and at their
// 8-bit texts only when none matched. Leaves `position` as it was when no
// item matches or the list cannot be read.
void FindDesktopIconPosition(const DesktopItemListOpener& open, std::u16string_view name, DesktopPoint& position);

}  // namespace quorvel::shell
