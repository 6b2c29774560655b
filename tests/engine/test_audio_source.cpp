// AudioSource on a scene object, forwarding to the headless device with its own source id.
#include <gtest/gtest.h>

#include "engine/audio/audio_frame_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio.h"
#include "engine/input/input_frame_system.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

// Clearing the device before and after each test keeps one test's recorded plays out of the next.
// device() dereferences Headless() without a check, so these tests depend on it being non-null
// after SetDevice(nullptr).
struct AudioSourceTest : ::testing::Test {
  void SetUp() override { Audio::SetDevice(nullptr); }
  void TearDown() override { Audio::SetDevice(nullptr); }
  HeadlessAudioDevice& device() { return *Audio::Headless(); }
  // The sample count is cut to a whole number: 0.2 s gives 8820 samples at 44100 Hz.
  AudioClip Clip(const char* name, float seconds) { return AudioClip::Silent(name, static_cast<int>(seconds * 44100)); }
};

TEST_F(AudioSourceTest, OneShotsOfOneFrameAreAllPlayedAtTheSourceVolume) {
  Runtime rt;
  rt.AddSystem<AudioFrameSystem>();
  GameObject* figure = GameObject::Create("figure");
  auto* source = figure->AddComponent<AudioSource>();
  auto* other = GameObject::Create("other")->AddComponent<AudioSource>();
  EXPECT_NE(source->sourceId(), other->sourceId());
  source->volume = 0.8f;
  // Three frames pass before the first sound, so the frame number 3 expected below can't be
  // mistaken for a default of zero.
  rt.RunFrames(3);
  const AudioClip soft = Clip("landSoft", 0.2f), hard = Clip("landHard", 0.2f);
  source->PlayOneShot(hard, 0.25f);
  source->PlayOneShot(soft, 0.75f);
  other->PlayOneShot(soft);
  ASSERT_EQ(device().plays().size(), 3u);
  EXPECT_EQ(device().plays()[0].sourceId, source->sourceId());
  // The recorded volume is the source volume times the one-shot's scale: 0.8 x 0.25 = 0.2, then
  // 0.8 x 0.75 = 0.6.
  EXPECT_FLOAT_EQ(device().plays()[0].volume, 0.2f);
  EXPECT_FLOAT_EQ(device().plays()[1].volume, 0.6f);
  EXPECT_EQ(device().plays()[2].sourceId, other->sourceId());
  for (const auto& p : device().plays()) EXPECT_EQ(p.frame, 3);
  EXPECT_TRUE(source->isPlaying());
  rt.RunFrames(13);  // past the 0.2 s of the clips
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(AudioClip());  // no clip: nothing
  EXPECT_EQ(device().plays().size(), 3u);
}

TEST_F(AudioSourceTest, PlayLoopsTheClipUntilStoppedDisabledOrDestroyed) {
  Runtime rt;
  rt.AddSystem<AudioFrameSystem>();
  GameObject* music = GameObject::Create("music");
  auto* source = music->AddComponent<AudioSource>();
  source->clip = Clip("theme", 0.1f);
  source->loop = true;
  source->volume = 0.5f;
  source->Play();
  // The clip lasts only 0.1 s, so a source still playing after 60 frames must be looping.
  rt.RunFrames(60);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(device().plays().back().loop);
  source->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(device().PlayVolume(source->sourceId()), 0.25f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  music->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  {
    LogCapture log;
    source->Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "Audio source on \"music\" is disabled; sound not played"), 1);
  }
  music->SetActive(true);
  source->Play();
  // The id is copied first because the source goes away with its object and must not be read after
  // the next frame.
  const int id = source->sourceId();
  GameObject::Destroy(music);
  rt.Frame();
  EXPECT_FALSE(device().IsPlaying(id));
}

TEST(InputFrameSystemTest, StartsTheInputFrameAndFeedsEventsFirst) {
  InputSystem::Reset();
  Runtime rt;
  int fed = 0;
  rt.AddSystem<InputFrameSystem>([&] {
    // The key goes down in the second frame only, so the three frames below see no press, the
    // press itself, and then a key that is merely held.
    if (++fed == 2) InputSystem::Instance().OnKey("enter", true);
  });
  rt.Frame();
  EXPECT_FALSE(InputSystem::GetButtonDown("Accept"));
  rt.Frame();
  EXPECT_TRUE(InputSystem::GetButtonDown("Accept"));
  rt.Frame();
  EXPECT_FALSE(InputSystem::GetButtonDown("Accept"));
  EXPECT_TRUE(InputSystem::GetButton("Accept"));
  InputSystem::Reset();
}

}  // namespace
