#pragma once
// A component that plays sounds for its object through the current audio device, under its own
// source id: one-shots overlap and mix; Play starts the source's own clip (looping if `loop`),
// replacing what the last Play started. Disabling or destroying the source stops its sounds.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();

  AudioClip clip;    // what Play plays; empty = none
  float volume = 1;  // 0..1, read when a sound starts (SetVolume also changes the playing one)
  bool loop = false;

  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  void Play();
  void Stop();
  bool isPlaying() const;
  void SetVolume(float value);
  int sourceId() const { return sourceId_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay() const;
  int sourceId_;
};

}  // namespace engine
