// A level whose puzzle needs a size change (or, later, a second figure) really needs it:
// its shipped track, which completes it, is played again with every press and release of
// that control taken out, and it must then not reach the goal. So the need stays real when
// a level is edited: a short cut that makes the control unnecessary fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/scene/game_object.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"

namespace {

namespace fs = std::filesystem;

class GoalWatch : public engine::RuntimeSystem {
 public:
  explicit GoalWatch(bool& completed) : completed_(completed) {}
  void OnDraw() override {
    if (!game::QuoltLevel::instance()) return;
    if (!goal_)
      if (engine::GameObject* go = engine::GameObject::Find("FinalObject"))
        goal_ = go->GetComponent<game::FinalObject>();
    if (goal_ && goal_->iscompleted) completed_ = true;
  }

 private:
  bool& completed_;
  engine::Handle<game::FinalObject> goal_;  // kept: the goal goes inactive when reached
};

struct Cut {
  std::string track;  // the track with the controls taken out
  int removed = 0;    // events taken out
  int lastFrame = 0;  // of the whole track
};

// The level's shipped track without the events on the given controls ("<Keyboard>/z") from
// frame `from` on (and before frame `to`).
Cut TrackWithout(int level, const std::set<std::string>& controls, int from, int to = std::numeric_limits<int>::max()) {
  std::ifstream in(fs::path(QUOLT_CONTENT_DIR) / "levels" / "replays" /
                   ("Level_" + std::to_string(level) + "_track.replay"));
  Cut cut;
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int frame = 0;
    std::string verb, control;
    if (!line.empty() && line[0] != '#' && words >> frame >> verb >> control) {
      cut.lastFrame = std::max(cut.lastFrame, frame);
      if (controls.count(control) && frame >= from && frame < to) {
        ++cut.removed;
        continue;
      }
    }
    out << line << "\n";
  }
  cut.track = out.str();
  return cut;
}

bool Completes(int level, const std::string& trackFile, int frames) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  engine::RunOptions options;
  options.headless = true;
  options.frames = frames;
  options.scene = "Level_" + std::to_string(level);
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-needs-data";
  options.replay = trackFile;
  bool completed = false;
  engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    game::GameManager::FixPersistenceData(12);
    ctx.runtime.AddSystem<GoalWatch>(completed);
  });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
  return completed;
}

struct Need {
  int level;
  std::set<std::string> controls;
  int from;  // only the presses from this frame on are taken out
  const char* why;
  int to = std::numeric_limits<int>::max();  // and before this frame
};

}  // namespace

TEST(LevelNeeds, TracksWithoutTheNeededControlMissTheGoal) {
  const Need needs[] = {
      {3, {"<Keyboard>/x"}, 0, "a Normal figure cannot enter the crawl holes"},
      {3, {"<Keyboard>/z"}, 0, "a small figure cannot hop the step after the first hole"},
      {3, {"<Keyboard>/z"}, 1500, "a small figure cannot hop the step behind the third hill"},
      {3, {"<Keyboard>/x"}, 1590, "a Normal figure cannot enter the fourth hill's crawl hole"},
      {3, {"<Keyboard>/z"}, 1890, "a small figure cannot climb the step past the fourth hill's strip"},
      {4, {"<Keyboard>/z"}, 0, "a Normal jump does not climb the first tall step"},
      {4, {"<Keyboard>/z"}, 300, "a Huge jump does not climb the second tall step"},
      {4, {"<Keyboard>/z"}, 2160, "a Normal jump does not climb the step past the strip", 2200},
      {4, {"<Keyboard>/z"}, 2360, "a Huge jump does not climb the three-tile step after it", 2400},
      {4, {"<Keyboard>/x"}, 2470, "an Enormous figure cannot pass the crawl hole on that step"},
      {4, {"<Keyboard>/z"}, 2800, "the star hangs too high for a small figure's jump"},
      {4, {"<Keyboard>/x"}, 0, "an Enormous figure cannot pass the crawl hole on the plateau"},
      {5, {"<Keyboard>/z"}, 0, "the red switch's ledge is out of a Normal jump's reach"},
      {5, {"<Keyboard>/z"}, 1600, "the last switch's pillar is out of a Huge jump's reach"},
      {5, {"<Keyboard>/x"}, 0, "a grown figure does not fit the one-cube gates"},
      {5, {"<Keyboard>/z"}, 2040, "the blue switch's ledge over the room's bridge is out of a Normal jump's reach"},
      {5, {"<Keyboard>/x"}, 2270, "a Huge figure does not fit the room's one-cube blue gate"},
      {6, {"<Keyboard>/c"}, 0, "only Pudding, in the booth, can open Quolt's red gates"},
      {6, {"<Keyboard>/c"}, 1690, "the last red gate opens only when Pudding steps on the switch again"},
      {6, {"<Keyboard>/z"}, 0, "the blue switch's ledge is out of a Normal jump's reach"},
      {7, {"<Keyboard>/x"}, 0, "a Normal figure does not pass under the low run's boxes"},
      {7, {"<Keyboard>/a"}, 0, "walked under without being baited first, the quick boxes land on the figure"},
      {7, {"<Keyboard>/z"}, 2700, "the star's terrace is out of a Normal jump's reach"},
      {8, {"<Keyboard>/z"}, 0, "the cliff top is out of a Normal jump's reach from the lift"},
      {9, {"<Keyboard>/c"}, 0, "only Pudding, on the gatehouse roof, can hold the crate up out of the tunnel"},
      // Pudding's whole part taken out, Quolt's walk kept: the crate still shuts the tunnel.
      {9, {"<Keyboard>/c", "<Keyboard>/d"}, 1970, "the crate left down shuts the tunnel to the star", 2137},
      {10, {"<Keyboard>/c"}, 0, "only Pudding, thrown up by the ledge's spring, reaches the switch of the star's gate"},
      // Pudding's whole part taken out, Quolt's walk and jumps kept: the red gate stays shut.
      {10,
       {"<Keyboard>/c", "<Keyboard>/d", "<Keyboard>/space"},
       1910,
       "the red gate stays shut while nobody holds its switch",
       2157},
      {11, {"<Keyboard>/z"}, 0, "a Normal jump does not clear the big hedgehog"},
      {11, {"<Keyboard>/x"}, 0, "only a small figure passes under the hedgehog in the crawl hole's slot"},
      {12, {"<Keyboard>/c"}, 0, "only Pudding, in the booth, can open the red gate"},
      {12, {"<Keyboard>/c"}, 2000, "only Stilts, in the other booth, can open the blue gate"},
  };
  fs::create_directories(QUOLT_TEST_OUTPUT_DIR);
  for (const Need& need : needs) {
    std::string name = "Level_" + std::to_string(need.level) + " without";
    for (const std::string& c : need.controls) name += " " + c;
    name += " from frame " + std::to_string(need.from);
    if (need.to != std::numeric_limits<int>::max()) name += " to " + std::to_string(need.to);
    SCOPED_TRACE(name);
    const Cut cut = TrackWithout(need.level, need.controls, need.from, need.to);
    ASSERT_GT(cut.removed, 0) << "the track never presses that control";
    const std::string file =
        std::string(QUOLT_TEST_OUTPUT_DIR) + "/needs_Level_" + std::to_string(need.level) + ".replay";
    std::ofstream(file) << cut.track;
    EXPECT_FALSE(Completes(need.level, file, cut.lastFrame + 60)) << need.why;
  }
}
