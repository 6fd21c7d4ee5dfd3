#include "commands/event_time.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/ansi_text.h"

namespace quorvel::commands {
namespace {

bool IsMidnight(const std::tm& local) { return local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0; }

// zh-CN's short date and long time, "yyyy/M/d" and "H:mm:ss".
std::u16string FormatFixed(const std::tm& local) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (!IsMidnight(local))
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %d:%02d:%02d",
                            local.tm_hour, local.tm_min, local.tm_sec);
  return FromUtf8(std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace

#ifdef _WIN32
namespace {

// `locale` is a locale name, or nullptr for the user's own formats. Empty
// when the system cannot format in that locale.
std::u16string FormatInLocale(const std::tm& local, const wchar_t* locale) {
  namespace chr = std::chrono;
  const chr::year_month_day day{chr::year(local.tm_year + 1900), chr::month(static_cast<unsigned>(local.tm_mon + 1)),
                                chr::day(static_cast<unsigned>(local.tm_mday))};
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(local.tm_year + 1900);
  time.wMonth = static_cast<WORD>(local.tm_mon + 1);
  time.wDay = static_cast<WORD>(local.tm_mday);
  // A short date may name the weekday: work it out rather than trust the
  // caller's field.
  time.wDayOfWeek = static_cast<WORD>(chr::weekday(chr::sys_days(day)).c_encoding());
  time.wHour = static_cast<WORD>(local.tm_hour);
  time.wMinute = static_cast<WORD>(local.tm_min);
  time.wSecond = static_cast<WORD>(local.tm_sec);

  wchar_t date[128];
  if (GetDateFormatEx(locale, DATE_SHORTDATE, &time, nullptr, date, 128, nullptr) == 0) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(date));
  if (IsMidnight(local)) return text;
  wchar_t clock[128];  // flags 0: the long time format
  if (GetTimeFormatEx(locale, 0, &time, nullptr, clock, 128) == 0) return {};
  text += u' ';
  text += reinterpret_cast<const char16_t*>(clock);
  return text;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

}  // namespace

std::u16string FormatEventDateTime(const std::tm& local) {
  std::u16string text = FormatInLocale(local, LOCALE_NAME_USER_DEFAULT);
  return text.empty() ? FormatFixed(local) : text;  // a date the system refuses still gets a line
}

std::u16string FormatEventDateTime(const std::tm& local, const std::u16string& locale_name) {
  return FormatInLocale(local, reinterpret_cast<const wchar_t*>(locale_name.c_str()));
}
#else
namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::u16string FormatEventDateTime(const std::tm& local) { return FormatFixed(local); }
#endif

std::u16string EventDateTimeNow() { return FormatEventDateTime(LocalNow()); }

}  // namespace quorvel::commands
