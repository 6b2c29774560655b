/*
 * Gives a component its controller's data and interpolates size-dependent values for the current
 * body scale. The accessors ask the controller on each call and store nothing, so a change of
 * scale shows in the next value read. Without a controller they fall back to defaults instead of
 * failing.
 */
#include "game/player/quolt_player_component.h"

#include <algorithm>

#include "game/core/data_assets.h"
#include "game/player/player_size.h"
#include "game/player/quolt_player_controller.h"

namespace game {

namespace {
const Figure& EmptyFigure() {
  // A static object, so the reference FigureData returns stays valid after the call.
  static const Figure empty{};
  return empty;
}
}  // namespace

void QuoltPlayerComponent::SetPlayer_MainController(QuoltPlayerController* controller) {
  player_MainController = controller;
}

const Figure& QuoltPlayerComponent::FigureData() const {
  const QuoltPlayerController* c = Player_MainController();
  return (c && c->Data_Figure()) ? *c->Data_Figure() : EmptyFigure();
}

const PlayerSounds* QuoltPlayerComponent::FigureSounds() const {
  const QuoltPlayerController* c = Player_MainController();
  return c ? c->Data_Sounds() : nullptr;
}

int QuoltPlayerComponent::IntegerPlayerScale() const {
  const QuoltPlayerController* c = Player_MainController();
  return c ? static_cast<int>(c->CurrentBodyScale()) : static_cast<int>(QuoltPlayerData::BodyScales::Normal);
}

engine::Vec3 QuoltPlayerComponent::PelvisLocalPosition() const {
  const QuoltPlayerController* c = Player_MainController();
  const PlayerSize* size = c ? c->Component_PlayerSize() : nullptr;
  return size ? size->CurrentPelvisPosition() : engine::Vec3{};
}

float QuoltPlayerComponent::LerpForScale(int scale, float min, float max) {
  // Scale 1 gives t = 0.25, so a pair of 2 and 6 yields 3. The clamp keeps a scale outside 0 to 4
  // at the nearer end of the pair.
  const float t = std::clamp(static_cast<float>(scale) * 0.25f, 0.0f, 1.0f);
  return min + (max - min) * t;
}

float QuoltPlayerComponent::GetLerpedValue(float min, float max) const {
  return LerpForScale(IntegerPlayerScale(), min, max);
}

float QuoltPlayerComponent::GetSizeBasedPlayerValue(PlayerValue playerValue) const {
  return GetLerpedValue(playerValue.min, playerValue.max);
}

QuoltPlayerComponent::SpringValue QuoltPlayerComponent::GetSizedBasedSpringValue() const {
  const Figure& f = FigureData();
  SpringValue v;
  v.springForce = GetLerpedValue(f.minSpringValues.springForce, f.maxSpringValues.springForce);
  v.springBounciness = GetLerpedValue(f.minSpringValues.springBounciness, f.maxSpringValues.springBounciness);
  v.springTolerance = GetLerpedValue(f.minSpringValues.springTolerance, f.maxSpringValues.springTolerance);
  v.rotMultiplier = GetLerpedValue(f.minSpringValues.rotMultiplier, f.maxSpringValues.rotMultiplier);
  return v;
}

float QuoltPlayerComponent::RemapValue(float value, float from1, float to1, float from2, float to2) {
  // from1 and to1 must differ, or this divides by zero. Mapping 0..10 onto 0..1 turns 5 into 0.5
  // and 15 into 1.5.
  return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

}  // namespace game
