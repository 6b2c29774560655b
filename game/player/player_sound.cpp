/*
 * Looks up a clip in the figure's sound set by identifier and plays it on the controller's audio
 * source. A figure without a set or an empty clip list yields an empty clip, which playback drops,
 * so callers need no checks of their own.
 */
#include "game/player/player_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/random/random.h"
#include "game/player/player_sounds.h"
#include "game/player/quolt_player_controller.h"

namespace game {

using Clip = engine::AudioClip;

namespace {
Clip Pick(const std::vector<Clip>& clips) {
  if (clips.empty()) return {};  // an empty list plays nothing
  // The size is passed as the end of the range, so this relies on Range leaving it out: for 3
  // clips the index must be 0, 1 or 2.
  return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

const Clip& PlayerSound::NullClip() {
  static const Clip null = engine::AudioClip::Silent("Null", 1, 1, 88200);
  return null;
}

Clip PlayerSound::GetSoundByID(PlayerSoundsEnum soundId) const {
  const PlayerSounds* set = FigureSounds();
  if (!set) return {};
  switch (soundId) {
    case PlayerSoundsEnum::jump: return set->jumpSound;
    case PlayerSoundsEnum::landSoft: return set->landSoftSound;
    case PlayerSoundsEnum::landHard: return set->landHardSound;
    case PlayerSoundsEnum::grow: return set->growSound;
    case PlayerSoundsEnum::shrink: return set->shrinkSound;
    case PlayerSoundsEnum::step: return Pick(set->steps);
    case PlayerSoundsEnum::Alert: return set->alertSound;
    case PlayerSoundsEnum::dead: return Pick(set->deads);
    case PlayerSoundsEnum::pop: return set->popSound;
  }
  // Reached only by a value that matches no case, since each case returns.
  return NullClip();
}

void PlayerSound::PlayPlayerSoundByID(PlayerSoundsEnum soundId, float multiplier) {
  PlayAudioclip(GetSoundByID(soundId), multiplier);
}

void PlayerSound::PlayAudioclip(const Clip& clip, float multiplier) {
  if (clip.empty()) return;  // an empty field of the set
  QuoltPlayerController* c = Player_MainController();
  if (engine::AudioSource* source = c ? c->Component_AudioSource() : nullptr) source->PlayOneShot(clip, multiplier);
}

}  // namespace game
