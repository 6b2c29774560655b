/*
 * Implements wall-clock date arithmetic on a single count of seconds since 1970, with no time zone
 * conversion beyond reading the local time. Calendar fields are not stored: they are worked out
 * from the count on request, by way of a day number. Parsing and the current time go through the
 * validating factory, which builds the count from parts. One file-level optional holds the frozen
 * test time, and it affects everything that asks for now or today, including parsing a bare time
 * of day.
 */
#include "engine/clock/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of the year and the month formula can
  // ignore it.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps `yoe` in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March = 0, so April gives (153 + 2) / 5 = 31 days before it.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe 135080, so 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

// Inverse of DaysFromCivil, using the same March-based years.
constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far, so that dividing by 365 gives the right year of the
  // era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the previous March-based year, hence the added one.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1..12, as it indexes the table.
constexpr int DaysInMonth(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds toward negative infinity: second -1 belongs to day -1, where plain division would give
// day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<DateTime> g_frozen;

// One or two digits; answers the value or -1.
int Digits(std::string_view text, size_t minCount, size_t maxCount) {
  // The length limit also keeps the value small enough for an int.
  if (text.size() < minCount || text.size() > maxCount) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DateTime DateTime::Now() { return Clock::Now(); }

DateTime DateTime::Today() { return Now().Date(); }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested first because DaysInMonth relies on it.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return DateTime(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // Halves round away from zero, so 0.5 adds one second and -0.5 takes one off.
  return DateTime(secondsSinceEpoch_ + static_cast<std::int64_t>(std::llround(seconds)));
}

int DateTime::Year() const {
  return static_cast<int>(CivilFromDays(FloorDiv(secondsSinceEpoch_, kSecondsPerDay)).year);
}
int DateTime::Month() const {
  return static_cast<int>(CivilFromDays(FloorDiv(secondsSinceEpoch_, kSecondsPerDay)).month);
}
int DateTime::Day() const { return static_cast<int>(CivilFromDays(FloorDiv(secondsSinceEpoch_, kSecondsPerDay)).day); }
// Date() rounds down, so the difference stays within 0..86399 even before 1970.
int DateTime::Hour() const { return static_cast<int>((secondsSinceEpoch_ - Date().secondsSinceEpoch_) / 3600); }
int DateTime::Minute() const { return static_cast<int>((secondsSinceEpoch_ - Date().secondsSinceEpoch_) / 60 % 60); }
int DateTime::Second() const { return static_cast<int>((secondsSinceEpoch_ - Date().secondsSinceEpoch_) % 60); }

DateTime DateTime::Date() const { return DateTime(FloorDiv(secondsSinceEpoch_, kSecondsPerDay) * kSecondsPerDay); }

std::string DateTime::ToLongTimeString() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", Hour(), Minute(), Second());
  return text;
}

std::string DateTime::ToString() const {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return text;
}

std::optional<DateTime> DateTime::ParseLongTime(std::string_view text) {
  size_t first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  int h = Digits(text.substr(0, first), 1, 2);
  int m = Digits(text.substr(first + 1, second - first - 1), 2, 2);
  // A third colon ends up in this part, which then fails the length or digit test.
  int s = Digits(text.substr(second + 1), 2, 2);
  if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return Today().AddSeconds(h * 3600.0 + m * 60.0 + s);
}

std::optional<DateTime> DateTime::ParseStamp(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return ParseLongTime(text);
  const std::string_view date = text.substr(0, space);
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const int y = Digits(date.substr(0, 4), 4, 4);
  const int mo = Digits(date.substr(5, 2), 2, 2);
  const int d = Digits(date.substr(8, 2), 2, 2);
  const std::optional<DateTime> time = ParseLongTime(text.substr(space + 1));
  if (y < 0 || mo < 0 || d < 0 || !time) return std::nullopt;
  const std::optional<DateTime> day = FromParts(y, mo, d);
  if (!day) return std::nullopt;
  // ParseLongTime put the time on today's date; subtracting that date's midnight leaves only the
  // time of day, 25509 seconds for 07:05:09.
  return day->AddSeconds(static_cast<double>(time->SecondsSince(time->Date())));
}

DateTime Clock::Now() {
  if (g_frozen) return *g_frozen;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Years count from 1900 and months from 0 in the result, hence the offsets below.
  localtime_r(&now, &local);
  // tm_sec may be 60 on a leap second; the wall clock then reads 59.
  return *DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec > 59 ? 59 : local.tm_sec);
}

void Clock::SetNowForTests(std::optional<DateTime> now) { g_frozen = now; }

// The clock stays frozen afterwards. Each step is rounded to whole seconds, so repeated steps of
// 0.4 never add up.
void Clock::AdvanceForTests(double seconds) { g_frozen = Now().AddSeconds(seconds); }

}  // namespace engine
