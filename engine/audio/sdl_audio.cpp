/*
 * Plays clips through SDL_mixer. A clip is converted once to the opened device's format and cached
 * under its id; a sound then takes an idle mixer channel, while channel 0 is kept for music. The
 * uses_ table notes which source last started what on a channel. It is not cleared when a sound
 * ends, so entries are checked against the mixer before they count. The factory at the end opens
 * the mixer before it constructs the device, and falls back first to SDL's dummy driver, then to
 * the headless device.
 */
#include "engine/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/audio/headless_audio.h"
#include "engine/log.h"
#include "engine/platform/late_library.h"

namespace engine {
namespace {

// The mixer's functions: plain calls in the browser build (one linked file); elsewhere from
// the mixer library, opened when the first sound device is (not at the program's start).
// clang-format off
#define QUOLT_MIXER_FUNCTIONS(X) \
  X(OpenAudio) X(QuerySpec) X(AllocateChannels) X(ReserveChannels) X(HaltChannel) X(FreeChunk) \
  X(CloseAudio) X(Volume) X(PlayChannelTimed) X(Playing) X(MasterVolume) X(GetChunk)
// clang-format on

struct MixerFunctions {
// Takes each pointer's type from the header's declaration, so a name added to the list gets its
// field, its loading and its check together.
#define QUOLT_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
  QUOLT_MIXER_FUNCTIONS(QUOLT_MIXER_FIELD)
#undef QUOLT_MIXER_FIELD
  bool complete = false;
};

const MixerFunctions& Mix() {
  static const MixerFunctions functions = [] {
    MixerFunctions f;
#ifdef __EMSCRIPTEN__
#define QUOLT_MIXER_TAKE(name) f.name = &Mix_##name;
#else
    // Static, so the library object outlives the lambda that takes function pointers from it.
    static LateLibrary library(QUOLT_SDL2_MIXER_FILE);
#define QUOLT_MIXER_TAKE(name) f.name = library.Function<std::remove_pointer_t<decltype(f.name)>>("Mix_" #name);
#endif
    QUOLT_MIXER_FUNCTIONS(QUOLT_MIXER_TAKE)
#undef QUOLT_MIXER_TAKE
    f.complete = true;
// One function not found makes the whole table incomplete, and OpenMixer then fails before calling
// through it.
#define QUOLT_MIXER_CHECK(name) f.complete = f.complete && f.name != nullptr;
    QUOLT_MIXER_FUNCTIONS(QUOLT_MIXER_CHECK)
#undef QUOLT_MIXER_CHECK
    return f;
  }();
  return functions;
}

constexpr int kMusicChannel = 0;  // reserved: one-shots and sources never take it
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Scales to SDL_mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and anything
// above 1 gives 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// False also when the mixer library cannot be opened (an error line says why).
bool OpenMixer() { return Mix().complete && Mix().OpenAudio(AudioClip::kDefaultFrequency, AUDIO_S16SYS, 2, 1024) == 0; }

// Needs a mixer already opened by OpenMixer; the destructor closes it and gives back the audio
// subsystem the factory started.
class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice() {
    // The device may have opened with another format than the one requested, so conversion goes by
    // what is reported here.
    Mix().QuerySpec(&frequency_, &format_, &channels_);
    uses_.resize(static_cast<std::size_t>(Mix().AllocateChannels(kFirstChannels)));
    // Keeps channel 0 out of the mixer's own automatic choice. The loops over sound channels start
    // at 1 for the same reason.
    Mix().ReserveChannels(1);
  }

