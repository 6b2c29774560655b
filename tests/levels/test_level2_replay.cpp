// Level_2 played headless with its recorded track: the spikes-and-flags level is
// walked down with no death, its flags are claimed one after the other in the
// order they stand, every gem is collected once, the signs on the way open with
// their texts and the goal star completes the level. Played without the jump
// over the wide strip, the same track dies there and comes back at the flag
// claimed just before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/checkpoint.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/objects/wooden_sign.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"

namespace {

struct Level2Outcome {
  bool completed = false;                // the goal was reached
  int recordedStars = 0;                 // the saved record of the level
  std::vector<std::string> checkpoints;  // the checkpoint Quolt comes back to, each change in turn
  int deaths = -1;
  int coins = -1;
  bool steered = false;
  float x = 0, y = 0;  // where Quolt stands at the end
  std::set<std::string> signsOpened;
  std::set<std::string> wrongSignTexts;
};

class Level2Watch : public engine::RuntimeSystem {
 public:
  explicit Level2Watch(Level2Outcome& out) : out_(out) {}
  void OnDraw() override {
    if (game::QuoltLevel::instance()) {
      if (!goal_)
        if (engine::GameObject* g = engine::GameObject::Find("FinalObject"))
          goal_ = g->GetComponent<game::FinalObject>();
      out_.completed |= goal_ && goal_->iscompleted;
      out_.recordedStars = game::GameManager::GetLevelJsonData(1).levelStars;
    }
    game::QuoltLevel* level = game::QuoltLevel::instance();
    engine::GameObject* go = engine::GameObject::Find("Quolt");
    auto* pj = go ? go->GetComponent<game::QuoltPlayerController>() : nullptr;
    if (!pj || !level || !level->GameIsRunning()) return;
    if (auto* data = game::QuoltLevel::GetPlayerLevelData(pj); data && data->LastCheckpoint()) {
      const std::string& name = data->LastCheckpoint()->gameObject().name;
      if (out_.checkpoints.empty() || out_.checkpoints.back() != name) out_.checkpoints.push_back(name);
    }
    out_.deaths = game::QuoltLevel::TotalDeads();
    out_.coins = game::QuoltLevel::CollectedCoins();
    out_.steered = pj->Player_isActive();
    out_.x = pj->PlayerPos().x;
    out_.y = pj->PlayerPos().y;
    for (game::WoodenSign* sign : engine::GameObject::FindObjectsOfType<game::WoodenSign>()) {
      if (!sign->ActiveAnimator()) continue;
      out_.signsOpened.insert(sign->gameObject().name);
      if (sign->_textComponent->text != game::Language::GetREALLanString(sign->_langString))
        out_.wrongSignTexts.insert(sign->gameObject().name);
    }
  }

 private:
  Level2Outcome& out_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
};

const std::string kTrack = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_2_track.replay";

Level2Outcome PlayLevel2(const std::string& track, int frames) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = frames;
  options.scene = "Level_2";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level2-replay-data";
  options.replay = track;
  Level2Outcome outcome;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    game::GameManager::FixPersistenceData(12);  // the record the main menu would have made
    ctx.runtime.AddSystem<Level2Watch>(outcome);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
  return outcome;
}

}  // namespace

TEST(LevelReplays, Level2TrackClaimsEachFlagInTurnAndCollectsEveryGem) {
  const Level2Outcome outcome = PlayLevel2(kTrack, 2235);
  EXPECT_TRUE(outcome.completed) << "the track never reached the goal";
  EXPECT_GT(outcome.recordedStars, 0) << "the completed level was not recorded";
  EXPECT_EQ(outcome.checkpoints, (std::vector<std::string>{"Checkpoint_Start", "Checkpoint_1", "Checkpoint_2",
                                                           "Checkpoint_3", "Checkpoint_4"}));
  EXPECT_EQ(outcome.deaths, 0);
  EXPECT_TRUE(outcome.steered);
  EXPECT_EQ(outcome.coins, 3);
  EXPECT_EQ(outcome.signsOpened, (std::set<std::string>{"Sign_Spikes", "Sign_Checkpoint", "Sign_Goal"}));
  EXPECT_TRUE(outcome.wrongSignTexts.empty());
}

// The wide strip after the second flag takes a jump: the track with that jump's press
// and release left out walks into it, dies, and Quolt comes back at the second flag.
TEST(LevelReplays, Level2WithoutTheHardJumpDiesOnTheWideStripAndComesBackAtTheSecondFlag) {
  std::ifstream in(kTrack);
  std::ostringstream cut;
  std::string line;
  int dropped = 0;
  while (std::getline(in, line)) {
    const bool hardJump = line.rfind("862 ", 0) == 0 || line.rfind("868 ", 0) == 0;
    dropped += hardJump ? 1 : 0;
    if (!hardJump) cut << line << "\n";
  }
  ASSERT_EQ(dropped, 2) << "the track's jump over the wide strip moved: update this test";
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  const std::string track = std::string(QUOLT_TEST_OUTPUT_DIR) + "/Level_2_without_hard_jump.replay";
  std::ofstream(track) << cut.str();

  // 3 s of death after the walk into the strip (about frame 875), then back at the flag.
  const Level2Outcome outcome = PlayLevel2(track, 1075);
  EXPECT_FALSE(outcome.completed);
  EXPECT_GE(outcome.deaths, 1);
  ASSERT_FALSE(outcome.checkpoints.empty());
  EXPECT_EQ(outcome.checkpoints.back(), "Checkpoint_2");
  EXPECT_NEAR(outcome.x, 26.4f, 1.2f);  // at the second flag, not at the strip (x 28.6)
}
