// Sound recipes: determinism, length, envelope, pitch, bad recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/log.h"

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
using engine::SynthesizeClipFromText;

namespace {

// Touches most recipe features at once: a pitch sweep, an envelope, delay, vibrato, and noise with
// and without pitch and seed. The exact text of the seed entry matters, because a test below
// searches for it and replaces it.
constexpr const char* kCoin = R"json({
  "volume": 0.9,
  "voices": [
    { "wave": "square", "pitch": [988, 1319], "duration": 0.12, "attack": 0.002, "decay": 0.03,
      "sustain": 0.5, "release": 0.05, "volume": 0.4, "duty": 0.25 },
    { "wave": "sine", "pitch": 660, "duration": 0.2, "delay": 0.05, "vibrato": { "rate": 7, "depth": 0.5 } },
    { "wave": "noise", "duration": 0.05, "volume": 0.2 },
    { "wave": "noise", "pitch": 2000, "duration": 0.05, "volume": 0.2, "seed": 42 }
  ]
})json";

// Counts sign changes between neighbours in [from, to), with zero taken as positive. A full cycle
// gives two. The loop starts at from + 1, so it never reads before the range, and a range of fewer
// than two samples gives 0.
int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

// Largest absolute sample in [from, to), or 0 for an empty range. The end must not exceed
// s.size(), as the index is not checked.
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

TEST(Synth, SameRecipeGivesTheSameSamples) {
  const AudioClip a = SynthesizeClipFromText(kCoin, "coin");
  const AudioClip b = SynthesizeClipFromText(kCoin, "coin");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.data(), b.data());
  // Equal samples do not make equal clips: each synthesis hands out a new id.
  EXPECT_NE(a.id(), b.id());

  std::string reseeded = kCoin;
  // The 10 is the length of the text being replaced. If the recipe no longer contained it, find
  // would return npos and replace would throw.
  reseeded.replace(reseeded.find("\"seed\": 42"), 10, "\"seed\": 43");
  EXPECT_NE(SynthesizeClipFromText(reseeded, "coin").data(), a.data());
}

TEST(Synth, ClipLastsUntilTheLastVoiceEnds) {
  struct Case {
    const char* recipe;
    int samples;
  };
  // Samples are the latest voice end times 44100. In the second case the delayed sine ends at 0.05
  // + 0.1 = 0.15 s, giving 6615, while the shorter saw ends at 0.02 s and does not matter.
  const std::vector<Case> cases = {
      {R"({"wave":"sine","pitch":440,"duration":0.1})", 4410},
      {R"({"voices":[{"wave":"sine","pitch":440,"duration":0.1,"delay":0.05},
                     {"wave":"saw","pitch":220,"duration":0.02}]})",
       6615},
      {R"({"wave":"triangle","pitch":440,"duration":1})", 44100},
  };
  for (const auto& c : cases) {
    const AudioClip clip = SynthesizeClipFromText(c.recipe, "x");
    EXPECT_EQ(clip.samples(), c.samples) << c.recipe;
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_FLOAT_EQ(clip.length(), c.samples / 44100.0f);
    EXPECT_EQ(clip.name(), "x");
    EXPECT_LE(Peak(clip.data(), 0, clip.data().size()), 1.0f);
  }
  // The delayed voice is silent before its delay.
  const AudioClip delayed =
      SynthesizeClipFromText(R"({"voices":[{"wave":"square","pitch":440,"duration":0.1,"delay":0.05}]})", "d");
  // The delay of 0.05 s is 2205 samples. All of them must be exactly 0, and the voice fills the
  // rest up to 6615.
  EXPECT_EQ(Peak(delayed.data(), 0, 2205), 0.0f);
  EXPECT_GT(Peak(delayed.data(), 2205, 6615), 0.9f);
}

