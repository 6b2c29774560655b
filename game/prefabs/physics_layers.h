#pragma once
// The physics layers of the levels (content/physics/PhysicsLayers.json) and the
// level masks asset (content/physics/LevelLayerMasks.json):
//   levelGroundLayerMask     = Ground | Platform | Objects  (what a figure stands on)
//   levelPlayerLayerMask     = Player                       (finding figures)
//   levelPlatformLayerMask   = Platform                     (moving platforms under a figure)
//   levelOnlyGroundLayerMask = Ground                       (wall probes)
#include <optional>
#include <string>
#include <string_view>

#include "game/core/data_assets.h"

namespace game {

struct PhysicsLayers {
  static constexpr int Default = 0;
  static constexpr int FigureBody = 8;
  static constexpr int Ground = 9;   // fixed: the ground a falling box looks for
  static constexpr int Player = 10;  // fixed: what a rising box feels on top
  static constexpr int Platform = 11;
  static constexpr int Objects = 12;
  static constexpr int Harmful = 13;
  static constexpr int Trigger = 14;

  // Layer number of a name in the layer file (also accepts a number); -1 if unknown.
  static int FromName(std::string_view name);
  // The layer the layer file gives objects of a level-file class that set no
  // "layer" property of their own; -1 when it gives none.
  static int ForClass(std::string_view className);
  // Applies the layer file's collision exclusions to the physics world of the
  // running runtime. False (and an error line) when the file cannot be read.
  static bool Apply();
};

// The masks asset named `name`; nullopt (and an error line naming it) when it is
// missing or unreadable.
std::optional<QuoltLayerMasks> LoadLevelMasks(std::string_view name = "LevelLayerMasks");

}  // namespace game
