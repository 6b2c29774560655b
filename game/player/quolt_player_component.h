#pragma once
// Base of every component of a figure: gives the component its figure
// controller and turns the figure's body scale into concrete values. Every
// size-dependent value of the figure's `Figure` asset is a pair (value at
// Small, value at Enormous) read at the current scale step 0..4:
//   value = min + (max - min) * scale / 4
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/quolt_player_data.h"

namespace game {

class QuoltPlayerController;
struct Figure;
struct PlayerSounds;

class QuoltPlayerComponent : public engine::Behaviour {
 public:
  using PlayerValue = QuoltPlayerData::PlayerValue;
  using SpringValue = QuoltPlayerData::SpringValue;

  QuoltPlayerController* Player_MainController() const { return player_MainController.get(); }
  void SetPlayer_MainController(QuoltPlayerController* controller);

  // The controller's Data_Figure (an empty asset when the figure has none).
  const Figure& FigureData() const;
  // The controller's Data_Sounds, or nullptr.
  const PlayerSounds* FigureSounds() const;
  // The controller's CurrentBodyScale as 0 (Small) .. 4 (Enormous); 1 without a controller.
  int IntegerPlayerScale() const;
  // The size component's rest position of the pelvis, local to the figure.
  engine::Vec3 PelvisLocalPosition() const;

  // min + (max - min) * t, t = IntegerPlayerScale * 0.25 clamped to 0..1.
  float GetLerpedValue(float min, float max) const;
  float GetSizeBasedPlayerValue(PlayerValue playerValue) const;
  // The figure's spring parameters at the current scale.
  SpringValue GetSizedBasedSpringValue() const;

  // from2 + (value - from1) / (to1 - from1) * (to2 - from2), not clamped.
  static float RemapValue(float value, float from1, float to1, float from2, float to2);
  // The interpolation for a given scale step (what GetLerpedValue uses).
  static float LerpForScale(int scale, float min, float max);

 private:
  engine::Handle<QuoltPlayerController> player_MainController;
};

}  // namespace game
