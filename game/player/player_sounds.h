#pragma once
// A figure's sound set (a data asset referenced by the figure controller). A
// clip left empty plays nothing.
//
// As a resource (content/.../<name>.json) every clip field holds a synth recipe
// object, or the resource name of a file holding one; `steps` and `deads` hold
// arrays of them:
//   { "jumpSound": {...recipe...}, "steps": ["Step_A", {...}], ... }
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

struct PlayerSounds {
  engine::AudioClip alertSound;
  engine::AudioClip jumpSound;
  engine::AudioClip landHardSound;
  engine::AudioClip landSoftSound;
  engine::AudioClip growSound;
  engine::AudioClip shrinkSound;
  std::vector<engine::AudioClip> steps;
  engine::AudioClip popSound;
  std::vector<engine::AudioClip> deads;
};

// The named sound set. A missing resource gives an empty set and a warning; a
// clip that cannot be made stays empty, with a warning naming it.
std::shared_ptr<const PlayerSounds> LoadPlayerSounds(std::string_view name);
// The same from a JSON text (tests, tools); `name` is used in messages.
std::shared_ptr<const PlayerSounds> PlayerSoundsFromJson(std::string_view text, std::string_view name);

}  // namespace game
