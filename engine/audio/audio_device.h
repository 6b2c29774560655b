#pragma once
// Where sounds go. The game plays through audio sources; a source forwards to the current device
// with its own source id. Volumes given to the device are final levels 0..1 (the source's volume
// times the call's scale), before the master volume.
//
// The frame loop calls Audio::Device().BeginFrame(frame, time) once per frame, before the frame's
// work; the headless device stamps what it records with these.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class HeadlessAudioDevice;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::string_view backendName() const = 0;  // "sdl", "headless"
  virtual void BeginFrame(std::int64_t frame, double time) = 0;

  // Plays `clip` once; one-shots overlap and mix with everything else, also of the same source.
  virtual void PlayOneShot(const AudioClip& clip, int sourceId, float volumeScale) = 0;
  // The source's own sound: replaces what the last Play of this source started.
  virtual void Play(const AudioClip& clip, int sourceId, float volume, bool loop) = 0;
  // Changes the level of what the last Play of this source started.
  virtual void SetVolume(int sourceId, float volume) = 0;
  // Stops everything of the source (its Play and its one-shots).
  virtual void Stop(int sourceId) = 0;
  // Whether anything of the source still sounds.
  virtual bool IsPlaying(int sourceId) const = 0;

  // The one music channel.
  virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;

  virtual void SetMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;

  // The player's two volume settings, 0..1, under the master volume: the music channel plays at
  // its own volume times the music volume, every other sound at its level times the effects
  // volume. They also change what already sounds.
  virtual void SetMusicVolume(float volume) = 0;
  virtual float musicVolume() const = 0;
  virtual void SetEffectsVolume(float volume) = 0;
  virtual float effectsVolume() const = 0;
};

class Audio {
 public:
  // The current device; a headless one until SetDevice is called.
  static AudioDevice& Device();
  // Replaces the device; nullptr installs a fresh headless device.
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  // The current device when it is the headless one, else nullptr.
  static HeadlessAudioDevice* Headless();
  // A new source id (1, 2, ...), unique for the run.
  static int NewSourceId();
};

}  // namespace engine
