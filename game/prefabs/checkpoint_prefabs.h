#pragma once
// The checkpoint and the timed checkpoint as scene objects.
//
// Checkpoint: a post with a loading ring around its head (a world-space fill
// image, drained and filled by the claim), two pennants (main and second flag,
// hidden until a figure's color is shown on them) and a "Text" animation: a
// small localised "Checkpoint!" label ("hud_checkpoint") that pops up and fades.
// Timed checkpoint: a stone pedestal with a tall ring, an "isUsed" state that
// lights its gem, and the same "Text" label.
#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

struct CheckpointValues {
  std::string name = "Checkpoint";
  float triggerArea = 0.6f;
  float _fillSpeed = 1.25f;
};

struct CheckpointTumoValues {
  std::string name = "Checkpoint_Tumo";
  float triggerArea = 0.6f;
  float circleCastDistance = 3;
  bool showTextDebug = true;
};

engine::Prefab CheckpointPrefab(CheckpointValues values = {});
engine::Prefab CheckpointTumoPrefab(CheckpointTumoValues values = {});

// Level-file builders (classes "Checkpoint" and "Checkpoint_Tumo").
engine::GameObject* BuildCheckpoint(const AuthoredObject& obj);
engine::GameObject* BuildCheckpointTumo(const AuthoredObject& obj);

}  // namespace game
