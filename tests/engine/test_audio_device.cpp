// Audio devices: the headless record and the SDL2_mixer device on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/audio/headless_audio.h"
#include "engine/audio/sdl_audio.h"
#include "engine/audio/synth.h"
#include "engine/log.h"

using engine::AudioClip;
using engine::AudioPlayKind;
using engine::HeadlessAudioDevice;

namespace {

// These clips are silent, as the headless tests need only a name and a length. The cast drops a
// fraction of a sample, which is why lengths are compared with a small tolerance.
AudioClip Tone(const char* name, float seconds) { return AudioClip::Silent(name, static_cast<int>(seconds * 44100)); }

TEST(HeadlessAudio, RecordsEveryOneShotOfTheSameFrame) {
  HeadlessAudioDevice device;
  // The frame and time given here are stamped on every play recorded until the next BeginFrame.
  device.BeginFrame(12, 0.2);
  const AudioClip soft = Tone("landSoft", 0.3f), hard = Tone("landHard", 0.3f);
  device.PlayOneShot(hard, 5, 0.25f);
  device.PlayOneShot(soft, 5, 0.75f);
  device.PlayOneShot(soft, 6, 1.0f);  // the same clip again, another source
  ASSERT_EQ(device.plays().size(), 3u);
  const auto& p = device.plays();
  EXPECT_EQ(p[0].clip, "landHard");
  EXPECT_EQ(p[1].clip, "landSoft");
  EXPECT_EQ(p[0].kind, AudioPlayKind::OneShot);
  EXPECT_EQ(p[0].sourceId, 5);
  EXPECT_EQ(p[1].sourceId, 5);
  EXPECT_EQ(p[2].sourceId, 6);
  EXPECT_FLOAT_EQ(p[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(p[1].volume, 0.75f);
  for (const auto& r : p) {
    EXPECT_EQ(r.frame, 12);
    EXPECT_DOUBLE_EQ(r.time, 0.2);
    EXPECT_NEAR(r.length, 0.3f, 1e-4f);
  }
  // Counts by clip name across sources: one play from source 5 and one from source 6.
  EXPECT_EQ(device.PlaysOf("landSoft").size(), 2u);

  device.PlayOneShot(AudioClip(), 5, 1.0f);  // nothing to play, nothing recorded
  EXPECT_EQ(device.plays().size(), 3u);
}

// Nothing really sounds on this device, so the test moves time by hand through BeginFrame. A sound
// counts as playing until its start plus its length, unless it loops or is stopped.
TEST(HeadlessAudio, PlayingFollowsTheClipLengthAndStop) {
  HeadlessAudioDevice device;
  device.BeginFrame(0, 0.0);
  device.PlayOneShot(Tone("short", 0.5f), 1, 1);
  device.Play(Tone("loop", 0.1f), 2, 0.6f, true);
  EXPECT_TRUE(device.IsPlaying(1));
  EXPECT_TRUE(device.IsPlaying(2));
  EXPECT_FALSE(device.IsPlaying(3));
  device.BeginFrame(29, 29 / 60.0);
  EXPECT_TRUE(device.IsPlaying(1));
  // The end is exclusive: a 0.5 s sound started at 0 still plays at 29/60 = 0.483 s but no longer
  // at exactly 0.5 s.
  device.BeginFrame(30, 0.5);
  EXPECT_FALSE(device.IsPlaying(1));
  EXPECT_TRUE(device.IsPlaying(2));  // looping
  device.SetVolume(2, 0.3f);
  EXPECT_FLOAT_EQ(device.PlayVolume(2), 0.3f);
  device.Stop(2);
  EXPECT_FALSE(device.IsPlaying(2));
}

TEST(HeadlessAudio, PlayReplacesTheSourcesSoundButNotItsOneShots) {
  HeadlessAudioDevice device;
  device.PlayOneShot(Tone("shot", 1), 4, 1);
  device.Play(Tone("first", 0.2f), 4, 1, false);
  device.Play(Tone("second", 0.2f), 4, 1, false);
  // At 0.25 s both 0.2 s sounds would be over, so source 4 can only be playing because of its 1 s
  // one-shot.
  device.BeginFrame(15, 0.25);
  EXPECT_TRUE(device.IsPlaying(4));  // the one-shot still sounds
  device.BeginFrame(60, 1.0);
  EXPECT_FALSE(device.IsPlaying(4));
  // The record keeps all three plays, including the one that was replaced.
  ASSERT_EQ(device.plays().size(), 3u);
  EXPECT_EQ(device.plays()[2].kind, AudioPlayKind::Source);
}

TEST(HeadlessAudio, MusicAndMasterVolume) {
  HeadlessAudioDevice device;
  EXPECT_FALSE(device.IsMusicPlaying());
  device.PlayMusic(Tone("theme", 2), true, 0.5f);
  // Ten seconds is well past the 2 s theme, so only looping can keep the music playing.
  device.BeginFrame(600, 10.0);
  EXPECT_TRUE(device.IsMusicPlaying());
  EXPECT_EQ(device.plays().back().kind, AudioPlayKind::Music);
  EXPECT_TRUE(device.plays().back().loop);
  device.StopMusic();
  EXPECT_FALSE(device.IsMusicPlaying());
  // Volumes above 1 are clamped to 1.
  device.SetMasterVolume(2);
  EXPECT_FLOAT_EQ(device.masterVolume(), 1.0f);
}

TEST(AudioAccessor, HeadlessByDefaultAndReplaceable) {
  // The device is shared by the whole process. Passing null installs a new headless one, so plays
  // left by other tests do not count here.
  engine::Audio::SetDevice(nullptr);
  ASSERT_NE(engine::Audio::Headless(), nullptr);
  EXPECT_EQ(engine::Audio::Device().backendName(), "headless");
  engine::Audio::Device().PlayOneShot(Tone("a", 0.1f), 1, 1);
  EXPECT_EQ(engine::Audio::Headless()->plays().size(), 1u);
  engine::Audio::SetDevice(nullptr);  // a fresh record
  EXPECT_TRUE(engine::Audio::Headless()->plays().empty());

  std::set<int> ids;
  for (int i = 0; i < 5; ++i) ids.insert(engine::Audio::NewSourceId());
  EXPECT_EQ(ids.size(), 5u);
  // The set is ordered, so its first element is the smallest id: all of them are above 0.
  EXPECT_GT(*ids.begin(), 0);
}

TEST(SdlAudio, PlaysStopsAndMixesOnTheDummyDriver) {
  // SDL reads this variable when audio is opened, so it must be set before the device is created.
  // The dummy driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Declared ahead of the device so that messages from opening it are captured too; the last check
  // wants none at all.
  engine::LogCapture log;
  auto device = engine::CreateSdlAudioDevice();
  ASSERT_EQ(device->backendName(), "sdl");
  const AudioClip tone = engine::SynthesizeClipFromText(R"({"wave":"sine","pitch":440,"duration":2})", "tone");
  const AudioClip null = AudioClip::Silent("Null", 1, 1, 88200);  // converted from another rate
  device->BeginFrame(0, 0);
  device->Play(tone, 7, 0.5f, true);
  // SDL_mixer starts with 8 channels, so 40 overlapping sounds work only if the device allocates
  // more.
  for (int i = 0; i < 40; ++i) device->PlayOneShot(tone, 8, 0.2f);  // more than the first channels
  device->PlayOneShot(null, 9, 1);
  device->PlayMusic(tone, true, 0.3f);
  EXPECT_TRUE(device->IsPlaying(7));
  EXPECT_TRUE(device->IsPlaying(8));
  EXPECT_TRUE(device->IsMusicPlaying());
  device->SetVolume(7, 0.1f);
  device->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(device->masterVolume(), 0.5f);
  device->Stop(7);
  // Stopping is per source: 7 falls silent while 8 plays on, and stopping 8 then ends all of its
  // one-shots.
  EXPECT_FALSE(device->IsPlaying(7));
  EXPECT_TRUE(device->IsPlaying(8));
  device->Stop(8);
  EXPECT_FALSE(device->IsPlaying(8));
  device->StopMusic();
  EXPECT_FALSE(device->IsMusicPlaying());
  device->PlayOneShot(AudioClip(), 10, 1);
  EXPECT_FALSE(device->IsPlaying(10));
  device->BeginFrame(1, 1 / 60.0);
  // The streamed text is evaluated only when the check fails, and then there is at least one line
  // for front() to return.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// Overlapping one-shots get channels of their own up to the device's limit; beyond it a sound is
// dropped with a warning (one per busy spell), and a freed channel plays again.
TEST(SdlAudio, OneShotsBeyondEveryChannelAreDroppedWithAWarning) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::LogCapture log;
  auto device = engine::CreateSdlAudioDevice();
  ASSERT_EQ(device->backendName(), "sdl");
  // At 3 s each sound holds its channel while the loops below run.
  const AudioClip tone = engine::SynthesizeClipFromText(R"({"wave":"square","pitch":220,"duration":3})", "buzz");
  device->BeginFrame(0, 0);
  for (int i = 0; i < 250; ++i) device->PlayOneShot(tone, 1, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  for (int i = 0; i < 50; ++i) device->PlayOneShot(tone, 2, 1);
  // Source 2 plays although 250 sounds came before it, and yet some of its 50 are dropped. The
  // limit therefore lies between 251 and 299, and the several drops share one warning.
  EXPECT_TRUE(device->IsPlaying(2));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("\"buzz\" is not played")) << (log.lines().empty() ? "" : log.lines().back().text);

  device->Stop(2);  // frees channels
  EXPECT_FALSE(device->IsPlaying(2));
  // A sound that gets a channel ends the busy spell. At most 49 channels were freed, so 61 more
  // sounds run out again and bring the second warning.
  device->PlayOneShot(tone, 3, 1);
  EXPECT_TRUE(device->IsPlaying(3));
  for (int i = 0; i < 60; ++i) device->PlayOneShot(tone, 3, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  device->Stop(1);
  device->Stop(3);
}

TEST(SdlAudio, FallsBackToTheDummyDriverWhenTheFirstCannotOpen) {
  // SDL knows no driver of this name, so the first attempt to open fails. The fallback is logged,
  // but not as a warning.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  auto device = engine::CreateSdlAudioDevice();
  EXPECT_EQ(device->backendName(), "sdl");
  EXPECT_TRUE(log.Contains("using the dummy driver"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
