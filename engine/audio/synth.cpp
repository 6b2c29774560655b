/*
 * Turns JSON sound recipes into mono clips in two stages: parsing fills a recipe of validated,
 * clamped voices, then synthesis adds those voices sample by sample into one float buffer. Parsing
 * reports problems through the log and drops the offending voice, so a bad recipe still yields a
 * clip, possibly an empty one. Synthesis does no range checks on the voices and relies on the
 * limits the parser set. Random state lives in locals seeded from the voice, so no state is shared
 * between calls and equal recipes give equal samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr float kMaxDuration = 30.0f;
constexpr float kMaxPitch = 20000.0f;
constexpr double kTwoPi = 6.283185307179586;

// Advances the state in place. A state of 0 would stay 0 forever, so Synthesize replaces a zero
// seed before the first call.
std::uint32_t NextRandom(std::uint32_t& state) {  // xorshift32
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Keeps the top 24 bits, which a float holds exactly, and maps them to -1 up to but not including
// 1.
float RandomSigned(std::uint32_t& state) {
  return static_cast<float>(NextRandom(state) >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

// Reads the fields of one JSON object. A failed read only clears `ok`, so several bad fields are
// each logged before the caller drops the voice. `node` is a reference and must outlive the
// reader.
struct VoiceReader {
  const json& node;
  std::string where;
  bool ok = true;

  // Reads an optional number field into `out`; a present non-number fails the voice.
  void Number(const char* key, float& out) {
    const auto it = node.find(key);
    if (it == node.end()) return;
    if (!it->is_number()) {
      Log::Error(where + ": \"" + key + "\" is not a number; voice skipped");
      ok = false;
      return;
    }
    out = it->get<float>();
  }
  // Clamps `value` into [lo, hi], warning when it was outside.
  void Clamp(const char* key, float& value, float lo, float hi) {
    if (value >= lo && value <= hi) return;
    const float clamped = std::clamp(value, lo, hi);
    Log::Warning(where + ": \"" + key + "\" " + std::to_string(value) + " is out of range; " + std::to_string(clamped) +
                 " used");
    value = clamped;
  }
};

// Fills `voice`, which arrives holding the defaults that missing optional fields keep. On false it
// may be partly filled and must be discarded.
bool ParseVoice(const json& node, const std::string& where, std::size_t index, SynthVoice& voice) {
  if (!node.is_object()) {
    Log::Error(where + ": not an object; voice skipped");
    return false;
  }
  VoiceReader r{node, where};

  const auto wave = node.find("wave");
  if (wave == node.end() || !wave->is_string()) {
    Log::Error(where + ": \"wave\" is missing; voice skipped");
    return false;
  }
  const std::string w = wave->get<std::string>();
  if (w == "sine")
    voice.waveform = Waveform::Sine;
  else if (w == "square")
    voice.waveform = Waveform::Square;
  else if (w == "triangle")
    voice.waveform = Waveform::Triangle;
  else if (w == "saw")
    voice.waveform = Waveform::Saw;
  else if (w == "noise")
    voice.waveform = Waveform::Noise;
  else {
    Log::Error(where + ": unknown wave \"" + w + "\"; voice skipped");
    return false;
  }

  if (!node.contains("duration")) {
    Log::Error(where + ": \"duration\" is missing; voice skipped");
    return false;
  }
  r.Number("duration", voice.duration);
  // Checked before clamping, because the clamp's lower bound of 0 would let a zero duration
  // through, and both Synthesize and the envelope need a positive one.
  if (r.ok && !(voice.duration > 0)) {
    Log::Error(where + ": \"duration\" must be above 0; voice skipped");
    return false;
  }
  if (r.ok) r.Clamp("duration", voice.duration, 0.0f, kMaxDuration);

  // Pitch: a number, [start, end], or startPitch / endPitch.
  bool hasPitch = false;
  // "pitch" wins over "startPitch" and "endPitch" when both forms are present. "endPitch" alone
  // does not count as a pitch.
  if (const auto pitch = node.find("pitch"); pitch != node.end()) {
    hasPitch = true;
    if (pitch->is_number()) {
      voice.startPitch = voice.endPitch = pitch->get<float>();
    } else if (pitch->is_array() && pitch->size() == 2 && (*pitch)[0].is_number() && (*pitch)[1].is_number()) {
      voice.startPitch = (*pitch)[0].get<float>();
      voice.endPitch = (*pitch)[1].get<float>();
    } else {
      Log::Error(where + ": \"pitch\" is neither a number nor [start, end]; voice skipped");
      return false;
    }
  } else if (node.contains("startPitch")) {
    hasPitch = true;
    r.Number("startPitch", voice.startPitch);
    // Without "endPitch" the tone stays level instead of sweeping to the default of 440.
    voice.endPitch = voice.startPitch;
    r.Number("endPitch", voice.endPitch);
  }
  if (!hasPitch) {
    if (voice.waveform != Waveform::Noise) {
      Log::Error(where + ": \"pitch\" is missing; voice skipped");
      return false;
    }
    // Replaces the default 440 with 0, which Synthesize takes as white noise.
    voice.startPitch = voice.endPitch = 0;
  }

  if (const auto sweep = node.find("sweep"); sweep != node.end()) {
    if (*sweep == "linear")
      voice.sweep = PitchSweep::Linear;
    else if (*sweep == "exponential")
      voice.sweep = PitchSweep::Exponential;
    else {
      Log::Error(where + ": \"sweep\" is neither \"linear\" nor \"exponential\"; voice skipped");
      return false;
    }
  }

  r.Number("delay", voice.delay);
  r.Number("attack", voice.attack);
  r.Number("decay", voice.decay);
  r.Number("sustain", voice.sustain);
  r.Number("release", voice.release);
  r.Number("volume", voice.volume);
  r.Number("duty", voice.duty);
  // Each voice position gets its own seed, so two noise voices in one recipe do not produce the
  // same sequence.
  voice.seed = static_cast<std::uint32_t>(index + 1);
  if (const auto seed = node.find("seed"); seed != node.end()) {
    if (!seed->is_number_integer()) {
      Log::Error(where + ": \"seed\" is not a whole number; voice skipped");
      return false;
    }
    // Keeps the low 32 bits, so -1 becomes 4294967295.
    voice.seed = static_cast<std::uint32_t>(seed->get<std::int64_t>());
  }
  if (const auto vibrato = node.find("vibrato"); vibrato != node.end()) {
    if (!vibrato->is_object()) {
      Log::Error(where + ": \"vibrato\" is not an object; voice skipped");
      return false;
    }
    VoiceReader v{*vibrato, where + ", vibrato"};
    v.Number("rate", voice.vibratoRate);
    v.Number("depth", voice.vibratoDepth);
    // The nested reader has its own flag, which the check of `r.ok` below would not see.
    if (!v.ok) return false;
    v.Clamp("rate", voice.vibratoRate, 0.0f, 100.0f);
    v.Clamp("depth", voice.vibratoDepth, 0.0f, 24.0f);
  }
  if (!r.ok) return false;

  r.Clamp("startPitch", voice.startPitch, 0.0f, kMaxPitch);
  r.Clamp("endPitch", voice.endPitch, 0.0f, kMaxPitch);
  r.Clamp("delay", voice.delay, 0.0f, kMaxDuration);
  r.Clamp("attack", voice.attack, 0.0f, kMaxDuration);
  r.Clamp("decay", voice.decay, 0.0f, kMaxDuration);
  r.Clamp("sustain", voice.sustain, 0.0f, 1.0f);
  r.Clamp("release", voice.release, 0.0f, kMaxDuration);
  r.Clamp("volume", voice.volume, 0.0f, 4.0f);
  r.Clamp("duty", voice.duty, 0.01f, 0.99f);
  return true;
}

float Wave(Waveform waveform, double phase, float duty, float noise) {
  switch (waveform) {
    case Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
    case Waveform::Square: return phase < duty ? 1.0f : -1.0f;
    case Waveform::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Waveform::Saw: return static_cast<float>(2.0 * phase - 1.0);
    case Waveform::Noise: return noise;
  }
  return 0;
}

}  // namespace

float SynthEnvelope(const SynthVoice& voice, float t) {
  const float duration = voice.duration;
  if (t < 0 || t >= duration) return 0;
  float a = voice.attack, d = voice.decay, r = voice.release;
  const float stages = a + d + r;
  // Shrinks the stages to fit: attack 0.1 and release 0.1 in a duration of 0.1 give k = 0.5, so
  // each lasts 0.05.
  if (stages > duration) {
    const float k = duration / stages;
    a *= k;
    d *= k;
    r *= k;
  }
  // A zero attack or decay makes its condition false, so neither division sees a zero divisor.
  const auto held = [&](float time) {  // attack, decay, sustain
    if (time < a) return time / a;
    if (time < a + d) return 1.0f - (1.0f - voice.sustain) * (time - a) / d;
    return voice.sustain;
  };
  const float releaseStart = duration - r;
  if (t < releaseStart) return held(t);
  // Fades from the level reached when the release begins, which avoids a jump. With r = 0 the
  // release starts at the duration and this line is not reached.
  return held(releaseStart) * (duration - t) / r;
}

SynthRecipe ParseSynthRecipe(const json& recipe, std::string_view name) {
  SynthRecipe out;
  const std::string label = "Sound recipe \"" + std::string(name) + "\"";
  if (!recipe.is_object()) {
    Log::Error(label + ": not an object; no sound");
    return out;
  }
  // Clip volume is read only beside "voices". In the single-voice form the same key is the voice's
  // level and would otherwise be applied twice.
  if (const auto volume = recipe.find("volume"); volume != recipe.end() && recipe.contains("voices")) {
    if (volume->is_number())
      out.volume = std::clamp(volume->get<float>(), 0.0f, 4.0f);
    else
      Log::Error(label + ": \"volume\" is not a number; 1 used");
  }
  if (!recipe.contains("voices")) {
    SynthVoice voice;
    if (ParseVoice(recipe, label, 0, voice)) out.voices.push_back(voice);
    return out;
  }
  const json& voices = recipe["voices"];
  if (!voices.is_array()) {
    Log::Error(label + ": \"voices\" is not an array; no sound");
    return out;
  }
  for (std::size_t i = 0; i < voices.size(); ++i) {
    SynthVoice voice;
    // Passes the array position, not the count of accepted voices, so a rejected voice does not
    // shift the default seeds of later ones.
    if (ParseVoice(voices[i], label + ", voice " + std::to_string(i + 1), i, voice)) out.voices.push_back(voice);
  }
  return out;
}

AudioClip Synthesize(const SynthRecipe& recipe, std::string name) {
  constexpr int kRate = AudioClip::kDefaultFrequency;
  float end = 0;
  for (const auto& v : recipe.voices) end = std::max(end, v.delay + v.duration);
  const auto total = static_cast<std::size_t>(std::lround(end * kRate));
  std::vector<float> mix(total, 0.0f);

  for (const SynthVoice& v : recipe.voices) {
    const auto first = static_cast<std::size_t>(std::lround(v.delay * kRate));
    const auto count = static_cast<std::size_t>(std::lround(v.duration * kRate));
    double phase = 0;
    std::uint32_t rng = v.seed ? v.seed : 0x9E3779B9u;
    float noise = RandomSigned(rng);
    // The exponential ratio needs both pitches above 0; otherwise the sweep is linear. Halfway
    // from 200 to 800 Hz, exponential gives 400 and linear 500.
    const bool exponential = v.sweep == PitchSweep::Exponential && v.startPitch > 0 && v.endPitch > 0;
    // The second test guards against rounding: a delay and a duration of 10.5 samples round to 11
    // each, 22 together, while the total is 21.
    for (std::size_t n = 0; n < count && first + n < total; ++n) {
      const float t = static_cast<float>(n) / kRate;
      const float u = t / v.duration;
      double pitch = exponential ? v.startPitch * std::pow(static_cast<double>(v.endPitch) / v.startPitch, u)
                                 : v.startPitch + (v.endPitch - v.startPitch) * u;
      if (v.vibratoDepth > 0 && v.vibratoRate > 0)
        pitch *= std::exp2(v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
      // At pitch 0 the phase never wraps, so white noise draws a new value for each sample here.
      if (v.waveform == Waveform::Noise && pitch <= 0) noise = RandomSigned(rng);
      const float sample = Wave(v.waveform, phase, v.duty, noise);
      mix[first + n] += sample * SynthEnvelope(v, t) * v.volume;
      // Accumulating phase, instead of computing it from time and current pitch, keeps the wave
      // continuous while the pitch changes.
      phase += pitch / kRate;
      if (phase >= 1.0) {
        // Vibrato can raise 20000 Hz by 24 semitones to 80000 Hz, more than one cycle per sample
        // at 44100 Hz, so subtracting 1 would not be enough.
        phase -= std::floor(phase);
        if (v.waveform == Waveform::Noise) noise = RandomSigned(rng);
      }
    }
  }
  // Volume is applied before the clamp, so a sum of 1.6 at volume 0.5 becomes 0.8 unclipped.
  for (float& s : mix) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
  return AudioClip(std::move(name), std::move(mix), kRate, 1);
}

AudioClip SynthesizeClip(const json& recipe, std::string name) {
  // Parsing must finish before `name` is moved, since it reads the name through a view.
  const SynthRecipe parsed = ParseSynthRecipe(recipe, name);
  return Synthesize(parsed, std::move(name));
}

AudioClip SynthesizeClipFromText(std::string_view recipeJson, std::string name) {
  // The final false turns exceptions off; bad text yields a discarded value instead.
  const json recipe = json::parse(recipeJson.begin(), recipeJson.end(), nullptr, false);
  if (recipe.is_discarded()) {
    Log::Error("Sound recipe \"" + name + "\" is not valid JSON; no sound");
    return AudioClip(std::move(name), {});
  }
  return SynthesizeClip(recipe, std::move(name));
}

}  // namespace engine
