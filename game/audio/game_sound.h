#pragma once
// The sound service: effects and music on two audio sources of its own persistent object.
//
//   GameSound::PlayAudioclip(GameElements::ObjSfx()->obj_Coin);
//   GameSound::PlayAudioclip(GameElements::UiSfx()->woodenOpen, 0.5f);
//
// An absent clip (missing set, or a field left empty) is ignored without a message.
#include <string_view>

#include "engine/audio/audio_source.h"
#include "game/audio/sound_sets.h"
#include "game/core/drelm_singleton.h"

namespace game {

class GameSound : public DrelmSingleton<GameSound> {
 public:
  static constexpr std::string_view kTypeName = "GameSound";

  // Once on the effects source; clips started this way overlap and mix.
  static void PlayAudioclip(const ClipRef& clip);
  static void PlayAudioclip(const ClipRef& clip, float vol);
  // Makes `music` the music source's clip and plays it from the start, looping.
  static void PlayMusicAmbient(const ClipRef& music);

  // Created on the service's object on first use: music loops, effects do not; neither plays
  // when created.
  engine::AudioSource* MusicSource();
  engine::AudioSource* SfxSource();
  bool HasMusicSource() const { return static_cast<bool>(_musicSource); }
  bool HasSfxSource() const { return static_cast<bool>(_sfxSource); }

 private:
  engine::Handle<engine::AudioSource> _musicSource;
  engine::Handle<engine::AudioSource> _sfxSource;
};

}  // namespace game