  ~SdlAudioDevice() override {
    // Channels are halted first so that none still reads a chunk when it is freed.
    Mix().HaltChannel(-1);
    for (auto& [id, cached] : chunks_) Mix().FreeChunk(cached.chunk);
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string_view backendName() const override { return "sdl"; }

  void BeginFrame(std::int64_t frame, double time) override {
    (void)frame;
    (void)time;
    // Drop converted clips whose clip is gone and that no channel plays any more.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      // Both conditions count: a sound may outlast its clip, and freeing its chunk early would cut
      // it off.
      if (it->second.lifetime.expired() && !ChunkPlaying(it->second.chunk)) {
        Mix().FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void PlayOneShot(const AudioClip& clip, int sourceId, float volumeScale) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    const int channel = FreeChannel(clip);
    if (channel < 0) return;
    Start(channel, chunk, sourceId, false, volumeScale, 0);
  }

  void Play(const AudioClip& clip, int sourceId, float volume, bool loop) override {
    // Happens before the conversion, so an empty clip still silences the previous Play. It also
    // frees that channel for the new sound when the others are busy.
    StopWhere([&](const Use& use) { return use.sourceId == sourceId && use.fromPlay; });
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    const int channel = FreeChannel(clip);
    if (channel < 0) return;
    // For the mixer, -1 repeats forever and 0 means no repeat.
    Start(channel, chunk, sourceId, true, volume, loop ? -1 : 0);
  }

  void SetVolume(int sourceId, float volume) override {
    for (std::size_t ch = 1; ch < uses_.size(); ++ch)
      if (Owned(static_cast<int>(ch), sourceId) && uses_[ch].fromPlay) {
        // Stored without the effects volume so that SetEffectsVolume can recompute it: level 0.5
        // under effects 0.5 plays at 32 of 128, and at 64 once effects rise to 1.
        uses_[ch].level = volume;
        Mix().Volume(static_cast<int>(ch), MixVolume(volume * effects_));
      }
  }

  void Stop(int sourceId) override {
    StopWhere([&](const Use& use) { return use.sourceId == sourceId; });
  }

  bool IsPlaying(int sourceId) const override {
    for (std::size_t ch = 1; ch < uses_.size(); ++ch)
      if (Owned(static_cast<int>(ch), sourceId)) return true;
    return false;
  }

  void PlayMusic(const AudioClip& clip, bool loop, float volume) override {
    Mix().HaltChannel(kMusicChannel);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    // Kept apart from the music setting, so SetMusicVolume can rescale music that is already
    // playing.
    musicLevel_ = volume;
    Mix().Volume(kMusicChannel, MixVolume(volume * music_));
    if (Mix().PlayChannelTimed(kMusicChannel, chunk, loop ? -1 : 0, -1) < 0)
      Log::Warning(std::string("Audio: music \"") + clip.name() + "\" cannot be played: " + Mix_GetError());
  }

  void StopMusic() override { Mix().HaltChannel(kMusicChannel); }
  bool IsMusicPlaying() const override { return Mix().Playing(kMusicChannel) != 0; }

  void SetMasterVolume(float volume) override {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // The mixer applies this on top of the channel volumes, so the levels set elsewhere leave the
    // master out.
    Mix().MasterVolume(MixVolume(master_));
  }
  float masterVolume() const override { return master_; }

  void SetMusicVolume(float volume) override {
    music_ = std::clamp(volume, 0.0f, 1.0f);
    Mix().Volume(kMusicChannel, MixVolume(musicLevel_ * music_));
  }
  float musicVolume() const override { return music_; }
  void SetEffectsVolume(float volume) override {
    effects_ = std::clamp(volume, 0.0f, 1.0f);
    // Channels whose sound has ended are included; Start sets the level anew before one is reused.
    for (std::size_t ch = 1; ch < uses_.size(); ++ch)
      if (uses_[ch].chunk) Mix().Volume(static_cast<int>(ch), MixVolume(uses_[ch].level * effects_));
  }
  float effectsVolume() const override { return effects_; }

 private:
  struct Use {
    int sourceId = 0;
    bool fromPlay = false;
    // Null until a sound first starts on the channel. It can remain after BeginFrame has freed the
    // chunk, so it is only compared, never dereferenced.
    Mix_Chunk* chunk = nullptr;
    float level = 1;  // before the effects volume
  };
  struct Cached {
    Mix_Chunk* chunk;
    // Weak, so the cache does not keep the clip's samples alive.
    std::weak_ptr<const void> lifetime;
  };

  // An entry counts only while the channel still plays the chunk noted in it; otherwise it is left
  // over from a finished sound.
  bool Owned(int channel, int sourceId) const {
    const Use& use = uses_[static_cast<std::size_t>(channel)];
    return use.chunk && use.sourceId == sourceId && Mix().Playing(channel) && Mix().GetChunk(channel) == use.chunk;
  }

  bool ChunkPlaying(Mix_Chunk* chunk) const {
    // Starts at 0, unlike the other loops, because music plays chunks from the same cache.
    for (std::size_t ch = 0; ch < uses_.size(); ++ch)
      if (Mix().Playing(static_cast<int>(ch)) && Mix().GetChunk(static_cast<int>(ch)) == chunk) return true;
    return false;
  }

  // Passing the entry's own source id to Owned leaves just the check that the entry is current;
  // the predicate then chooses among live sounds. Music is out of reach.
  template <class Pred>
  void StopWhere(Pred pred) {
    for (std::size_t ch = 1; ch < uses_.size(); ++ch) {
      const int channel = static_cast<int>(ch);
      if (Owned(channel, uses_[ch].sourceId) && pred(uses_[ch])) Mix().HaltChannel(channel);
    }
  }

  // An idle channel, adding channels while fewer than kMaxChannels exist. With every channel busy
  // the sound is dropped: one warning per busy spell (until a channel is free again), with the
  // number of sounds dropped so far.
  int FreeChannel(const AudioClip& clip) {
    for (std::size_t ch = 1; ch < uses_.size(); ++ch)
      if (!Mix().Playing(static_cast<int>(ch))) {
        allBusy_ = false;
        return static_cast<int>(ch);
      }
    if (uses_.size() < static_cast<std::size_t>(kMaxChannels)) {
      const std::size_t first = uses_.size();
      // Doubles the count up to the limit: 32, 64, 128, 256.
      const int wanted = static_cast<int>(std::min(uses_.size() * 2, static_cast<std::size_t>(kMaxChannels)));
      // The mixer returns the count it really has. If that has not grown, the sound is dropped
      // below; otherwise the old size is the index of the first new, idle channel.
      uses_.resize(static_cast<std::size_t>(Mix().AllocateChannels(wanted)));
      if (first < uses_.size()) {
        allBusy_ = false;
        return static_cast<int>(first);
      }
    }
    ++dropped_;
    if (!allBusy_)
      Log::Warning("Audio: all " + std::to_string(uses_.size() - 1) + " channels are busy; \"" + clip.name() +
                   "\" is not played (dropped so far: " + std::to_string(dropped_) + ")");
    allBusy_ = true;
    return -1;
  }

  void Start(int channel, Mix_Chunk* chunk, int sourceId, bool fromPlay, float volume, int loops) {
    // The channel is idle: no sound starts at an old level.
    Mix().Volume(channel, MixVolume(volume * effects_));
    if (Mix().PlayChannelTimed(channel, chunk, loops, -1) < 0) {
      Log::Warning(std::string("Audio: a sound cannot be played: ") + Mix_GetError());
      return;
    }
    // Noted only after a successful start. After a failure the old entry stays, and Owned rejects
    // it because the channel is idle.
    uses_[static_cast<std::size_t>(channel)] = {sourceId, fromPlay, chunk, volume};
  }

  // The clip in the device's format, converted once per clip.
  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    if (clip.empty()) return nullptr;
    // Copies of a clip share its id and therefore one chunk.
    if (const auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
      Log::Warning("Audio: clip \"" + clip.name() + "\" cannot be converted: " + SDL_GetError());
      return nullptr;
    }
    const auto bytes = static_cast<int>(clip.data().size() * sizeof(float));
    // Bytes of one frame in the device's format: 4 for 16-bit stereo.
    const int frameBytes = channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8);
    cvt.len = bytes;
    // SDL converts in place and may need len_mult times the input size on the way. The lower bound
    // leaves room for the one frame that even the shortest clip plays.
    const auto capacity = std::max(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult),
                                   static_cast<std::size_t>(frameBytes));
    cvt.buf = static_cast<Uint8*>(SDL_calloc(1, capacity));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, clip.data().data(), static_cast<std::size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      Log::Warning("Audio: clip \"" + clip.name() + "\" cannot be converted: " + SDL_GetError());
      SDL_free(cvt.buf);
      return nullptr;
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the buffer with SDL_free
    chunk->abuf = cvt.buf;
    // Whole sample frames only; a clip shorter than one frame (after resampling) plays one
    // silent frame.
    const int converted = cvt.needed ? cvt.len_cvt : bytes;
    // With 4-byte frames, 4410 converted bytes are cut to 4408, and 3 bytes are raised to 4.
    chunk->alen = static_cast<Uint32>(std::max(frameBytes, converted - converted % frameBytes));
    // Full level here, so loudness is set by the channel and master volumes alone.
    chunk->volume = MIX_MAX_VOLUME;
    chunks_.emplace(clip.id(), Cached{chunk, clip.lifetime()});
    return chunk;
  }

  int frequency_ = AudioClip::kDefaultFrequency;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  float master_ = 1;
  float music_ = 1;
  float effects_ = 1;
  float musicLevel_ = 1;  // the music's own volume
  std::vector<Use> uses_;
  bool allBusy_ = false;  // the last sound found no channel
  long long dropped_ = 0;
  std::unordered_map<std::uint64_t, Cached> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer()) return std::make_unique<SdlAudioDevice>();

  // No sound card: SDL picked a real driver that cannot open. The dummy driver always can.
  Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); using the dummy driver");
  // Shuts the subsystem down so that the next init chooses its driver again, this time under the
  // hint.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // also over the environment
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer()) return std::make_unique<SdlAudioDevice>();

  Log::Warning(std::string("Audio: no sound device can be opened (") + SDL_GetError() + "); sounds are not played");
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return std::make_unique<HeadlessAudioDevice>();
}

}  // namespace engine
