/*
 * Requests come in through static calls, which reach the service through Instance() and are
 * dropped when the clip or the service is absent. Each audio source is added to the service's
 * object when first asked for.
 */
#include "game/audio/game_sound.h"

#include "engine/scene/game_object.h"

namespace game {

engine::AudioSource* GameSound::MusicSource() {
  if (!_musicSource) {
    engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
    source->loop = true;
    _musicSource = source;
  }
  return _musicSource.get();
}

engine::AudioSource* GameSound::SfxSource() {
  if (!_sfxSource) {
    engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
    source->loop = false;
    _sfxSource = source;
  }
  return _sfxSource.get();
}

void GameSound::PlayAudioclip(const ClipRef& clip) { PlayAudioclip(clip, 1.0f); }

void GameSound::PlayAudioclip(const ClipRef& clip, float vol) {
  if (!clip) return;
  if (GameSound* self = Instance()) self->SfxSource()->PlayOneShot(*clip, vol);
}

void GameSound::PlayMusicAmbient(const ClipRef& music) {
  if (!music) return;
  GameSound* self = Instance();
  if (!self) return;
  engine::AudioSource* source = self->MusicSource();
  // The old track is stopped before its clip is replaced, so repeating the current music restarts
  // it.
  source->Stop();
  source->clip = *music;
  // MusicSource() is public, so a caller may have cleared loop since creation.
  source->loop = true;
  source->Play();
}

}  // namespace game
