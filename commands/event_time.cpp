#include "commands/event_time.h"

#include <cstdio>

#include "common/ansi_text.h"

namespace quorvel::commands {

std::u16string FormatEventDateTime(const std::tm& local) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0)
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %d:%02d:%02d",
                            local.tm_hour, local.tm_min, local.tm_sec);
  return FromUtf8(std::string_view(text, static_cast<std::size_t>(length)));
}

std::u16string EventDateTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return FormatEventDateTime(local);
}

}  // namespace quorvel::commands
