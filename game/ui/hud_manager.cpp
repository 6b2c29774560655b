/*
 * Runs a level's HUD: the pause, the on-screen controls, the coin count and the completion that
 * leads back to the main scene. HudPauseKey and HudPauseOnFocusLoss hold no pause state of their
 * own; they ask Hud_Manager for IsPaused and IsGoingToMenu and then call its two pause methods.
 * ShowCompletedHud saves the result first, then reports the statistics, and last starts the timed
 * load of the main scene.
 */
#include "game/ui/hud_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/platform/app_focus.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/quolt.h"
#include "game/services/drelm_analytics.h"
#include "game/ui/menu_focus.h"
#include "game/ui/settings_panel.h"

namespace game {

void Hud_Manager::SetOnScreenControlsShown(bool shown) {
  // Kept because ControlAreasOnScreen needs it later.
  onScreenControlsShown_ = shown;
  for (auto& group : onScreenControls) {
    engine::CanvasGroup* g = group.get();
    if (!g) continue;
    // The groups are hidden by alpha while their objects stay active, so touches have to be
    // switched off separately or the invisible buttons would still take them.
    g->alpha = shown ? 1.0f : 0.0f;
    g->blocksRaycasts = shown;
    g->interactable = shown;
  }
}

// The one way into and out of the pause: the pause button, Escape and anything else that pauses
// the level come through these two. Behind the panel the level's simulated time stands still
// (physics, level objects, timed sequences, the level clock, particles); the HUD runs on the
// unscaled clock.
void Hud_Manager::PauseStatusIgniter() {
  // RestoreGameFromPauseMenu reverses these same three steps; a step added here needs its
  // counterpart there.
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
  // The panel's own active flag is the pause state, so there is no second flag to keep in step.
  // Without a pause canvas the answer is false.
  const Hud_Pause* p = pauseCanvas.get();
  return p && p->gameObject().activeSelf();
}

void Hud_Manager::RestoreHome() { engine::SceneManager::LoadScene(std::string(Quolt::mainSceneName)); }

// Returns no more than two boxes, the stick's first. They stay separate because one box around
// both corners would also claim the free space between them. A single entry may be either corner,
// so callers cannot tell them apart by position in the list.
std::vector<engine::Rect> Hud_Manager::ControlAreasOnScreen() const {
  std::vector<engine::Rect> areas;
  const engine::RectTransform* group = onScreenControlsArea.get();
  // The flag is tested besides activeInHierarchy, because controls hidden by alpha still count as
  // active.
  if (!onScreenControlsShown_ || !group || !group->gameObject().activeInHierarchy()) return areas;
  // `any` marks whether the box holds a rectangle yet; joining with the initial zero box would
  // stretch the area to the screen's origin.
  auto add = [](engine::Rect& box, bool& any, const engine::Rect& r) {
    if (!any) {
      box = r;
      any = true;
      return;
    }
    // Works on corners, not sizes: {10, 5, 40, 25} is the union of {10, 10, 20, 20} and {40, 5,
    // 10, 10}.
    const float x0 = std::min(box.x, r.x), y0 = std::min(box.y, r.y);
    const float x1 = std::max(box.x + box.width, r.x + r.width), y1 = std::max(box.y + box.height, r.y + r.height);
    box = {x0, y0, x1 - x0, y1 - y0};
  };
  // The stick's corner, then the buttons' corner.
  engine::Rect stickBox{}, buttonBox{};
  bool stick = false, buttons = false;
  // Found by name, so renaming that object in the scene silently drops the stick's area.
  if (engine::Transform* j = group->transform().Find("Joystick"))
    if (j->gameObject().activeInHierarchy())
      if (auto* rt = j->gameObject().GetComponent<engine::RectTransform>()) add(stickBox, stick, rt->GetScreenRect());
  for (UIButtonController* b : {JumpButton(), GrowButton(), ShrinkButton(), ChangeButton()})
    if (b && b->gameObject().activeInHierarchy())
      if (auto* rt = b->gameObject().GetComponent<engine::RectTransform>())
        add(buttonBox, buttons, rt->GetScreenRect());
  if (stick) areas.push_back(stickBox);
  if (buttons) areas.push_back(buttonBox);
  return areas;
}

void Hud_Manager::UpdateCoinsText() {
  if (engine::UIText* t = coinsTextComponent.get()) t->text = std::to_string(QuoltLevel::CollectedCoins());
}

void Hud_Manager::CheckButtonActivation(int actualLevel) {
  for (UIButtonController* b : {JumpButton(), GrowButton(), ShrinkButton(), ChangeButton()})
    if (b) b->CheckButtonActivation(actualLevel);
}

void Hud_Manager::ShowCompletedHud() {
  if (engine::Animator* panel = completedHudAnimator.get()) {
    // Activated first, so that the trigger reaches an animator whose object is already active.
    panel->gameObject().SetActive(true);
    panel->SetTrigger(showTrigger);
  }

  Quolt::QuoltLevelData result(true);
  // Stars are the same for each completion; the gems carry what differs.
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

  // A repeated completion restarts the wait, so two scene loads are not left pending.
  StopCoroutine(waitToGoMenuRutine);
  waitToGoMenuRutine = StartCoroutine(WaitToGoMenu());
}

engine::Routine Hud_Manager::WaitToGoMenu() {
  // Real time, so a time scale of 0 does not hold up the return to the menu.
  co_await engine::WaitForSecondsRealtime{kWaitToGoMenuSeconds};
  engine::SceneManager::LoadScene(std::string(Quolt::mainSceneName));
}

void Hud_Pause::PauseMenuRestoreGame() {
  if (Hud_Manager* hud = mainHudController.get()) hud->RestoreGameFromPauseMenu();
}

void Hud_Pause::PauseMenuRestoreHome() {
  if (Hud_Manager* hud = mainHudController.get()) hud->RestoreHome();
}

void Hud_Pause::PauseMenuRestartGame() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneName()); }

