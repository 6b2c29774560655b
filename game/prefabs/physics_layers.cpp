/*
 * Turns the PhysicsLayers JSON file into layer numbers and collision rules. FromName and ForClass
 * look up one layer and answer -1 when they find none, while Apply hands the ignored pairs to the
 * physics engine. Each of the three loads the document itself, so they need no call order among
 * themselves.
 */
#include "game/prefabs/physics_layers.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/resources.h"
#include "game/core/asset_loading.h"

namespace game {

namespace {
constexpr std::string_view kLayerFile = "PhysicsLayers";
}

int PhysicsLayers::FromName(std::string_view name) {
  // all_of is true for an empty range, so without the first check an empty name would be read as
  // layer 0. "7" gives 7, "32" gives -1.
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = std::atoi(std::string(name).c_str());
    return n < 32 ? n : -1;
  }
  auto doc = engine::Resources::LoadJson(kLayerFile);
  if (!doc || !doc->contains("layers") || !(*doc)["layers"].is_object()) return -1;
  // The table maps numbers to names, so this searches by value and turns the matching key back
  // into a number.
  for (auto it = (*doc)["layers"].begin(); it != (*doc)["layers"].end(); ++it)
    if (it->is_string() && it->get<std::string>() == name) return std::atoi(it.key().c_str());
  return -1;
}

int PhysicsLayers::ForClass(std::string_view className) {
  auto doc = engine::Resources::LoadJson(kLayerFile);
  if (!doc || !doc->contains("classLayers") || !(*doc)["classLayers"].is_object()) return -1;
  const nlohmann::json& table = (*doc)["classLayers"];
  auto it = table.find(std::string(className));
  return it != table.end() && it->is_number_integer() ? it->get<int>() : -1;
}

bool PhysicsLayers::Apply() {
  auto doc = engine::Resources::LoadJson(kLayerFile);
  if (!doc || !doc->is_object()) {
    engine::Log::Error(std::string(kLayerFile) + ": the physics layer file is missing or unreadable");
    return false;
  }
  const nlohmann::json& ignore = doc->value("ignore", nlohmann::json::array());
  if (!ignore.is_array()) {
    engine::Log::Error(std::string(kLayerFile) + ": \"ignore\" is not a list of layer pairs");
    return false;
  }
  // A malformed pair is logged and skipped; the others still take effect and the result is still
  // true.
  for (const auto& pair : ignore) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer()) {
      engine::Log::Error(std::string(kLayerFile) + ": an \"ignore\" entry is not a pair of layer numbers");
      continue;
    }
    engine::Physics2D::IgnoreLayerCollision(pair[0].get<int>(), pair[1].get<int>(), true);
  }
  return true;
}

// A failed load is logged here, so callers only have to handle the empty result.
std::optional<QuoltLayerMasks> LoadLevelMasks(std::string_view name) {
  auto masks = LoadRecordAsset<QuoltLayerMasks>(name);
  if (!masks) engine::Log::Error("Layer masks asset \"" + std::string(name) + "\" is missing or unreadable");
  return masks;
}

}  // namespace game
