#pragma once
// Checkpoints: where a figure comes back after a death. The steered figure
// claims one by staying within its trigger radius while the loading circle
// fills (1.25 per second: 0.8 s); the claim holds while the figure's body still
// touches twice that radius; the level then records it as that figure's
// last checkpoint. Up to two flags show the colors of the figures whose last
// checkpoint it is, the earliest claimer on the main flag.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/level/fill_image.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class QuoltPlayerController;

// One flag of a checkpoint.
class Checkpoint_Flag : public engine::Behaviour {
 public:
  engine::Handle<engine::SpriteRenderer> _flagRenderer;  // authored

  // Tints the flag and shows its object.
  void SetActiveFlag(engine::Color color);
  // Back to opaque black, object hidden.
  void HideFlag();
};

class Checkpoint : public QuoltObject {
 public:
  // ---- authored ----
  float triggerArea = 0.5f;
  engine::Handle<FillImage> loadingCircle;  // the loading circle (fill 0..1)
  engine::Handle<Checkpoint_Flag> _mainFlag;
  engine::Handle<Checkpoint_Flag> _secondFlag;
  float _fillSpeed = 1.25f;

  float TriggerRadius() const;
  float CurrentLoadingRange() const { return _currentLoadingRange; }
  void SetCurrentLoadingRange(float value);  // clamped to [0, 1]; drives the circle
  std::vector<engine::Handle<QuoltPlayerController>>& VisualPlayersList();
  QuoltPlayerController* NearestPlayer() const { return nearestPlayer.get(); }
  bool IsLoading() const;

  // The level's start routine: claims this checkpoint for the figure at once.
  void SetMainCheckpointValue(QuoltPlayerController* foundPlayer);
  // The figure's last checkpoint moved elsewhere: its flag goes.
  void RemovePlayer(QuoltPlayerController* player);
  void UpdateVisualElements();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SelectCheckpointMethod(QuoltPlayerController* foundPlayer);
  // Whether a body of the figure overlaps the circle of that radius around the checkpoint.
  bool BodyWithin(const QuoltPlayerController* figure, float radius) const;
  engine::Routine LoadingEnumerator(engine::Handle<QuoltPlayerController> foundPlayer);

  engine::Handle<engine::Animator> animComponent;
  engine::Handle<QuoltPlayerController> nearestPlayer;
  float _currentLoadingRange = 0;
  std::vector<engine::Handle<QuoltPlayerController>> _playerList;
  engine::RoutineHandle _loadingRutine;
};

}  // namespace game
