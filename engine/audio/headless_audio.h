#pragma once
// The device without sound: it records every request with the frame and time it came in, and
// answers "is playing" from the clip's length and the time of the last BeginFrame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

enum class AudioPlayKind { OneShot, Source, Music };

struct AudioPlayRecord {
  AudioPlayKind kind = AudioPlayKind::OneShot;
  std::string clip;  // the clip's name
  int sourceId = 0;  // 0 for music
  float volume = 1;
  bool loop = false;
  std::int64_t frame = 0;
  double time = 0;
  float length = 0;  // the clip's length in seconds
};

class HeadlessAudioDevice : public AudioDevice {
 public:
  std::string_view backendName() const override { return "headless"; }
  void BeginFrame(std::int64_t frame, double time) override;
  void PlayOneShot(const AudioClip& clip, int sourceId, float volumeScale) override;
  void Play(const AudioClip& clip, int sourceId, float volume, bool loop) override;
  void SetVolume(int sourceId, float volume) override;
  void Stop(int sourceId) override;
  bool IsPlaying(int sourceId) const override;
  void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  void SetMusicVolume(float volume) override;
  float musicVolume() const override { return musicVolume_; }
  void SetEffectsVolume(float volume) override;
  float effectsVolume() const override { return effectsVolume_; }
  // The level the music channel would sound at now: its own volume times the music volume
  // (0 when no music plays).
  float MusicLevel() const { return IsMusicPlaying() ? music_.volume * musicVolume_ : 0.0f; }

  // Every play asked for, in order (empty clips are not played and not recorded).
  const std::vector<AudioPlayRecord>& plays() const { return plays_; }
  // The records whose clip has this name.
  std::vector<AudioPlayRecord> PlaysOf(std::string_view clipName) const;
  void ClearPlays() { plays_.clear(); }
  // The level of what the source's last Play started (after SetVolume); 0 when none sounds.
  float PlayVolume(int sourceId) const;
  std::int64_t frame() const { return frame_; }
  double time() const { return time_; }

 private:
  struct Sounding {
    int sourceId;
    bool fromPlay;  // started by Play (not a one-shot)
    double start;
    float length;
    bool loop;
    float volume;
  };
  bool StillSounding(const Sounding& s) const { return s.loop || time_ < s.start + s.length; }
  Sounding* SourcePlay(int sourceId);

  std::vector<AudioPlayRecord> plays_;
  std::vector<Sounding> sounding_;
  Sounding music_{0, false, 0, 0, false, 1};
  bool musicOn_ = false;
  std::int64_t frame_ = 0;
  double time_ = 0;
  float master_ = 1;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
};

}  // namespace engine