// Presses from before this point are skipped, so a key that went down earlier does not pause the
// level.
void HudPauseKey::OnEnable() { seenPress_ = engine::InputSystem::Instance().pressSerial(); }

void HudPauseKey::Update() {
  engine::InputSystem& input = engine::InputSystem::Instance();
  if (input.pressSerial() == seenPress_) return;  // nothing went down since the last look
  const std::vector<std::string> pressed = input.ControlsPressedSince(seenPress_);
  // Moved on before the returns below, so a press that a panel took is used up here too and does
  // not open the pause a frame later.
  seenPress_ = input.pressSerial();
  Hud_Manager* h = hud.get();
  if (!h || MenuFocus::ActedThisFrame()) return;  // the press went to a panel
  const bool escape = std::find(pressed.begin(), pressed.end(), "<keyboard>/escape") != pressed.end();
  const bool start = std::find(pressed.begin(), pressed.end(), "<gamepad>/start") != pressed.end();
  if (!escape && !start) return;
  if (!h->IsPaused()) {
    // Once the return to the menu is under way, Escape and Start no longer open the pause.
    if (!h->IsGoingToMenu()) h->PauseStatusIgniter();
    return;
  }
  // Escape on an open panel is its Back (the panel's focus takes it); Start resumes from anywhere.
  if (!start) return;
  // Closed before resuming, so no settings panel stays open over the running level.
  if (SettingsPanel* s = settings.get()) s->CloseAll();
  h->RestoreGameFromPauseMenu();
}

void HudPauseOnFocusLoss::OnEnable() {
  // Zero means not registered, which keeps a repeated enable from adding a second listener. The
  // callback holds `this`, so OnDisable has to remove it before the component goes away.
  if (listener_ == 0) listener_ = engine::AppFocus::AddListener([this](bool focused) { FocusChanged(focused); });
}

void HudPauseOnFocusLoss::OnDisable() {
  if (listener_ != 0) engine::AppFocus::RemoveListener(listener_);
  listener_ = 0;
}

void HudPauseOnFocusLoss::FocusChanged(bool focused) {
  Hud_Manager* h = hud.get();
  // Regaining focus does not resume; the player leaves the pause by hand. A level already paused
  // is left as it is.
  if (focused || !h || h->IsGoingToMenu() || h->IsPaused()) return;
  h->PauseStatusIgniter();
}

}  // namespace game
