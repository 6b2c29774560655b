#include "game/ui/hud_manager.h"

#include <string>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_manager.h"
#include "game/core/quolt.h"
#include "game/services/drelm_analytics.h"

namespace game {

// The one way into and out of the pause: the pause button, Escape and anything else that pauses
// the level come through these two. Behind the panel the level's simulated time stands still
// (physics, level objects, timed sequences, the level clock, particles); the HUD runs on the
// unscaled clock.
void Hud_Manager::PauseStatusIgniter() {
  QuoltLevel::SetGameFreezeState(true);
  engine::Time::SetTimeScale(0);
  if (Hud_Pause* p = pauseCanvas.get()) p->gameObject().SetActive(true);
}

void Hud_Manager::RestoreGameFromPauseMenu() {
  QuoltLevel::SetGameFreezeState(false);
  engine::Time::SetTimeScale(1);
  if (Hud_Pause* p = pauseCanvas.get()) p->gameObject().SetActive(false);
}

bool Hud_Manager::IsPaused() const {
  const Hud_Pause* p = pauseCanvas.get();
  return p && p->gameObject().activeSelf();
}

void Hud_Manager::RestoreHome() { engine::SceneManager::LoadScene(std::string(Quolt::mainSceneName)); }

void Hud_Manager::UpdateCoinsText() {
  if (engine::UIText* t = coinsTextComponent.get()) t->text = std::to_string(QuoltLevel::CollectedCoins());
}

void Hud_Manager::CheckButtonActivation(int actualLevel) {
  for (UIButtonController* b : {JumpButton(), GrowButton(), ShrinkButton(), ChangeButton()})
    if (b) b->CheckButtonActivation(actualLevel);
}

void Hud_Manager::ShowCompletedHud() {
  if (engine::Animator* panel = completedHudAnimator.get()) {
    panel->gameObject().SetActive(true);
    panel->SetTrigger(showTrigger);
  }

  Quolt::QuoltLevelData result(true);
  result.levelStars = 3;
  result.levelGems = QuoltLevel::CollectedCoins();
  (void)GameManager::UpdateSavedLevelStatus(result, GameManager::CurrentLevel());

  DrelmAnalytics::LevelAnaliticsData data;
  data.level = GameManager::CurrentLevel();
  data.time = QuoltLevel::GetLevelTime();
  data.changes = QuoltLevel::TotalChanges();
  data.coins = QuoltLevel::CollectedCoins();
  data.deads = QuoltLevel::TotalDeads();
  engine::Log::Warning(data.ToString());
  DrelmAnalytics::SaveLevelAnalitics(data);

  StopCoroutine(waitToGoMenuRutine);
  waitToGoMenuRutine = StartCoroutine(WaitToGoMenu());
}

engine::Routine Hud_Manager::WaitToGoMenu() {
  co_await engine::WaitForSecondsRealtime{kWaitToGoMenuSeconds};
  engine::SceneManager::LoadScene(std::string(Quolt::mainSceneName));
}

void Hud_Pause::PauseMenuRestoreGame() {
  if (Hud_Manager* hud = mainHudController.get()) hud->RestoreGameFromPauseMenu();
}

void Hud_Pause::PauseMenuRestoreHome() {
  if (Hud_Manager* hud = mainHudController.get()) hud->RestoreHome();
}

void Hud_Pause::PauseMenuRestartGame() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneName());
}

void HudPauseKey::Update() {
  Hud_Manager* h = hud.get();
  const engine::Keyboard* keyboard = engine::InputSystem::Instance().keyboard();
  if (!h || !keyboard || !keyboard->WasPressedThisFrame("escape")) return;
  if (h->IsPaused())
    h->RestoreGameFromPauseMenu();
  else if (!h->IsGoingToMenu())
    h->PauseStatusIgniter();
}

}  // namespace game
