#pragma once
// Data assets authored as small JSON files under content/ and loaded by name (the file's stem):
// `Figure` (one playable figure), `QuoltLayerMasks` (a level's query masks) and
// `QuoltLevelRef` (one entry of the level selection). content/core/core_assets_README.md describes the files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/serialize/record_json.h"
#include "game/core/curve.h"
#include "game/core/quolt_player_data.h"

namespace game {

// The size-dependent parameters of one playable figure. Every PlayerValue is read at the
// figure's current body scale. A new asset holds zeros and empty curves.
struct Figure {
  using PlayerValue = QuoltPlayerData::PlayerValue;
  using SpringValue = QuoltPlayerData::SpringValue;

  // colors
  engine::Color _playerColor{0, 0, 0, 0};
  // physics
  PlayerValue landDelayDuration;
  PlayerValue jumpForce;
  PlayerValue changeForce;
  PlayerValue groundRadious;
  PlayerValue groundExtend;
  PlayerValue collisionRadius;
  PlayerValue figureAbsoluteHeight;
  PlayerValue figureWallRayDistance;
  PlayerValue wallBoxCollliderValue;
  // figure data
  PlayerValue figureSpeed;
  PlayerValue figureSize;
  PlayerValue figureHeight;
  PlayerValue forwardFeetJump;
  // legs
  PlayerValue legHeight;
  PlayerValue legSeparation;
  PlayerValue legsSize;
  PlayerValue kneeLength;
  PlayerValue feetMaxDistance;
  PlayerValue feetSeparation;
  // steps
  PlayerValue stepHeight;
  PlayerValue stepSpeed;
  PlayerValue stepForwardDistance;
  PlayerValue shoesGroundSeparation;
  PlayerValue shoesSize;
  PlayerValue shoeSeparation;
  // curves
  Curve stepHeightCurve;
  Curve landCurve;
  float correctMultiplier = 0;
  Curve correctCurve;
  // spring
  SpringValue minSpringValues;
  SpringValue maxSpringValues;
};

// The four collision layer masks a level's queries use (32-bit sets of layers).
struct QuoltLayerMasks {
  std::uint32_t levelGroundLayerMask = 0;
  std::uint32_t levelPlayerLayerMask = 0;
  std::uint32_t levelPlatformLayerMask = 0;
  std::uint32_t levelOnlyGroundLayerMask = 0;
};

// One selectable level of the main menu. `_levelSprite` names the preview picture resource.
struct QuoltLevelRef {
  std::string _levelSprite;
  bool _isCommingSoon = false;

  const std::string& LevelSprite() const { return _levelSprite; }
  bool IsCommingSoon() const { return _isCommingSoon; }
};

QUOLT_RECORD(Figure, _playerColor, landDelayDuration, jumpForce, changeForce, groundRadious, groundExtend,
             collisionRadius, figureAbsoluteHeight, figureWallRayDistance, wallBoxCollliderValue, figureSpeed,
             figureSize, figureHeight, forwardFeetJump, legHeight, legSeparation, legsSize, kneeLength, feetMaxDistance,
             feetSeparation, stepHeight, stepSpeed, stepForwardDistance, shoesGroundSeparation, shoesSize,
             shoeSeparation, stepHeightCurve, landCurve, correctMultiplier, correctCurve, minSpringValues,
             maxSpringValues)
QUOLT_RECORD(QuoltLayerMasks, levelGroundLayerMask, levelPlayerLayerMask, levelPlatformLayerMask,
             levelOnlyGroundLayerMask)
QUOLT_RECORD(QuoltLevelRef, _levelSprite, _isCommingSoon)

// Loading by resource name. A missing asset gives nullopt and one warning naming it; an
// unreadable one gives nullopt, the reader's error (naming the member) and an error naming the asset.
std::optional<Figure> LoadFigure(std::string_view name);
std::optional<QuoltLayerMasks> LoadLayerMasks(std::string_view name);
std::optional<QuoltLevelRef> LoadLevelRef(std::string_view name);

// The same from a JSON text (tests, tools).
std::optional<Figure> FigureFromJson(std::string_view text);

}  // namespace game
