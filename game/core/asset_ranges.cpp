/*
 * Formats numbers for the range-error lines and checks single integers, where a value outside its
 * bounds is logged, then replaced.
 */
#include "game/core/asset_ranges.h"

#include <cstdio>

namespace game {

namespace asset_ranges_detail {
std::string NumberText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}
}  // namespace asset_ranges_detail

int BoundAssetInt(int& value, int low, int high, int fallback, const std::string& asset, const std::string& field) {
  if (value >= low && value <= high) return 0;
  // Logged before the reset, while value still holds the rejected number.
  engine::Log::Error(asset + ": " + field + " = " + std::to_string(value) + " is out of range (" + std::to_string(low) +
                     " to " + std::to_string(high) + "); the default " + std::to_string(fallback) + " is used");
  value = fallback;
  return 1;
}

}  // namespace game
