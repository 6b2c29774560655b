// The figure's sound set: loading from recipes, the identifier-to-clip table and
// playing on the figure's own source.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio.h"
#include "engine/log.h"
#include "game/core/asset_loading.h"
#include "game/player/player_sound.h"
#include "game/player/player_sounds.h"
#include "player_test_world.h"

using namespace player_test;
using Id = game::QuoltPlayerData::PlayerSoundsEnum;

// A bad entry costs only itself: the valid clip and list around it still load, and the broken ones
// end up empty.
TEST(PlayerSounds, ReadsInlineRecipesAndListsAndReportsBadEntries) {
  engine::LogCapture log;
  const char* text = R"({
    "jumpSound": {"voices": [{"wave": "sine", "duration": 0.05, "pitch": 440}]},
    "steps": [{"voices": [{"wave": "noise", "duration": 0.03, "pitch": 800}]},
              {"voices": [{"wave": "noise", "duration": 0.04, "pitch": 700}]}],
    "popSound": 12,
    "deads": "not a list"
  })";
  auto set = game::PlayerSoundsFromJson(text, "Test");
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->jumpSound.empty());
  EXPECT_EQ(set->steps.size(), 2u);
  EXPECT_TRUE(set->popSound.empty());
  EXPECT_TRUE(set->deads.empty());
  EXPECT_TRUE(set->alertSound.empty());  // absent: silently empty
  // One for the number given as popSound and one for the string given as deads; the absent
  // alertSound adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

// Both failures still return a set, so the result is never null here. Text that cannot be parsed
// is logged as an error, a set that is not found as a warning.
TEST(PlayerSounds, MalformedOrMissingSetGivesAnEmptySetAndOneLine) {
  engine::LogCapture log;
  auto bad = game::PlayerSoundsFromJson("{ nope", "Broken");
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(bad->jumpSound.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  auto missing = game::LoadPlayerSounds("PlayerSounds_DoesNotExist");
  ASSERT_NE(missing, nullptr);
  // The capture covers both loads, so this also shows that the malformed text raised no warning
  // besides its error.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(PlayerSounds, ShippedQuoltSetHasEveryClip) {
  auto set = game::LoadPlayerSounds("PlayerSounds_Quolt");
  ASSERT_NE(set, nullptr);
  for (const engine::AudioClip* clip : {&set->alertSound, &set->jumpSound, &set->landHardSound, &set->landSoftSound,
                                        &set->growSound, &set->shrinkSound, &set->popSound})
    EXPECT_FALSE(clip->empty());
  EXPECT_FALSE(set->steps.empty());
  EXPECT_FALSE(set->deads.empty());
}

// Sharing lasts only as long as somebody holds the set: loads meanwhile return the same object,
// and a load after the last release builds it anew.
TEST(PlayerSounds, FiguresOfOneSetShareItsSoundsWhileAnyIsAlive) {
  auto first = game::LoadPlayerSounds("PlayerSounds_Quolt");
  auto second = game::LoadPlayerSounds("PlayerSounds_Quolt");
  EXPECT_EQ(first, second) << "one copy of the set while it is held";
  EXPECT_EQ(first->jumpSound.id(), second->jumpSound.id());
  // Watches the set without keeping it alive.
  std::weak_ptr<const game::PlayerSounds> gone = first;
  // A copy of the samples, because the set that owns them is about to be freed.
  const std::vector<float> jump = first->jumpSound.data();
  first.reset();
  second.reset();
  EXPECT_TRUE(gone.expired()) << "the set is not kept once no figure holds it";
  auto again = game::LoadPlayerSounds("PlayerSounds_Quolt");
  EXPECT_EQ(again->jumpSound.data(), jump) << "made again, sample for sample";

  // A set whose text changed is made from the new text.
  game::AssetOverrides::SetText("PlayerSounds_Quolt",
                                R"({"jumpSound": {"voices": [{"wave": "sine", "duration": 0.01, "pitch": 440}]}})");
  // The earlier set is still held in again, so getting a different object shows that a live copy
  // is not reused once the text differs.
  auto changed = game::LoadPlayerSounds("PlayerSounds_Quolt");
  // The override is static state and would reach later loads; the set already made from it stays
  // usable.
  game::AssetOverrides::Clear();
  EXPECT_NE(changed, again);
  // The replacement text has no steps while the shipped set does, so an empty list proves which
  // text was read.
  EXPECT_TRUE(changed->steps.empty());
}

TEST(PlayerSound, IdentifiersPlayTheirClipsOnTheFigureSource) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  engine::HeadlessAudioDevice* audio = engine::Audio::Headless();
  ASSERT_NE(audio, nullptr);
  struct Case {
    Id id;
    const char* clip;  // name prefix
  };
  const Case cases[] = {{Id::jump, "jump"},   {Id::landSoft, "landSoft"}, {Id::landHard, "landHard"},
                        {Id::grow, "grow"},   {Id::shrink, "shrink"},     {Id::step, "step"},
                        {Id::Alert, "alert"}, {Id::dead, "dead"},         {Id::pop, "pop"}};
  for (const Case& c : cases) {
    // Forgets earlier plays, so exactly one entry must come from the call below.
    audio->ClearPlays();
    figure->Component_Sound()->PlayPlayerSoundByID(c.id, 0.5f);
    ASSERT_EQ(audio->plays().size(), 1u) << c.clip;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // any clip whose name begins with "step" passes for the step identifier.
    EXPECT_EQ(audio->plays()[0].clip.rfind(c.clip, 0), 0u) << audio->plays()[0].clip;
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 0.5f);
    EXPECT_EQ(audio->plays()[0].sourceId, figure->Component_AudioSource()->sourceId());
  }
  // Outside 0..8: the silent placeholder, no error.
  engine::LogCapture log;
  audio->ClearPlays();
  // 42 names no enumerator; the call still produces one play, of the clip called "Null", instead
  // of being dropped.
  figure->Component_Sound()->PlayPlayerSoundByID(static_cast<Id>(42));
  ASSERT_EQ(audio->plays().size(), 1u);
  EXPECT_EQ(audio->plays()[0].clip, "Null");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The two death sounds start together on the one source.
  audio->ClearPlays();
  // One call must record both plays before any frame runs. Their order matters to the checks: the
  // pop is the second entry, at half volume.
  figure->DestroyQuoltPlayerLife();
  ASSERT_EQ(audio->plays().size(), 2u);
  EXPECT_EQ(audio->plays()[1].clip, "pop");
  EXPECT_FLOAT_EQ(audio->plays()[1].volume, 0.5f);
}
