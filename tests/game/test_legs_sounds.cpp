// The shipped figure sound sets: each one under content/sounds/player makes every clip from
// its recipes, with several steps and deaths, short and audible.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources/resources.h"
#include "game/player/player_sounds.h"

namespace {

// Holds the player sound sets to a common standard of length and loudness. The test lists the set
// names, loads each set and passes its clips one by one to a helper, which also takes a label for
// failure messages and an upper limit in seconds. The helper's empty check stops only the helper,
// so the remaining clips of a set are still judged, and it keeps the later division by the sample
// count away from zero.
void ExpectGoodClip(const engine::AudioClip& clip, const std::string& what, float maxSeconds) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(clip.empty());
  EXPECT_LT(clip.length(), maxSeconds);
  double energy = 0;
  for (float s : clip.data()) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / clip.samples()), 0.02) << "too quiet";
}

}  // namespace

TEST(ShippedFigureSounds, EverySetMakesAllItsClips) {
  engine::Resources::SetContentRoot({});
  const std::vector<std::string> names = engine::Resources::ListNames("sounds/player");
  // Without a minimum, an empty listing would let the loop below pass with nothing checked.
  ASSERT_GE(names.size(), 3u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    const auto set = game::LoadPlayerSounds(name);
    ASSERT_TRUE(set);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ExpectGoodClip(set->alertSound, "alert", 1);
    ExpectGoodClip(set->jumpSound, "jump", 1);
    ExpectGoodClip(set->landHardSound, "landHard", 1);
    ExpectGoodClip(set->landSoftSound, "landSoft", 1);
    ExpectGoodClip(set->growSound, "grow", 1);
    ExpectGoodClip(set->shrinkSound, "shrink", 1);
    ExpectGoodClip(set->popSound, "pop", 1);
    // Steps come several times a second: short, and varied.
    ASSERT_GE(set->steps.size(), 3u);
    for (std::size_t i = 0; i < set->steps.size(); ++i) ExpectGoodClip(set->steps[i], "step", 0.15f);
    // The minimum of three steps asserted above is what makes both of these indexes valid.
    EXPECT_NE(set->steps[0].data(), set->steps[1].data());
    ASSERT_GE(set->deads.size(), 2u);
    for (std::size_t i = 0; i < set->deads.size(); ++i) ExpectGoodClip(set->deads[i], "dead", 1.5f);
  }
}
