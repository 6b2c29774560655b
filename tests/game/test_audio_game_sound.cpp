// The sound service and the shipped sound sets, heard through the headless audio device.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_frame_system.h"
#include "engine/audio/headless_audio.h"
#include "game/audio/game_sound.h"
#include "game/core/game_elements.h"
#include "game_core_fixture.h"

using engine::AudioPlayKind;
using engine::LogCapture;
using engine::LogLevel;
using game::ClipRef;
using game::GameElements;
using game::GameSound;

namespace {

// Plays the game's clips through GameSound and reads back what reached a headless audio device,
// which records each play with its kind, source, volume and frame. The fixture puts a new device
// in place before each test and adds the audio frame system to the runtime. Clips come from the
// two sets handed out by GameElements; some tests hide or replace a set's text with
// AssetOverrides, which has to happen before the set is first asked for.
class GameSoundTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    engine::Audio::SetDevice(nullptr);  // a fresh headless device
    runtime().AddSystem<engine::AudioFrameSystem>();
  }
  // The base tears down first, while the device its sources played on is still in place; then the
  // device is dropped, so recorded plays do not reach the next test.
  void TearDown() override {
    GameServicesTest::TearDown();
    engine::Audio::SetDevice(nullptr);
  }
  // Valid only while the headless device is the current one, since the pointer is not checked.
  engine::HeadlessAudioDevice& device() { return *engine::Audio::Headless(); }
};

// Every clip the game plays, by set and field.
std::vector<std::pair<const char*, ClipRef>> PlayedClips() {
  // The three ui clips in the middle belong to the object set, not the interface set. The list is
  // kept by hand: a newly played field is checked only once it is added here.
  auto obj = GameElements::ObjSfx();
  auto ui = GameElements::UiSfx();
  return {{"obj_Switch", obj->obj_Switch},
          {"obj_Coin", obj->obj_Coin},
          {"obj_Final", obj->obj_Final},
          {"obj_Checkpoint", obj->obj_Checkpoint},
          {"objThwomp_Alert", obj->objThwomp_Alert},
          {"objThwomp_Land", obj->objThwomp_Land},
          {"objSpring_Activate", obj->objSpring_Activate},
          {"uiButton", obj->uiButton},
          {"uiSelect", obj->uiSelect},
          {"uiError", obj->uiError},
          {"window_word", ui->window_word},
          {"changeFigure", ui->changeFigure},
          {"woodenOpen", ui->woodenOpen},
          {"woodenClose", ui->woodenClose}};
}

TEST_F(GameSoundTest, ShippedSetsGiveShortAudibleDistinctClipsWithoutComplaint) {
  // Capturing starts before the sets are asked for, so complaints made while loading them are
  // caught.
  LogCapture log;
  auto clips = PlayedClips();
  // The message after the check is evaluated only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  std::set<std::string> names;
  // Compares whole sample data, so two recipes that differ in name but sound the same are still
  // found.
  std::set<std::vector<float>> sounds;
  for (const auto& [field, clip] : clips) {
    ASSERT_NE(clip, nullptr) << field;
    EXPECT_GT(clip->length(), 0.02f) << field;
    EXPECT_LT(clip->length(), 1.0f) << field;  // effects stay short
    float peak = 0;
    for (float s : clip->data()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << field;  // audible
    EXPECT_LE(peak, 1.0f) << field;
    // No click at the end: the last millisecond is quiet.
    const auto& d = clip->data();
    // One millisecond in samples, rounded down: at 44100 Hz that is 44.
    const size_t tail = static_cast<size_t>(clip->frequency() / 1000);
    float tailPeak = 0;
    // The subtraction is unsigned and would wrap for a clip shorter than the tail; a clip above
    // the 0.02 second minimum is some twenty times longer.
    for (size_t i = d.size() - tail; i < d.size(); ++i) tailPeak = std::max(tailPeak, std::fabs(d[i]));
    EXPECT_LT(tailPeak, 0.1f) << field;
    names.insert(clip->name());
    sounds.insert(clip->data());
  }
  EXPECT_EQ(names.size(), clips.size());
  EXPECT_EQ(sounds.size(), clips.size());  // all distinct
  // Fields no code plays stay absent.
  EXPECT_EQ(GameElements::UiSfx()->trivia_star, nullptr);
}

TEST_F(GameSoundTest, TwoEffectsInOneFrameAreBothHeard) {
  auto obj = GameElements::ObjSfx();
  runtime().Frame();
  GameSound::PlayAudioclip(obj->obj_Coin);
  GameSound::PlayAudioclip(obj->obj_Coin);
  GameSound::PlayAudioclip(GameElements::UiSfx()->woodenOpen, 0.5f);
  const auto& plays = device().plays();
  // The repeated coin counts as two plays: the second neither replaces the first nor is merged
  // with it.
  ASSERT_EQ(plays.size(), 3u);
  for (const auto& p : plays) {
    EXPECT_EQ(p.kind, AudioPlayKind::OneShot);
    EXPECT_EQ(p.sourceId, GameSound::Instance()->SfxSource()->sourceId());
    EXPECT_EQ(p.frame, plays[0].frame);
  }
  EXPECT_EQ(plays[0].clip, "sfx_coin");
  EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
  EXPECT_EQ(plays[2].clip, "sfx_wood_open");
  EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);
  EXPECT_TRUE(GameSound::Instance()->SfxSource()->isPlaying());
}

