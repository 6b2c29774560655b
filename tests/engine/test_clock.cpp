/*
 * Checks how DateTime parses, prints and calculates, with the current time under the test's
 * control. Most tests start from a clock frozen at 2024-03-09 14:30:00; a text that holds only a
 * time of day takes its date from that clock, so the expected dates depend on it. Tests around
 * midnight set the clock again or advance it by hand. The frozen time is shared by the whole
 * process and has to be cleared after each test, or later ones would read it.
 */
#include <gtest/gtest.h>

#include "engine/clock/clock.h"

#include <ostream>

namespace engine {
// Readable failure messages.
void PrintTo(const DateTime& t, std::ostream* os) { *os << t.ToString(); }
}  // namespace engine

using engine::Clock;
using engine::DateTime;

namespace {

// The parts must form a real date and time. FromParts returns an empty optional otherwise, and it
// is dereferenced here without a check.
DateTime At(int y, int mo, int d, int h, int mi, int s) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

class ClockTest : public testing::Test {
 protected:
  void SetUp() override { Clock::SetNowForTests(At(2024, 3, 9, 14, 30, 0)); }
  // Runs even after a failed ASSERT, so the real clock comes back whatever the test did.
  void TearDown() override { Clock::SetNowForTests(std::nullopt); }
};

}  // namespace

