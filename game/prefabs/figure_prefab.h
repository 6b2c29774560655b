#pragma once
// Builds a playable figure from its authored values: the root (body circle,
// rigid body, animation controller, audio source, camera-shake source,
// PlayerInput, QuoltPlayerController), the pelvis with the body sprite, the main
// body with the damage detector's box, two leg lines, two shoes, the face (eyes,
// pupils, mouth, eye mask) and the marker arrow with its "isOn" animation.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "game/core/quolt_player_data.h"

namespace game {

class QuoltPlayerController;
struct Figure;
struct PlayerSounds;

struct FigureAuthoredValues {
  std::string name = "Figure";
  QuoltPlayerData::BodyScales currentBodyScale = QuoltPlayerData::BodyScales::Normal;
  std::string figureAsset = "Figure_Quolt";        // Figure asset resource name
  std::string soundsAsset = "PlayerSounds_Quolt";  // PlayerSounds asset resource name
  int layer = 10;     // the figure's layer (PhysicsLayers::Player, in levelPlayerLayerMask)
  int bodyLayer = 8;  // the main body with the damage box (PhysicsLayers::FigureBody)
  // The damage detector's box, local to the body at figure scale 1 (the body
  // image is 1 x 1.07 units there, centred on the pelvis). Its bottom sits in
  // the upper body, so the landing dip does not press it into the floor. Unless
  // set, its top is worked out from the figure to come just short of the top of
  // the body circle: a body grown under a ceiling is held off it by the circle,
  // so a box that stopped much lower would never touch the ceiling and the
  // growth would never be undone.
  float bodyBoxWidth = 0.8f;
  float bodyBoxBottom = -0.205f;
  std::optional<float> bodyBoxTop;
  float mass = 1.0f;
  // When set, used in place of loading the named assets (tests, tools).
  std::shared_ptr<const Figure> figure;
  std::shared_ptr<const PlayerSounds> sounds;
};

// Fills `root` (created by the caller) and returns its controller.
QuoltPlayerController* BuildFigure(engine::GameObject& root, const FigureAuthoredValues& values);
// A prefab that builds the figure with these values.
engine::Prefab FigurePrefab(FigureAuthoredValues values = {});
// Registers the level files' class "QuoltPlayerController" with the prefab registry.
// Properties read: currentBodyScale (int 0..4), data_Figure and data_Sounds
// (resource names), layer (int).
void RegisterFigurePrefabs();

}  // namespace game
