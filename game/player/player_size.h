#pragma once
// Grows and shrinks the figure through the five body scales and applies the
// body geometry of the current scale (pelvis position and scale, body circle).
// After every change a short lock keeps the figure from changing again at once,
// and a grown body found touching "Ground" is shrunk back one step at a time.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/time/routine.h"
#include "game/player/quolt_player_component.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerSize : public QuoltPlayerComponent {
 public:
  using BodyScales = QuoltPlayerData::BodyScales;

  void IncreaseSize();
  void DecreaseSize();
  void InitialSizeSetup() { ApplyTransformation(true, true); }
  // Sets the scale and its geometry silently (respawn).
  void ForceSize(BodyScales newScale);
  // Pelvis local position = rest position + (0, extraPosition, 0).
  void AddValueToPelvisPosition(float extraPosition);
  engine::Vec3 CurrentPelvisPosition() const { return currentPelvisPosition; }

  // Read-outs (tests, tools).
  bool CanChangeSizeHability() const { return canChangeSizeHability; }
  float TimeAfterRestoreHability() const { return timeAfterRestoreHability; }
  float PunishTimeForExtraSize() const { return punishTimeForExtraSize; }

 protected:
  void Update() override;

 private:
  void ApplyTransformation(bool isBigger, bool validTransformation);
  void ApplyGeometry();
  engine::Routine HabilityRestoreAndMoreRutine(float time);

  bool canChangeSizeHability = false;
  engine::Vec3 currentPelvisPosition{};
  float timeAfterRestoreHability = 0.3f;
  float punishTimeForExtraSize = 1.0f;
  engine::RoutineHandle habilityRestoreRUtinee;
  // The animator's "Grounded" as last seen, and its change count then.
  engine::Handle<engine::Animator> groundedAnimator_;
  std::uint64_t groundedSeen_ = 0;
  bool groundedSet_ = false;
};

}  // namespace game
