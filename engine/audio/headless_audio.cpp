/*
 * Holds the current audio device for the whole program and implements the device that only keeps
 * books. A play adds a record to a log, which grows until ClearPlays, and a timed entry to the
 * list of running sounds; music has a single slot with an on flag instead. Whether a sound still
 * runs follows from the time BeginFrame last set, so none runs out between two frames. Volumes are
 * recorded as given, without the master, music or effects settings.
 */
#include "engine/audio/headless_audio.h"

#include <algorithm>
#include <atomic>

namespace engine {

// ---------------------------------------------------------------- Audio

namespace {
// The local static creates the headless device on first use, so callers during static
// initialization get one too.
std::unique_ptr<AudioDevice>& Current() {
  static std::unique_ptr<AudioDevice> device = std::make_unique<HeadlessAudioDevice>();
  return device;
}
std::atomic<int> g_nextSourceId{1};
}  // namespace

AudioDevice& Audio::Device() { return *Current(); }

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  // The assignment destroys the previous device, so a reference taken from Device() must not be
  // kept across this call.
  Current() = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
}

HeadlessAudioDevice* Audio::Headless() { return dynamic_cast<HeadlessAudioDevice*>(Current().get()); }

int Audio::NewSourceId() { return g_nextSourceId.fetch_add(1); }

// ---------------------------------------------------------------- headless device

void HeadlessAudioDevice::BeginFrame(std::int64_t frame, double time) {
  frame_ = frame;
  time_ = time;
  // Runs after the clock has moved: a sound of 0.5 s started at 2.0 goes in the first frame at 2.5
  // or later. Looping ones stay until stopped or replaced.
  std::erase_if(sounding_, [this](const Sounding& s) { return !StillSounding(s); });
}

void HeadlessAudioDevice::PlayOneShot(const AudioClip& clip, int sourceId, float volumeScale) {
  if (clip.empty()) return;
  plays_.push_back({AudioPlayKind::OneShot, clip.name(), sourceId, volumeScale, false, frame_, time_, clip.length()});
  sounding_.push_back({sourceId, false, time_, clip.length(), false, volumeScale});
}

HeadlessAudioDevice::Sounding* HeadlessAudioDevice::SourcePlay(int sourceId) {
  for (auto& s : sounding_)
    if (s.sourceId == sourceId && s.fromPlay) return &s;
  return nullptr;
}

void HeadlessAudioDevice::Play(const AudioClip& clip, int sourceId, float volume, bool loop) {
  // Comes before the empty check, so playing an empty clip silences the source's previous Play.
  // Its one-shots go on.
  std::erase_if(sounding_, [&](const Sounding& s) { return s.sourceId == sourceId && s.fromPlay; });
  if (clip.empty()) return;
  plays_.push_back({AudioPlayKind::Source, clip.name(), sourceId, volume, loop, frame_, time_, clip.length()});
  sounding_.push_back({sourceId, true, time_, clip.length(), loop, volume});
}

void HeadlessAudioDevice::SetVolume(int sourceId, float volume) {
  if (Sounding* s = SourcePlay(sourceId)) s->volume = volume;
}

float HeadlessAudioDevice::PlayVolume(int sourceId) const {
  for (const auto& s : sounding_)
    if (s.sourceId == sourceId && s.fromPlay && StillSounding(s)) return s.volume;
  return 0;
}

void HeadlessAudioDevice::Stop(int sourceId) {
  std::erase_if(sounding_, [&](const Sounding& s) { return s.sourceId == sourceId; });
}

bool HeadlessAudioDevice::IsPlaying(int sourceId) const {
  return std::any_of(sounding_.begin(), sounding_.end(),
                     [&](const Sounding& s) { return s.sourceId == sourceId && StillSounding(s); });
}

void HeadlessAudioDevice::PlayMusic(const AudioClip& clip, bool loop, float volume) {
  // As in Play, an empty clip still ends the running music.
  musicOn_ = false;
  if (clip.empty()) return;
  plays_.push_back({AudioPlayKind::Music, clip.name(), 0, volume, loop, frame_, time_, clip.length()});
  music_ = {0, true, time_, clip.length(), loop, volume};
  musicOn_ = true;
}

void HeadlessAudioDevice::StopMusic() { musicOn_ = false; }

bool HeadlessAudioDevice::IsMusicPlaying() const { return musicOn_ && StillSounding(music_); }

void HeadlessAudioDevice::SetMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }
void HeadlessAudioDevice::SetMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.0f, 1.0f); }
void HeadlessAudioDevice::SetEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

std::vector<AudioPlayRecord> HeadlessAudioDevice::PlaysOf(std::string_view clipName) const {
  std::vector<AudioPlayRecord> out;
  for (const auto& p : plays_)
    if (p.clip == clipName) out.push_back(p);
  return out;
}

}  // namespace engine
