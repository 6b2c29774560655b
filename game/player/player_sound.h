#pragma once
// Plays the figure's sounds from its sound set on the figure's own audio
// source, one-shot and overlapping; `step` and `dead` pick a random clip.
#include "engine/audio/audio_clip.h"

#include "game/core/quolt_player_data.h"
#include "game/player/quolt_player_component.h"

namespace game {

class PlayerSound : public QuoltPlayerComponent {
 public:
  using PlayerSoundsEnum = QuoltPlayerData::PlayerSoundsEnum;

  void PlayPlayerSoundByID(PlayerSoundsEnum soundId) { PlayPlayerSoundByID(soundId, 1.0f); }
  void PlayPlayerSoundByID(PlayerSoundsEnum soundId, float multiplier);

  // The silent placeholder for an unknown identifier ("Null": 1 sample, 1 channel, 88200 Hz).
  static const engine::AudioClip& NullClip();

 private:
  engine::AudioClip GetSoundByID(PlayerSoundsEnum soundId) const;
  void PlayAudioclip(const engine::AudioClip& clip, float multiplier);
};

}  // namespace game
