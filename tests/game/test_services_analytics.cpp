// Analytics events of the game.
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/services/drelm_analytics.h"
#include "game_core_fixture.h"

using engine::AnalyticsValue;
using engine::AnalyticsValues;
using engine::LogCapture;
using engine::LogLevel;
using game::DrelmAnalytics;

namespace {

// Calls to the static DrelmAnalytics functions are checked against the events that the fixture's
// analytics service has recorded. Each test reads the event names and values from Events(), and
// where the service's answer matters, also the log line that reports it. The answer can be set
// beforehand with SetResult. The last test goes through GameManager instead and checks which of
// its calls send a start event at all.
class AnalyticsTest : public GameServicesTest {};

TEST_F(AnalyticsTest, LevelCompletedCarriesTheValuesInOrderAndAllValuesText) {
  LogCapture log;
  // Level, time, changes, coins, deads. The five numbers all differ, so two swapped fields would
  // show.
  DrelmAnalytics::SaveLevelAnalitics({2, 12.5f, 1, 0, 3});
  ASSERT_EQ(analytics().Events().size(), 1u);
  const auto& e = analytics().Events()[0];
  EXPECT_EQ(e.name, "Level_Completed");
  // The comparison covers order and type as well: the time is sent as a float, the counts as
  // integers, and AllValues repeats the five as one text with the time at two decimals.
  const AnalyticsValues expected = {{"Level", AnalyticsValue(2)},   {"Time", AnalyticsValue(12.5f)},
                                    {"Changes", AnalyticsValue(1)}, {"Coins", AnalyticsValue(0)},
                                    {"Deads", AnalyticsValue(3)},   {"AllValues", AnalyticsValue("2|12.50|1|0|3")}};
  EXPECT_EQ(e.values, expected);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analitic level answer = Ok"), 1);
}

TEST_F(AnalyticsTest, GroupedValuesAndTextForm) {
  DrelmAnalytics::LevelAnaliticsData d{3, 75.5f, 4, 6, 2};
  EXPECT_EQ(d.GroupedValues(), "3|75.50|4|6|2");
  // Compared as a whole, so spelling, line breaks and the space after each break are fixed by this
  // test.
  EXPECT_EQ(d.ToString(), "Analitics Data for level 3\n time: 75.50\n Changes 4\n coins: 6\n deads: 2");
  // Two decimals, rounded, also for long and tiny times.
  EXPECT_EQ(DrelmAnalytics::TwoDecimals(0.0f), "0.00");
  EXPECT_EQ(DrelmAnalytics::TwoDecimals(1234.567f), "1234.57");
  // The carry runs through the whole number: 9.999 becomes 10.00 and does not stay at one digit
  // before the point.
  EXPECT_EQ(DrelmAnalytics::TwoDecimals(9.999f), "10.00");
  // "0.00" rounds a half away from zero, on the time as written with seven digits: 0.125 is
  // stored exactly and 2.675 just below its half, yet both read as the half they show.
  struct Case {
    float time;
    const char* text;
  };
  // Rounding the stored value of 2.675 directly would give 2.67. Written with seven digits first,
  // it is a true half and goes up to 2.68. 0.004 and 75.124 lie below the half and go down, and
  // 59.995 carries over to 60.00.
  for (Case c : {Case{0.125f, "0.13"}, Case{2.675f, "2.68"}, Case{12.345f, "12.35"}, Case{0.005f, "0.01"},
                 Case{0.004f, "0.00"}, Case{59.995f, "60.00"}, Case{3600.125f, "3600.13"}, Case{75.124f, "75.12"}})
    EXPECT_EQ(DrelmAnalytics::TwoDecimals(c.time), c.text) << c.time;
}

TEST_F(AnalyticsTest, AdvertUnlockSendsTheIndexAsPassed) {
  // The 4 has to arrive as 4, with no shift between a level's index and its number.
  DrelmAnalytics::UseAdToSaveLevel(4);
  ASSERT_EQ(analytics().Events().size(), 1u);
  EXPECT_EQ(analytics().Events()[0].name, "Level_Ad_Unlock");
  EXPECT_EQ(analytics().Events()[0].values, (AnalyticsValues{{"Level", AnalyticsValue(4)}}));
}

TEST_F(AnalyticsTest, StartEventsHaveNoValuesAndAFailureIsOnlyLogged) {
  // Holds for both calls below. The events are still recorded, and the failure shows only as the
  // answer in an Info line.
  analytics().SetResult(engine::AnalyticsResult::WriteFailed);
  LogCapture log;
  DrelmAnalytics::StartOnAndroidDevice();
  DrelmAnalytics::StartOnIosDevice();
  ASSERT_EQ(analytics().Events().size(), 2u);
  EXPECT_EQ(analytics().Events()[0].name, "StartOnAndroid");
  EXPECT_TRUE(analytics().Events()[0].values.empty());
  EXPECT_EQ(analytics().Events()[1].name, "StartOnIos");
  EXPECT_EQ(log.Count(LogLevel::Info, "Analitic Android answer = WriteFailed"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analitic IOS answer = WriteFailed"), 1);
}

TEST_F(AnalyticsTest, FirstStartSendsOneStartEventAndLaterStartsNone) {
  game::Language::SetGameLanguage("es");
  // Only this first call counts as a first start. The repeat with the same number and the later
  // call with 14 must add nothing, which the single size check after all three covers.
  game::GameManager::FixPersistenceData(12);
  game::GameManager::FixPersistenceData(12);
  game::GameManager::FixPersistenceData(14);  // migration is not a first start
  ASSERT_EQ(analytics().Events().size(), 1u);
  EXPECT_EQ(analytics().Events()[0].name, "StartOnAndroid");
}

}  // namespace