TEST_F(GameSoundTest, EmptySetsAreSilentWithOnlyTheRegistryWarning) {
  game::AssetOverrides::Hide("ObjSfx");
  LogCapture log;
  // A hidden set still gives an object whose fields can be read, so callers need no check of their
  // own.
  GameSound::PlayAudioclip(GameElements::ObjSfx()->obj_Coin);
  GameSound::PlayAudioclip(GameElements::ObjSfx()->uiError, 0.3f);
  GameSound::PlayAudioclip(nullptr);
  GameSound::PlayMusicAmbient(nullptr);
  EXPECT_TRUE(device().plays().empty());
  // The set was asked for twice and null was played twice, yet a single line is logged.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "ObjSfx No existe."), 1);
}

TEST_F(GameSoundTest, SourcesAreCreatedOnFirstUseOnlyAndMusicLoops) {
  GameSound* sound = GameSound::Instance();
  ASSERT_NE(sound, nullptr);
  // Getting the service does not create a source; the first play of each sort does.
  EXPECT_FALSE(sound->HasSfxSource());
  EXPECT_FALSE(sound->HasMusicSource());
  GameSound::PlayAudioclip(GameElements::ObjSfx()->obj_Checkpoint);
  EXPECT_TRUE(sound->HasSfxSource());
  EXPECT_FALSE(sound->HasMusicSource());
  EXPECT_FALSE(sound->SfxSource()->loop);
  EXPECT_EQ(sound->gameObject().GetComponents<engine::AudioSource>().size(), 1u);

  // Any clip will do as music here. Music is recorded as a Source play, effects as OneShot.
  GameSound::PlayMusicAmbient(GameElements::ObjSfx()->obj_Final);
  ASSERT_TRUE(sound->HasMusicSource());
  EXPECT_TRUE(sound->MusicSource()->loop);
  EXPECT_NE(sound->MusicSource()->sourceId(), sound->SfxSource()->sourceId());
  const auto& last = device().plays().back();
  EXPECT_EQ(last.kind, AudioPlayKind::Source);
  EXPECT_TRUE(last.loop);
  EXPECT_EQ(last.clip, "sfx_final");
  EXPECT_EQ(sound->gameObject().GetComponents<engine::AudioSource>().size(), 2u);
}

TEST_F(GameSoundTest, EffectsKeepPlayingAcrossSceneLoads) {
  // The new scene is empty, so nothing in it could have restarted the sound; the source must have
  // survived the load.
  runtime().RegisterScene("MainScene", [] {});
  GameSound::PlayAudioclip(GameElements::ObjSfx()->obj_Final);
  ASSERT_TRUE(runtime().LoadSceneNow("MainScene"));
  runtime().Frame();
  EXPECT_TRUE(GameSound::Instance()->SfxSource()->isPlaying());
  GameSound::PlayAudioclip(GameElements::ObjSfx()->uiSelect);
  EXPECT_EQ(device().PlaysOf("sfx_ui_select").size(), 1u);
}

TEST_F(GameSoundTest, FieldNamingAMissingOrBrokenRecipeStaysAbsent) {
  // One field for each case: a recipe that does not exist, one that cannot be read, a good one, an
  // unknown field and a value that is not a name. The good one must load in spite of its
  // neighbours.
  game::AssetOverrides::SetText(
      "ObjSfx",
      R"({"obj_Coin":"sfx_nowhere","obj_Final":"sfx_broken","uiButton":"sfx_ui_button","obj_Bogus":"sfx_coin","uiError":5})");
  game::AssetOverrides::SetText("sfx_broken", "{not json");
  LogCapture log;
  auto obj = GameElements::ObjSfx();
  EXPECT_EQ(obj->obj_Coin, nullptr);
  EXPECT_EQ(obj->obj_Final, nullptr);
  EXPECT_EQ(obj->uiError, nullptr);
  EXPECT_NE(obj->uiButton, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sound recipe \"sfx_nowhere\" does not exist"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sound recipe \"sfx_broken\" makes no sound"), 1);
  EXPECT_TRUE(log.Contains("obj_Bogus"));
  EXPECT_TRUE(log.Contains("\"uiError\" must name a recipe"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "ObjSfx No existe."), 0);  // the set itself exists
}

}  // namespace
