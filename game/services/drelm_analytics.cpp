#include "game/services/drelm_analytics.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"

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

// PROVISIONAL until the engine's analytics service is merged.
void DrelmAnalytics::SaveLevelAnalitics(const LevelAnaliticsData&) {}
void DrelmAnalytics::UseAdToSaveLevel(int) {}
void DrelmAnalytics::StartOnAndroidDevice() {}
void DrelmAnalytics::StartOnIosDevice() {}

}  // namespace game