TEST(Synth, EnvelopeRisesDecaysHoldsAndFadesToZero) {
  engine::SynthVoice v;
  v.duration = 1.0f;
  v.attack = 0.1f;
  v.decay = 0.2f;
  v.sustain = 0.5f;
  v.release = 0.4f;
  // With these values the attack ends at 0.1 s, the decay at 0.3 s, and the release begins at 1.0
  // - 0.4 = 0.6 s. So 0.2 s is half way down from 1 to 0.5, which is 0.75, and 0.8 s is half way
  // from 0.5 to 0, which is 0.25.
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.05f), 0.5f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.1f), 1.0f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.2f), 0.75f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.45f), 0.5f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.8f), 0.25f);
  EXPECT_NEAR(engine::SynthEnvelope(v, 0.9999f), 0.0f, 1e-3f);
  // The voice covers its start but not its end: at the duration itself, and before 0, the level is
  // exactly 0.
  EXPECT_EQ(engine::SynthEnvelope(v, 1.0f), 0.0f);
  EXPECT_EQ(engine::SynthEnvelope(v, -0.1f), 0.0f);

  // Stages longer than the voice are shortened in proportion: peak at 0.25 of 0.5 s.
  v.duration = 0.5f;
  v.sustain = 1.0f;
  v.attack = 0.5f;
  v.decay = 0.0f;
  v.release = 0.5f;
  // Attack and release ask for 1 s in a 0.5 s voice, so both are halved to 0.25 s. The peak falls
  // at 0.25 s, and 0.375 s is the middle of the release.
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(engine::SynthEnvelope(v, 0.375f), 0.5f);

  // On a square wave the envelope is the outline of the samples.
  const AudioClip clip = SynthesizeClipFromText(
      R"({"wave":"square","pitch":441,"duration":1,"attack":0.1,"decay":0.2,"sustain":0.5,"release":0.4,"volume":0.8})",
      "s");
  const auto& s = clip.data();
  // The square wave itself never passes through 0, so a first sample of 0 comes from the attack.
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_NEAR(Peak(s, 4400, 4420), 0.8f, 0.01f);    // end of attack
  // Samples 17640 to 26460 are 0.4 s to 0.6 s, inside the hold that runs from 0.3 s to 0.6 s.
  EXPECT_NEAR(Peak(s, 17640, 26460), 0.4f, 1e-4f);  // sustain: 0.5 x 0.8
  EXPECT_LT(Peak(s, s.size() - 10, s.size()), 0.01f);
}

TEST(Synth, PitchAndSweepSetTheFrequency) {
  // 441 Hz for 1 s: 882 sign changes.
  const AudioClip steady =
      SynthesizeClipFromText(R"({"wave":"sine","pitch":441,"duration":1,"attack":0,"release":0})", "a");
  // The tolerance of 2 allows for the crossings at the two ends of the clip.
  EXPECT_NEAR(ZeroCrossings(steady.data(), 0, steady.data().size()), 882, 2);

  // Sweeping 200 -> 800 Hz: the second half holds many more cycles than the first.
  for (const char* sweep : {"linear", "exponential"}) {
    const std::string recipe =
        std::string(R"({"wave":"triangle","pitch":[200,800],"duration":1,"sweep":")") + sweep + "\"}";
    const AudioClip up = SynthesizeClipFromText(recipe, "up");
    const int first = ZeroCrossings(up.data(), 0, 22050);
    const int second = ZeroCrossings(up.data(), 22050, 44100);
    // For the linear sweep the halves average 350 and 650 Hz, about 350 and 650 sign changes; the
    // exponential one doubles from half to half. Both clear the factor of 1.5 with room to spare.
    EXPECT_GT(second, first * 3 / 2) << sweep;
  }
  // Linear: on average (200 + 800) / 2 = 500 Hz, so about 1000 sign changes in the second.
  const AudioClip linear =
      SynthesizeClipFromText(R"({"wave":"sine","pitch":[200,800],"duration":1,"attack":0,"release":0})", "l");
  EXPECT_NEAR(ZeroCrossings(linear.data(), 0, 44100), 1000, 4);
}

TEST(Synth, LayeredVoicesAreMixedAndClamped) {
  const AudioClip loud = SynthesizeClipFromText(
      R"({"voices":[{"wave":"square","pitch":100,"duration":0.1,"attack":0,"release":0},
                    {"wave":"square","pitch":100,"duration":0.1,"attack":0,"release":0}]})",
      "loud");
  // Two equal squares in phase add up to 2, so a peak of exactly 1 shows the clamp at work.
  EXPECT_EQ(Peak(loud.data(), 0, loud.data().size()), 1.0f);
  const AudioClip quiet = SynthesizeClipFromText(
      R"({"volume":0.5,"voices":[{"wave":"square","pitch":100,"duration":0.1,"attack":0,"release":0,"volume":0.5}]})",
      "quiet");
  // The recipe's volume and the voice's volume multiply: 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(Peak(quiet.data(), 0, quiet.data().size()), 0.25f);
}

