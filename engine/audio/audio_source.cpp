/*
 * Forwards a component's sound requests to the current device under an id taken once at
 * construction. Starting a sound needs an active, enabled component; stopping, querying and
 * changing the level do not.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/log.h"
#include "engine/scene/game_object.h"

namespace engine {

AudioSource::AudioSource() : sourceId_(Audio::NewSourceId()) {}

bool AudioSource::CanPlay() const {
  if (isActiveAndEnabled()) return true;
  Log::Warning("Audio source on \"" + gameObject().name + "\" is disabled; sound not played");
  return false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  // The empty test comes first, so an empty clip on a disabled source logs no warning.
  if (oneShot.empty() || !CanPlay()) return;
  // The product is clamped, not its factors: 0.5 times 3 gives 1.
  Audio::Device().PlayOneShot(oneShot, sourceId_, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  Audio::Device().Play(clip, sourceId_, std::clamp(volume, 0.0f, 1.0f), loop);
}

void AudioSource::Stop() { Audio::Device().Stop(sourceId_); }

bool AudioSource::isPlaying() const { return Audio::Device().IsPlaying(sourceId_); }

void AudioSource::SetVolume(float value) {
  volume = value;
  Audio::Device().SetVolume(sourceId_, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
