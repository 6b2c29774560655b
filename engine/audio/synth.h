#pragma once
// Sound recipes: short JSON descriptions that the synthesizer turns into clips (mono, 44100 Hz),
// so the game ships no binary sound files. The same recipe always gives the same samples.
//
// A recipe is an object with "voices" (an array of voices, mixed together) and an optional
// "volume" (whole clip, default 1); an object without "voices" is read as a single voice.
// A voice:
//   "wave"      "sine" | "square" | "triangle" | "saw" | "noise"                 (required)
//   "duration"  seconds the voice sounds, release included, > 0, at most 30       (required)
//   "pitch"     Hz, a number or [start, end] for a sweep; or "startPitch" and "endPitch".
//               Required except for noise (no pitch: white noise; a pitch: noise held per cycle)
//   "sweep"     "linear" (default) or "exponential" (even steps per octave)
//   "delay"     seconds of silence before the voice starts (default 0)
//   "attack"    seconds from 0 to full level (default 0.005)
//   "decay"     seconds from full level down to the sustain level (default 0)
//   "sustain"   level 0..1 held after the decay (default 1)
//   "release"   seconds of fading to 0 at the end of the duration (default 0.02)
//               (when attack + decay + release exceed the duration, all three are shortened
//               in proportion)
//   "volume"    level of this voice (default 1)
//   "vibrato"   { "rate": Hz, "depth": semitones } (default none)
//   "duty"      square: fraction of the cycle that is high (default 0.5)
//   "seed"      noise: seed of its random sequence (default: the voice's position, 1-based)
// The clip lasts until the last voice ends (delay + duration); the mix is clamped to -1..1.
//
// A bad voice (unknown wave, no duration, ...) is one error line naming the recipe and is left
// out; text that is not JSON gives an empty clip.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
enum class PitchSweep { Linear, Exponential };

struct SynthVoice {
  Waveform waveform = Waveform::Sine;
  float startPitch = 440;
  float endPitch = 440;
  PitchSweep sweep = PitchSweep::Linear;
  float duration = 0.1f;
  float delay = 0;
  float attack = 0.005f;
  float decay = 0;
  float sustain = 1;
  float release = 0.02f;
  float volume = 1;
  float vibratoRate = 0;
  float vibratoDepth = 0;  // semitones
  float duty = 0.5f;
  std::uint32_t seed = 1;
};

struct SynthRecipe {
  std::vector<SynthVoice> voices;
  float volume = 1;
};

// The envelope level of `voice` at `t` seconds after the voice starts (0 outside its duration).
float SynthEnvelope(const SynthVoice& voice, float t);

SynthRecipe ParseSynthRecipe(const nlohmann::json& recipe, std::string_view name);
AudioClip Synthesize(const SynthRecipe& recipe, std::string name);
AudioClip SynthesizeClip(const nlohmann::json& recipe, std::string name);
AudioClip SynthesizeClipFromText(std::string_view recipeJson, std::string name);

}  // namespace engine