// The hour may have one or two digits, but minutes and seconds need exactly two. Values must lie
// in 0 to 23 and 0 to 59, and no sign, space, date or suffix is accepted around them.
TEST_F(ClockTest, ParseLongTimeReadsATimeOfDayAsToday) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  } cases[] = {
      {"00:00:00", At(2024, 3, 9, 0, 0, 0)},
      {"23:59:59", At(2024, 3, 9, 23, 59, 59)},
      {"12:34:56", At(2024, 3, 9, 12, 34, 56)},
      {"7:05:09", At(2024, 3, 9, 7, 5, 9)},
      {"07:05:09", At(2024, 3, 9, 7, 5, 9)},
      {"", std::nullopt},
      {"aa", std::nullopt},
      {"25:00:00", std::nullopt},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"12:00", std::nullopt},
      {"12:00:00:00", std::nullopt},
      {"12:0:00", std::nullopt},
      {"123:00:00", std::nullopt},
      {"-1:00:00", std::nullopt},
      {"+1:00:00", std::nullopt},
      {" 12:00:00", std::nullopt},
      {"12:00:00 PM", std::nullopt},
      {"12:00:0a", std::nullopt},
      {"::", std::nullopt},
      {"2024-03-09 12:00:00", std::nullopt},
  };
  for (const auto& c : cases) {
    // Both sides are optionals, and two empty ones compare equal, so rejected texts need no
    // separate branch.
    EXPECT_EQ(DateTime::ParseLongTime(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST_F(ClockTest, LongTimeTextIsZeroPaddedAndReadsBack) {
  struct Case {
    DateTime time;
    const char* text;
  } cases[] = {
      {At(2024, 3, 9, 7, 5, 9), "07:05:09"},
      {At(2024, 3, 9, 0, 0, 0), "00:00:00"},
      {At(2024, 3, 9, 23, 59, 59), "23:59:59"},
      {At(2024, 3, 9, 13, 0, 1), "13:00:01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.time.ToLongTimeString(), c.text);
    // The text drops the date. The round trip works because these times are all on the day the
    // clock is frozen to.
    EXPECT_EQ(DateTime::ParseLongTime(c.time.ToLongTimeString()), c.time);
  }
  EXPECT_EQ(DateTime::Now().AddMinutes(2).ToLongTimeString(), "14:32:00");
}

TEST_F(ClockTest, ArithmeticCrossesDaysMonthsAndYears) {
  DateTime late = At(2023, 12, 31, 23, 59, 30);
  DateTime next = late.AddMinutes(1);
  EXPECT_EQ(next, At(2024, 1, 1, 0, 0, 30));
  EXPECT_EQ(next.ToString(), "2024-01-01 00:00:30");
  EXPECT_EQ(next.SecondsSince(late), 60);
  EXPECT_EQ(late.SecondsSince(next), -60);
  EXPECT_DOUBLE_EQ(next.MinutesSince(late), 1.0);
  // Fractions of a minute count: 1.5 minutes is 90 s, which takes 23:59:30 to 00:01:00 of the next
  // year.
  EXPECT_EQ(late.AddMinutes(1.5), At(2024, 1, 1, 0, 1, 0));
  // 2024 is a leap year and 2023 is not, so the same step ends on 29 February in one and on 1
  // March in the other.
  EXPECT_EQ(At(2024, 2, 28, 12, 0, 0).AddDays(1), At(2024, 2, 29, 12, 0, 0));
  EXPECT_EQ(At(2023, 2, 28, 12, 0, 0).AddDays(1), At(2023, 3, 1, 12, 0, 0));
  EXPECT_EQ(At(2024, 3, 1, 0, 0, 0).AddSeconds(-1), At(2024, 2, 29, 23, 59, 59));
  // This moment is 3600 s before 1970. Division that truncates towards zero would give hour -1, so
  // the result has to be rounded down to the day.
  EXPECT_EQ(At(1969, 12, 31, 23, 0, 0).Hour(), 23);  // before the epoch too
  // A DateTime holds whole seconds, and fractions go to the nearest one: 0.4 adds nothing, 0.6
  // adds a second.
  EXPECT_EQ(At(2024, 3, 9, 14, 30, 0).AddSeconds(0.4), At(2024, 3, 9, 14, 30, 0));
  EXPECT_EQ(At(2024, 3, 9, 14, 30, 0).AddSeconds(0.6), At(2024, 3, 9, 14, 30, 1));

  DateTime t = At(2024, 7, 4, 9, 8, 7);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 7);
  EXPECT_EQ(t.Day(), 4);
  EXPECT_EQ(t.Hour(), 9);
  EXPECT_EQ(t.Minute(), 8);
  EXPECT_EQ(t.Second(), 7);
  EXPECT_EQ(t.Date(), At(2024, 7, 4, 0, 0, 0));
  EXPECT_LT(t, t.AddSeconds(1));
  EXPECT_GT(t, t.AddSeconds(-1));

  // Impossible parts are refused, not carried over: 29 February 2023 does not become 1 March, and
  // hour 24 does not become the next day.
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
  EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
  EXPECT_FALSE(DateTime::FromParts(2024, 4, 31));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24, 0, 0));
}

// A stamp holds a time of day only and is read back as that time today. These are the
// consequences around midnight that the advert limits live with.
TEST_F(ClockTest, TimeOfDayStampsAroundMidnight) {
  // Written at 23:59:30 for one minute later: the text is 00:00:30, read back the same evening
  // as this morning, so the limit has already passed.
  Clock::SetNowForTests(At(2024, 3, 9, 23, 59, 30));
  std::string stamp = DateTime::Now().AddMinutes(1).ToLongTimeString();
  EXPECT_EQ(stamp, "00:00:30");
  Clock::AdvanceForTests(10);
  // The clock now stands at 23:59:40, while the stamp reads as 00:00:30 of the same date, over 23
  // hours earlier.
  EXPECT_FALSE(DateTime::Now() < *DateTime::ParseLongTime(stamp));

  // Written at 23:58:00 for 23:59:00 and read just after midnight: taken as 23:59 of the new
  // day, so the limit holds for almost a whole day.
  Clock::SetNowForTests(At(2024, 3, 9, 23, 58, 0));
  stamp = DateTime::Now().AddMinutes(1).ToLongTimeString();
  Clock::SetNowForTests(At(2024, 3, 10, 0, 0, 10));
  EXPECT_TRUE(DateTime::Now() < *DateTime::ParseLongTime(stamp));
  // From 00:00:10 to 23:59:00 is 23 h 58 min 50 s, or 86330 s.
  EXPECT_EQ(DateTime::ParseLongTime(stamp)->SecondsSince(DateTime::Now()), 23 * 3600 + 58 * 60 + 50);
}

// Stored limits carry their date; a stamp of the older time-of-day form still reads as today.
TEST_F(ClockTest, ParseStampReadsDatedStampsAndOldTimeOfDayStamps) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // A date in the text wins over the frozen day. Unlike the hour of a bare time, the month of a
  // dated stamp must be padded, and a date without a time is refused.
  const Case cases[] = {
      {"2024-03-10 00:00:30", At(2024, 3, 10, 0, 0, 30)},
      {"2024-03-08 14:32:00", At(2024, 3, 8, 14, 32, 0)},
      {"2024-02-29 07:05:09", At(2024, 2, 29, 7, 5, 9)},
      {"14:32:00", At(2024, 3, 9, 14, 32, 0)},
      {"7:05:09", At(2024, 3, 9, 7, 5, 9)},
      {"2023-02-29 07:05:09", std::nullopt},
      {"2024-3-10 00:00:30", std::nullopt},
      {"2024-03-10 24:00:00", std::nullopt},
      {"2024-03-10", std::nullopt},
      {"2024-03-10 ", std::nullopt},
      {"yyyy-03-10 00:00:30", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTime::ParseStamp(c.text), c.expected) << '"' << c.text << '"';
  // What the game writes reads back as the same moment, across midnight too.
  Clock::SetNowForTests(At(2024, 3, 9, 23, 59, 30));
  const DateTime limit = DateTime::Now().AddMinutes(1);
  EXPECT_EQ(DateTime::ParseStamp(limit.ToString()), limit);
  Clock::AdvanceForTests(10);
  // Same moments as in the time-of-day test, opposite outcome: at 23:59:40 the dated limit
  // 2024-03-10 00:00:30 still lies ahead.
  EXPECT_TRUE(DateTime::Now() < *DateTime::ParseStamp(limit.ToString()));
}

// Does not use the fixture, so it freezes the clock and releases it again itself.
TEST(Clock, FreezingAndAdvancing) {
  DateTime frozen = *DateTime::FromParts(2030, 1, 2, 3, 4, 5);
  Clock::SetNowForTests(frozen);
  EXPECT_EQ(DateTime::Now(), frozen);
  // Today is the frozen day at midnight; FromParts without a time means 00:00:00.
  EXPECT_EQ(DateTime::Today(), *DateTime::FromParts(2030, 1, 2));
  Clock::AdvanceForTests(90);
  EXPECT_EQ(DateTime::Now(), frozen.AddMinutes(1.5));
  Clock::SetNowForTests(std::nullopt);
  // Once cleared, Now follows the real clock again and no longer returns the frozen moment in
  // 2030.
  EXPECT_NE(DateTime::Now(), frozen.AddMinutes(1.5));
  EXPECT_GE(DateTime::Now().Year(), 2024);
}
