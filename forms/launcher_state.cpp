#include "forms/launcher_state.h"

#include <string>

namespace quorvel {

LauncherStateRecord LauncherState;

std::u16string CopyTitle(int copy) {
  std::u16string title = u"Quorvel";
  if (copy > 1) {
    const std::string digits = std::to_string(copy);
    title += u" (" + std::u16string(digits.begin(), digits.end()) + u")";
  }
  return title;
}

}  // namespace quorvel
