#include "platform/gtk/click_count.h"

#include <cmath>

namespace quorvel::tk::gtk {

bool ClickCount::Near(const ButtonPress& press, const ButtonPress& before, int within) const {
  return press.time < before.time + static_cast<std::uint32_t>(within) && press.window == before.window &&
         press.button == before.button && std::abs(press.x - before.x) <= distance_ &&
         std::abs(press.y - before.y) <= distance_;
}

ClickCount::Kind ClickCount::Next(const ButtonPress& press) {
  if (known_[1] && Near(press, last_[1], 2 * time_)) {
    known_[0] = known_[1] = false;
    return Kind::Triple;
  }
  if (known_[0] && Near(press, last_[0], time_)) {
    last_[1] = last_[0];
    known_[1] = true;
    last_[0] = press;
    return Kind::Double;
  }
  last_[0] = press;
  known_[0] = true;
  known_[1] = false;
  return Kind::Single;
}

}  // namespace quorvel::tk::gtk
