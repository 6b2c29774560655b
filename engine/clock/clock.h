#pragma once
// Local wall-clock date and time to the second, and the long time-of-day text "HH:mm:ss".
//
// A DateTime is a reading of the local wall clock (no time zone attached). Adding time moves
// along the calendar (23:59:30 plus a minute is 00:00:30 of the next day); the long
// time-of-day text drops the date, and parsing such a text gives that time on today's date.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
 public:
  // 1970-01-01 00:00:00.
  constexpr DateTime() = default;

  // The current local time (frozen while a test has set it, see Clock).
  static DateTime Now();
  // Today's date at 00:00:00.
  static DateTime Today();
  // A calendar date and time; nullopt when any part is out of range (Feb 30, 24:00:00, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // Rounded to the nearest second.
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
  DateTime AddDays(int days) const { return AddSeconds(days * 86400.0); }

  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const;   // 0..23
  int Minute() const;
  int Second() const;
  // The same date at 00:00:00.
  DateTime Date() const;

  // How much later this is than `earlier` (negative when it is earlier).
  std::int64_t SecondsSince(const DateTime& earlier) const { return secondsSinceEpoch_ - earlier.secondsSinceEpoch_; }
  double MinutesSince(const DateTime& earlier) const { return static_cast<double>(SecondsSince(earlier)) / 60.0; }

  // "HH:mm:ss", 24-hour, zero padded: "07:05:09".
  std::string ToLongTimeString() const;
  // "yyyy-MM-dd HH:mm:ss", for logs and files.
  std::string ToString() const;

  // A time of day, "HH:mm:ss" (the hour may have one digit), as that time on today's date.
  // Anything else, including an hour past 23 or a minute or second past 59, is nullopt.
  static std::optional<DateTime> ParseLongTime(std::string_view text);
  // A stored time limit: "yyyy-MM-dd HH:mm:ss" (what ToString writes) on its own date, or an
  // older "HH:mm:ss" stamp read as ParseLongTime does (that time today). Anything else is nullopt.
  static std::optional<DateTime> ParseStamp(std::string_view text);

  auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(std::int64_t seconds) : secondsSinceEpoch_(seconds) {}
  std::int64_t secondsSinceEpoch_ = 0;  // wall-clock seconds since 1970-01-01 00:00:00
};

class Clock {
 public:
  // DateTime::Now(): the frozen time while one is set, else the local wall clock.
  static DateTime Now();
  // Freezes Now() at `now`; nullopt goes back to the wall clock.
  static void SetNowForTests(std::optional<DateTime> now);
  // Moves the frozen time on (freezing it at the wall clock first when it is not frozen).
  static void AdvanceForTests(double seconds);
};

}  // namespace engine
