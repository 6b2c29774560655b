#pragma once
// The timed checkpoint: a slow, one-time variant. Any figure inside the column
// above it fills its loading circle (0.03 per second, about 33 s from empty);
// leaving drains it at 0.03 per frame. When full it plays its "used" state once
// and ignores figures for the rest of the level. It is nobody's checkpoint: it
// never records itself with the level and shows no flags.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/level/fill_image.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class Checkpoint_Tumo : public QuoltObject {
 public:
  // ---- authored ----
  bool showTextDebug = true;
  float triggerArea = 0.5f;
  float circleCastDistance = 0;             // height of the column; not above 0 → 10 (warning)
  engine::Handle<FillImage> loadingCircle;  // the loading circle (fill 0..1)

  void AccionImoprtante();
  void SetMainCheckpointValue();

  bool IsUsed() const { return isUsed; }
  bool IsPlayerInCheckpoint() const { return isPlayerInCheckpoint; }
  float PlayerTimeInCheckpoint() const { return playerTimeInCheckpoint; }
  const std::string& NearestPlayer() const { return nearestPlayer; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine SetNewCheckpoint();
  engine::Routine CancelNewCheckpoint();
  void SelectCheckpointMethod();
  float Fill() const;
  void SetFill(float value);

  bool isUsed = false;
  engine::Handle<engine::Animator> animComponent;
  engine::RoutineHandle checkpointState;
  std::string nearestPlayer;
  float playerTimeInCheckpoint = 0;
  bool isPlayerInCheckpoint = false;
  float fillWithoutCircle = 0;  // the progress when no loading circle is set
};

}  // namespace game
