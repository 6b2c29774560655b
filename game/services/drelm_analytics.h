#pragma once
// Analytics events of the game: a level completed, a level unlocked by a rewarded advert and the
// first start on a device. Each operation sends one custom event to the engine's analytics
// service and logs the service's answer.
#include <string>
#include <string_view>

#include "game/core/drelm_singleton.h"

namespace game {

class DrelmAnalytics : public DrelmSingleton<DrelmAnalytics> {
 public:
  static constexpr std::string_view kTypeName = "DrelmAnalytics";

  // Statistics of one completed level.
  struct LevelAnaliticsData {
    int level = 0;    // 1-based
    float time = 0;   // seconds spent in the level
    int changes = 0;  // figure changes
    int coins = 0;
    int deads = 0;

    // "3|75.50|4|6|2": the five values in field order, the time with two decimals.
    std::string GroupedValues() const;
    // "Analitics Data for level 3\n time: 75.50\n Changes 4\n coins: 6\n deads: 2"
    std::string ToString() const;
  };

  // "Level_Completed" with Level, Time, Changes, Coins, Deads and AllValues.
  static void SaveLevelAnalitics(const LevelAnaliticsData& levelSaveData);
  // "Level_Ad_Unlock" with Level: the unlocked level's 0-based index as passed.
  static void UseAdToSaveLevel(int levelSaved);
  // "StartOnAndroid", no parameters.
  static void StartOnAndroidDevice();
  // "StartOnIos", no parameters.
  static void StartOnIosDevice();

  // The time as the game writes it (format "0.00"): two decimals, halves away from zero, '.' as
  // separator.
  static std::string TwoDecimals(float value);
};

}  // namespace game