// A bad recipe never throws. It logs exactly one error that names the clip, and a bad voice does
// not take the good ones with it.
TEST(Synth, BadRecipesAreLoggedAndLeaveTheBadVoiceOut) {
  struct Case {
    const char* name;
    std::string recipe;
    const char* error;
    int samples;  // what the good voice (0.1 s) leaves, 0 when nothing is left
  };
  const std::string good = R"({"wave":"sine","pitch":440,"duration":0.1})";
  // The bad voice goes first, so the good one survives only if reading continues after the error.
  // Where the bad voice asks for 0.5 s, a result of 4410 samples also shows that it does not
  // lengthen the clip.
  const auto with = [&](const std::string& bad) { return R"({"voices":[)" + bad + "," + good + "]}"; };
  const std::vector<Case> cases = {
      {"not JSON", "{\"wave\": ", "is not valid JSON", 0},
      {"not an object", "[1]", "not an object", 0},
      {"unknown wave", with(R"({"wave":"organ","pitch":440,"duration":0.5})"), "unknown wave \"organ\"", 4410},
      {"no wave", with(R"({"pitch":440,"duration":0.5})"), "\"wave\" is missing", 4410},
      {"no duration", with(R"({"wave":"sine","pitch":440})"), "\"duration\" is missing", 4410},
      {"zero duration", with(R"({"wave":"sine","pitch":440,"duration":0})"), "must be above 0", 4410},
      {"no pitch", with(R"({"wave":"saw","duration":0.5})"), "\"pitch\" is missing", 4410},
      {"bad pitch", with(R"({"wave":"saw","pitch":"high","duration":0.5})"), "\"pitch\" is neither", 4410},
      {"bad number", with(R"({"wave":"saw","pitch":440,"duration":0.5,"attack":"soon"})"), "\"attack\" is not a number",
       4410},
      {"bad sweep", with(R"({"wave":"saw","pitch":440,"duration":0.5,"sweep":"wobbly"})"), "\"sweep\" is neither",
       4410},
      {"voices not an array", R"({"voices":{}})", "\"voices\" is not an array", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the errors of earlier recipes out of the count.
    LogCapture log;
    AudioClip clip;
    ASSERT_NO_THROW(clip = SynthesizeClipFromText(c.recipe, "bad"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.error)) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_TRUE(log.Contains("\"bad\""));
    EXPECT_EQ(clip.samples(), c.samples);
  }
}

TEST(Synth, OutOfRangeValuesAreClampedWithAWarning) {
  LogCapture log;
  const AudioClip clip = SynthesizeClipFromText(
      R"({"wave":"square","pitch":100,"duration":0.1,"sustain":3,"attack":0,"decay":0.01,"release":0})", "c");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("\"sustain\""));
  // Sustain 3 becomes 1. Samples 2000 to 4000 lie after the 0.01 s decay (441 samples), so they
  // show the held level.
  EXPECT_FLOAT_EQ(Peak(clip.data(), 2000, 4000), 1.0f);
}

TEST(AudioClipData, Int16RoundTripAndSilentClip) {
  const AudioClip clip = AudioClip::FromInt16("pcm", {0, 16384, -32768, 32767});
  EXPECT_EQ(clip.samples(), 4);
  // Samples are scaled by 32768: 16384 gives 0.5 and -32768 gives exactly -1. The largest value,
  // 32767, ends just under 1 and must still come back unchanged.
  EXPECT_FLOAT_EQ(clip.data()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip.data()[2], -1.0f);
  EXPECT_EQ(clip.ToInt16(), (std::vector<std::int16_t>{0, 16384, -32768, 32767}));

  const AudioClip null = AudioClip::Silent("Null", 1, 1, 88200);
  // One sample of silence is a real clip, unlike a default made AudioClip, which is empty and has
  // id 0.
  EXPECT_EQ(null.samples(), 1);
  EXPECT_EQ(null.frequency(), 88200);
  EXPECT_FALSE(null.empty());
  const AudioClip copy = null;
  // Copies keep the id, so it identifies the clip and not the object holding it.
  EXPECT_EQ(copy.id(), null.id());
  EXPECT_TRUE(AudioClip().empty());
  EXPECT_EQ(AudioClip().id(), 0u);
}

}  // namespace
