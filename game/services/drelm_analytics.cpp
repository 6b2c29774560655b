#include "game/services/drelm_analytics.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/services/analytics.h"

namespace game {

std::string DrelmAnalytics::TwoDecimals(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

std::string DrelmAnalytics::LevelAnaliticsData::GroupedValues() const {
  return std::to_string(level) + "|" + TwoDecimals(time) + "|" + std::to_string(changes) + "|" +
         std::to_string(coins) + "|" + std::to_string(deads);
}

std::string DrelmAnalytics::LevelAnaliticsData::ToString() const {
  return "Analitics Data for level " + std::to_string(level) + "\n time: " + TwoDecimals(time) + "\n Changes " +
         std::to_string(changes) + "\n coins: " + std::to_string(coins) + "\n deads: " + std::to_string(deads);
}

void DrelmAnalytics::SaveLevelAnalitics(const LevelAnaliticsData& levelSaveData) {
  const engine::AnalyticsValues values = {
      {"Level", levelSaveData.level},     {"Time", levelSaveData.time},   {"Changes", levelSaveData.changes},
      {"Coins", levelSaveData.coins},     {"Deads", levelSaveData.deads}, {"AllValues", levelSaveData.GroupedValues()},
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
