#pragma once
#include <ctime>
#include <string>

namespace quorvel::commands {

// The date-time of the connect and disconnect lines: the short date, a blank,
// the long time; at exactly midnight only the date. On Windows these are the
// user's own formats; elsewhere, with no such setting, the fixed zh-CN ones
// ("2026/12/22 9:05:07").
std::u16string FormatEventDateTime(const std::tm& local);

#ifdef _WIN32
// The same in the formats of the locale named (such as u"en-US"); empty when
// the system knows no locale of that name.
std::u16string FormatEventDateTime(const std::tm& local, const std::u16string& locale_name);
#endif

// The current local date-time, formatted as above.
std::u16string EventDateTimeNow();

}  // namespace quorvel::commands
