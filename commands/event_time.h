#pragma once
#include <ctime>
#include <string>

namespace quorvel::commands {

// The date-time of the connect and disconnect lines: the short date, a blank,
// the long time ("2026/12/22 9:05:07"); at exactly midnight only the date.
std::u16string FormatEventDateTime(const std::tm& local);

// The current local date-time, formatted as above.
std::u16string EventDateTimeNow();

}  // namespace quorvel::commands
