/*
 * Turns level statistics into text and sends the game's custom analytics events.
 * SaveLevelAnalitics sends the values singly and once more as the joined text of GroupedValues,
 * which like ToString takes its time from TwoDecimals. TwoDecimals rounds on decimal digits held
 * as text, so the result follows the written number and not its binary neighbour. The senders log
 * the service's answer and do nothing else with it, so a refused event is not sent again from
 * here.
 */
#include "game/services/drelm_analytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/services/analytics.h"

namespace game {

// The "0.00" format: the time is first written with seven significant digits (all a 32-bit float
// carries), then rounded to two decimals with halves going away from zero, so 2.675 reads 2.68
// and 0.125 reads 0.13 (plain printf would give 2.67 and 0.12).
std::string DrelmAnalytics::TwoDecimals(float value) {
  // Infinity and NaN have no digits and exponent to cut apart, so printf writes them.
  if (!std::isfinite(value)) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
  }
  // d.dddddde±x: seven digits and the power of ten of the first.
  char buffer[32];
  // The sign is left out here and put back at the end. 75.5 becomes "7.550000e+01".
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 6);
  const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
  const size_t e = text.find('e');
  // Skips the point at index 1, which leaves "7550000" for 75.5.
  std::string digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, e - 2));
  // atoi accepts the leading plus of "+01".
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  // Hundredths = digits × 10^(exponent - 6 + 2), rounded half up.
  const int shift = exponent - 4;
  std::string hundredths;
  // From 10000 up the seven digits do not reach past the hundredths: 123456.7 has exponent 5 and
  // shift 1, so "1234567" gains one zero and ends as 123456.70.
  if (shift >= 0) {
    hundredths = digits + std::string(static_cast<size_t>(shift), '0');
  } else {
    // The digits before the cut: 2.675 has exponent 0 and shift -4, so 3 of 7 stay, "267", and the
    // next digit 5 rounds them up to 268.
    const int kept = static_cast<int>(digits.size()) + shift;
    hundredths = kept > 0 ? digits.substr(0, static_cast<size_t>(kept)) : std::string("0");
    // At kept 0 the first digit decides, so 0.005 becomes one hundredth; below 0.001 kept is
    // negative and the value rounds to zero.
    const char next = kept >= 0 ? digits[static_cast<size_t>(kept)] : '0';
    if (next >= '5') {
      int i = static_cast<int>(hundredths.size()) - 1;
      while (i >= 0 && hundredths[static_cast<size_t>(i)] == '9') hundredths[static_cast<size_t>(i--)] = '0';
      // The carry ran through nines only: 9.995 gives "999", then "000", and the 1 in front makes
      // "1000", written 10.00.
      if (i < 0)
        hundredths.insert(hundredths.begin(), '1');
      else
        ++hundredths[static_cast<size_t>(i)];
    }
  }
  // For all zeros the search returns npos; min limits it to the length, so the text becomes empty
  // and the minus sign is dropped: -0.001 reads 0.00.
  const size_t firstDigit = std::min(hundredths.find_first_not_of('0'), hundredths.size());
  hundredths.erase(0, firstDigit);
  const bool zero = hundredths.empty();
  // Three digits leave one before the point: "5" becomes "005", then 0.05.
  if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
  hundredths.insert(hundredths.size() - 2, 1, '.');
  return (value < 0 && !zero ? "-" : "") + hundredths;
}

std::string DrelmAnalytics::LevelAnaliticsData::GroupedValues() const {
  return std::to_string(level) + "|" + TwoDecimals(time) + "|" + std::to_string(changes) + "|" + std::to_string(coins) +
         "|" + std::to_string(deads);
}

std::string DrelmAnalytics::LevelAnaliticsData::ToString() const {
  return "Analitics Data for level " + std::to_string(level) + "\n time: " + TwoDecimals(time) + "\n Changes " +
         std::to_string(changes) + "\n coins: " + std::to_string(coins) + "\n deads: " + std::to_string(deads);
}

void DrelmAnalytics::SaveLevelAnalitics(const LevelAnaliticsData& levelSaveData) {
  const engine::AnalyticsValues values = {
      {"Level", levelSaveData.level}, {"Time", levelSaveData.time},   {"Changes", levelSaveData.changes},
      {"Coins", levelSaveData.coins}, {"Deads", levelSaveData.deads}, {"AllValues", levelSaveData.GroupedValues()},
  };
  const int result = engine::Analytics::CustomEvent("Level_Completed", values);
  engine::Log::Info("Analitic level answer = " + engine::AnalyticsResultName(result));
}

void DrelmAnalytics::UseAdToSaveLevel(int levelSaved) {
  const int result = engine::Analytics::CustomEvent("Level_Ad_Unlock", {{"Level", levelSaved}});
  engine::Log::Info("Analitic level answer = " + engine::AnalyticsResultName(result));
}

void DrelmAnalytics::StartOnAndroidDevice() {
  const int result = engine::Analytics::CustomEvent("StartOnAndroid");
  engine::Log::Info("Analitic Android answer = " + engine::AnalyticsResultName(result));
}

void DrelmAnalytics::StartOnIosDevice() {
  const int result = engine::Analytics::CustomEvent("StartOnIos");
  engine::Log::Info("Analitic IOS answer = " + engine::AnalyticsResultName(result));
}

}  // namespace game
