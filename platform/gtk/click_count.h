#pragma once
// Which presses GDK will report as double and triple clicks, known as each
// press arrives. GDK queues its double press behind the events already
// waiting, so behind a fast click's release it cannot be looked ahead to;
// its rule, applied here to the same presses with the same settings, tells
// a press that completes a double click from a first one.
#include <cstdint>

namespace quorvel::tk::gtk {

struct ButtonPress {
  std::uint32_t time = 0;        // the server's time stamp, in milliseconds
  const void* window = nullptr;  // the window it was pressed in
  unsigned button = 0;
  double x = 0, y = 0;  // in that window
};

class ClickCount {
 public:
  enum class Kind { Single, Double, Triple };
  // The desktop's double-click time (ms) and distance (pixels).
  ClickCount(int double_click_time, int double_click_distance)
      : time_(double_click_time), distance_(double_click_distance) {}
  // What the press is, given the presses before it (GDK's rule: within the
  // time and distance of the press before, in the same window and with the
  // same button; a third within twice the time of the first).
  Kind Next(const ButtonPress& press);

 private:
  bool Near(const ButtonPress& press, const ButtonPress& before, int within) const;
  int time_, distance_;
  ButtonPress last_[2];
  bool known_[2] = {false, false};
};

}  // namespace quorvel::tk::gtk
