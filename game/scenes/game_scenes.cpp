#include "game/scenes/game_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/core/game_manager.h"
#include "game/core/quolt_settings.h"
#include "game/level/checkpoint.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/menu_scenes.h"
#include "game/ui/goal_final_object.h"
#include "game/ui/main_menu.h"

namespace game {

namespace {

// "Level_" followed by a number without leading zeros.
bool IsLevelName(const std::string& name) {
  const std::string prefix = "Level_";
  // "Level_" and "Level_07" fail here, while "Level_12" goes on to the digit test.
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name[prefix.size()] == '0') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A level opened directly (not from the main menu) on a device with no record, or with no
// language chosen yet, gets the first-run set-up the main menu runs first, so its result is kept
// and its texts are found.
void FirstRunSetUpIfNeeded() {
  const Quolt::QuoltGamePersistence data = GameManager::GetPersistenceData();
  const bool recordUsable =
      data.formatVersion == Quolt::currentVersion && data.HasLevelList() && !data.StagesArray->empty();
  if (recordUsable && Language::IsSupportedLanguage(Language::GetGameLanguage())) return;
  const std::vector<QuoltLevelRef> levels = MainScene_Controller::LoadLevelReferences();
  GameManager::FixPersistenceData(static_cast<int>(levels.size()));
}

void BuildLevelScene(const std::string& name) {
  FirstRunSetUpIfNeeded();
  PhysicsLayers::Apply();
  auto path = engine::Resources::Find(name);
  const bool isMap = path && path->extension() == ".tmj";
  LevelLoadResult result = LoadLevelFile(isMap ? path->string() : LevelFilePath(name));
  if (!result.ok) engine::Log::Error(name + ": the level could not be built");
}

// What a headless run of a level reports: whether the goal was reached (and at which frame),
// the deaths, the coins, the level clock, where the steered figure stands and the checkpoint it
// comes back to, as of the last drawn frame of a level. "completed" stays once the goal is reached, also after the
// level has handed over to the menu.
class LevelRunResults : public engine::RuntimeSystem {
 public:
  void OnDraw() override {
    engine::RunContext* run = engine::CurrentRun();
    QuoltLevel* level = QuoltLevel::instance();
    if (!run || !level) return;
    ++frame_;
    auto& r = run->report.results;
    // Each entry is written when what it shows changed (the report is only read at the end).
    levelOut_.Put(r, "level", level->_levelInt);
    deathsOut_.Put(r, "deaths", QuoltLevel::TotalDeads());
    coinsOut_.Put(r, "coins", QuoltLevel::CollectedCoins());
    if (!finishHooked_) {
      // The clock and the figure's place change every frame: they are kept as numbers and
      // written out once, as the run ends.
      finishHooked_ = true;
      run->onFinish.push_back([this, run] { WriteMoving(run->report.results); });
    }
    lastTime_ = QuoltLevel::GetLevelTime();
    timeSeen_ = true;
    if (!goal_)
      if (engine::GameObject* go = engine::GameObject::Find("FinalObject")) goal_ = go->GetComponent<FinalObject>();
    if (goal_ && goal_->iscompleted && r["completed"] != "true") {
      r["completed"] = "true";
      r["completedFrame"] = std::to_string(frame_);
    } else if (!completedSet_ && r.find("completed") == r.end()) {
      r["completed"] = "false";
    }
    completedSet_ = true;
    if (QuoltPlayerController* pj = level->CurrentFigure()) {
      const engine::Vec3 p = pj->PlayerPos();
      const std::string& name = pj->gameObject().name;
      if (name != figureName_) figureName_ = name;
      figureX_ = p.x;
      figureY_ = p.y;
      figureSeen_ = true;
      if (auto* data = level->PlayersDictionary().empty() ? nullptr : QuoltLevel::GetPlayerLevelData(pj);
          data && data->LastCheckpoint())
        checkpointOut_.Set(r, "checkpoint", data->LastCheckpoint()->gameObject().name);
    }
  }

 private:
  // "%.2f" of v: a float times 100 is exact in a double, so rounding
  // that to a whole number (ties to even, as printf rounds) gives printf's digits.
  static std::string Fixed(float v) {
    const double hundredths = std::nearbyint(static_cast<double>(v) * 100.0);
    if (!std::isfinite(v) || std::fabs(hundredths) >= 1e15) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
      return buf;
    }
    const auto n = static_cast<long long>(std::fabs(hundredths));
    std::string out = std::signbit(v) ? "-" : "";
    out += std::to_string(n / 100);
    out += '.';
    out += static_cast<char>('0' + n % 100 / 10);
    out += static_cast<char>('0' + n % 10);
    return out;
  }
  // One entry of the report, found once it is first written.
  struct Entry {
    std::string* slot = nullptr;
    long long shown = 0;
    void Set(std::map<std::string, std::string>& r, const char* key, const std::string& value) {
      if (!slot) slot = &r[key];
      if (*slot != value) *slot = value;
    }
    void Put(std::map<std::string, std::string>& r, const char* key, long long value) {
      if (slot && value == shown) return;
      shown = value;
      Set(r, key, std::to_string(value));
    }
  };
  // The entries kept as numbers, as of the last level frame that set them.
  void WriteMoving(std::map<std::string, std::string>& r) {
    if (timeSeen_) timeOut_.Set(r, "time", Fixed(lastTime_));
    if (figureSeen_) figureOut_.Set(r, "figure", figureName_ + " " + Fixed(figureX_) + " " + Fixed(figureY_));
  }

  engine::Handle<FinalObject> goal_;
  int frame_ = 0;
  bool completedSet_ = false;
  bool finishHooked_ = false, timeSeen_ = false, figureSeen_ = false;
  Entry levelOut_, deathsOut_, coinsOut_, timeOut_, figureOut_, checkpointOut_;
  float lastTime_ = 0, figureX_ = 0, figureY_ = 0;
  std::string figureName_;
};

}  // namespace

void RegisterGameScenes(engine::Runtime& runtime) {
  QuoltLevel::InstallUnloadHook(runtime);
  RegisterAllPrefabs();
  RegisterMenuScenes(runtime);
  // The player's settings reach the sound and the window before the first scene.
  QuoltSettings::ApplyStored();
  if (engine::CurrentRun()) runtime.AddSystem<LevelRunResults>();
  for (const std::string& name : engine::Resources::ListNames("levels")) {
    if (!IsLevelName(name)) continue;
    runtime.RegisterScene(name, [name] { BuildLevelScene(name); });
  }
}

}  // namespace game
