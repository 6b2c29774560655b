/*
 * Runs the main scene's title view and its strip of level previews. The scene controller picks a
 * view from the saved current level or a button, and for the selection it has the strip rebuilt
 * from the level references and the saved level data. Steps and taps end in SelectNewIndex(),
 * which refreshes the title and the play and advert buttons, while Update() eases the strip
 * towards the selected index. Accepting an available level stores its number and loads its scene
 * after a short delay. Level indices here count from 0, saved level numbers and scene names from
 * 1.
 */
#include "game/ui/main_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/clock/clock.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/services/advert.h"
#include "engine/storage/key_value_store.h"
#include "engine/time/time.h"
#include "game/audio/game_sound.h"
#include "game/core/game_elements.h"
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/prefabs/menu_widgets.h"
#include "game/services/ads_manager.h"

namespace game {

namespace {

// Takes a pointer to a member of the sound set, so callers name the clip and the set is looked up
// at play time; without a set nothing plays.
void PlayObjClip(ClipRef ObjectsSounds::*clip) {
  auto set = GameElements::ObjSfx();
  if (set) GameSound::PlayAudioclip((*set).*clip);
}

}  // namespace

// --- LevelStar ----------------------------------------------------------------

void LevelStar::Awake() { animComponent = gameObject().GetComponent<engine::Animator>(); }

// Switches the highlight object directly, without the animator, so it also works on a star that
// has none.
void LevelStar::SetStarStatus(bool isActive) {
  if (highlight) highlight->SetActive(isActive);
}

void LevelStar::AnimForce(bool isActive) {
  if (animComponent) animComponent->SetTrigger(isActive ? onTrigger : offTrigger);
}

void LevelStar::AnimateStar() {
  if (animComponent) animComponent->SetTrigger(showTrigger);
}

// --- LevelPreview -------------------------------------------------------------

void LevelPreview::SetupLevelData(const QuoltLevelRef& levelRef, const Quolt::QuoltLevelData& savedLevelData,
                                  int levelNumber) {
  gameObject().SetActive(true);
  if (_gemsText) _gemsText->text = std::to_string(savedLevelData.levelGems);
  SetStarsByCount(savedLevelData.levelStars);
  if (_levelSprite) {
    _levelSprite->sprite = menu::LevelPicture(levelRef.LevelSprite(), levelNumber);
    // Reset to white first, because the branch below may tint the picture black.
    _levelSprite->color = engine::Color::White();
  }
  _isAvaliable = savedLevelData.isAvaliable;
  _isCommingSoon = levelRef.IsCommingSoon();
  // A level marked as coming soon stays locked whatever the saved data says, and the black tint
  // reduces its picture to a silhouette.
  if (_isCommingSoon) {
    _isAvaliable = false;
    if (_levelSprite) _levelSprite->color = engine::Color{0, 0, 0, 1};
  }
  if (_lockGameobject) _lockGameobject->SetActive(!_isAvaliable);
  if (_gemsHolder) _gemsHolder->SetActive(_isAvaliable);
}

void LevelPreview::SetStarsByCount(int starsCount) {
  LevelStar* stars[] = {_star1.get(), _star2.get(), _star3.get()};
  for (LevelStar* s : stars)
    if (s) s->SetStarStatus(false);
  // All stars are already off here, so a count outside 1 to 3 shows none rather than indexing past
  // the array.
  if (starsCount < 1 || starsCount > 3) return;
  for (int i = 0; i < starsCount; ++i)
    if (stars[i]) stars[i]->SetStarStatus(true);
}

void LevelPreview::SetCanvasVisibleStatus(bool isVisible) {
  // Previews that are not selected are dimmed to 0.3, not hidden.
  if (_canvasComponent) _canvasComponent->alpha = isVisible ? 1.0f : 0.3f;
}

// --- MainLevels_Manager -------------------------------------------------------

void MainLevels_Manager::Awake() {
  inputsUI = std::make_unique<QuoltInputs>();
  inputsUI->Interface().SetCallbacks(this);
}

void MainLevels_Manager::OnEnable() {
  if (inputsUI) inputsUI->Interface().Enable();
}

void MainLevels_Manager::OnDisable() {
  if (inputsUI) inputsUI->Interface().Disable();
  // Forgets a direction still held, so the strip does not step by itself when it is enabled again.
  _horizontalInput = 0;
}

LevelPreview* MainLevels_Manager::Preview(int index) const {
  if (index < 0 || index >= static_cast<int>(_levelVisibleItems.size())) return nullptr;
  return _levelVisibleItems[static_cast<std::size_t>(index)].get();
}

void MainLevels_Manager::SetupLevelSelector(const std::vector<QuoltLevelRef>& levelReferences, int staringIndex) {
  // Needed because the controller hides this window before every view change, including the one
  // that leads here.
  gameObject().SetActive(true);
  // A rebuild (the play button after a selection) replaces the strip.
  for (auto& h : _levelVisibleItems)
    if (h) engine::GameObject::Destroy(&h->gameObject());
  _levelVisibleItems.clear();
  float total = 0;
  const int count = static_cast<int>(levelReferences.size());
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Instantiate(
        _levelTemplate, {}, 0, _contentTransform ? &_contentTransform->transform() : &transform());
    go->name = "Level_" + std::to_string(i + 1);
    LevelPreview* preview = go->GetComponent<LevelPreview>();
    if (!preview) {
      engine::Log::Error("MainLevels_Manager: the level template has no LevelPreview");
      engine::GameObject::Destroy(go);
      continue;
    }
    if (auto* rt = go->GetComponent<engine::RectTransform>())
      rt->anchoredPosition = {(_levelElementWith + _levelElementSpacing) * static_cast<float>(i), 0};
    preview->SetupLevelData(levelReferences[static_cast<std::size_t>(i)], GameManager::GetLevelJsonData(i), i + 1);
    _levelVisibleItems.emplace_back(preview);
    // The spacing goes between previews, not after the last: three levels at width 300 and spacing
    // 10 make 310 + 310 + 300 = 920.
    total += _levelElementWith + (i + 1 < count ? _levelElementSpacing : 0);
  }
  if (_contentTransform) _contentTransform->sizeDelta = {total, 0};
  // Must follow the loop, since the index is clamped to the previews built. Input and scrolling
  // stay off until the flag below is set.
  SelectNewIndex(staringIndex);
  _systemIsReady = true;
}

void MainLevels_Manager::SelectNewIndex(int tentativeNewIndex) {
  PlayObjClip(&ObjectsSounds::uiButton);
  const int count = static_cast<int>(_levelVisibleItems.size());
  if (count == 0) return;
  // Clamping also covers the start without a current level: the controller then passes 0 - 1 = -1,
  // which selects the first preview.
  _selectedIndex = std::clamp(tentativeNewIndex, 0, count - 1);
  for (int i = 0; i < count; ++i)
    if (LevelPreview* p = Preview(i)) p->SetCanvasVisibleStatus(i == _selectedIndex);
  LevelPreview* selected = Preview(_selectedIndex);
  if (!selected) return;
  // The zero in the key is fixed, not padding: index 4 gives "name_lvl_05" and index 9 gives
  // "name_lvl_010".
  if (_titleText)
    _titleText->text = Language::GetREALLanString(
        selected->IsCommingSoon() ? std::string("coming_soon") : "name_lvl_0" + std::to_string(_selectedIndex + 1));
  auto setAds = [&](bool shown) {
    if (_adsButton) _adsButton->gameObject().SetActive(shown);
  };
  if (selected->LevelIsAvaliable()) {
    if (_playButton) _playButton->SetActive(true);
    setAds(false);
    return;
  }
  if (_playButton) _playButton->SetActive(false);
  if (_selectedIndex == 0 || selected->IsCommingSoon()) return;
  // An advert is offered only for the locked level right after an available one, so levels cannot
  // be unlocked out of order this way.
  LevelPreview* previous = Preview(_selectedIndex - 1);
  if (!previous || !previous->LevelIsAvaliable()) {
    setAds(false);
    return;
  }
  const std::string stamp = engine::Prefs::GetString(AdReward::kAdsTimeCheck, "");
  if (!stamp.empty()) {
    const engine::DateTime now = engine::Clock::Now();
    // A stamp that cannot be parsed counts as now, which is not before itself, so it does not hold
    // the advert back.
    const engine::DateTime limit = engine::DateTime::ParseStamp(stamp).value_or(now);
    if (now < limit) {
      setAds(false);
      return;
    }
  }
  setAds(true);
  // Readiness is read at the moment of selection; selecting the level again refreshes it.
  if (_adsButton) _adsButton->interactable = engine::Adverts::Service().IsReady(myPlacementId);
}

float MainLevels_Manager::CalculateMinAnchor() const {
  const float viewport = _viewportTransform ? _viewportTransform->rect().width : 0;
  const float index = static_cast<float>(_selectedIndex);
  // The content offset that brings the selected preview's centre to the middle of the viewport.
  // With a viewport of 1000, width 300, spacing 10 and index 2, the centre lies at 20 + 600 + 150
  // = 770, so the offset is 500 - 770 = -270.
  return viewport / 2 - (_levelElementSpacing * index + _levelElementWith * index + _levelElementWith / 2);
}

void MainLevels_Manager::Update() {
  if (!_systemIsReady) return;
  if (_contentTransform) {
    const float target = CalculateMinAnchor();
    engine::Vec2 pos = _contentTransform->anchoredPosition;
    if (std::abs(pos.x - target) > 0.01f) {
      // Covers a share of the remaining distance each frame, about a sixth at speed 10 and 60
      // frames per second. The cap at 1 keeps a long frame from overshooting the target.
      const float t = std::min(1.0f, _elementsSpeed * engine::Time::deltaTime());
      _contentTransform->anchoredPosition = {pos.x + (target - pos.x) * t, pos.y + (0 - pos.y) * t};
    }
  }
  // The d-pad steps the strip as the stick and the arrow keys do (the menu's action map reads
  // only those two).
  float horizontal = _horizontalInput;
  const float pad = engine::InputSystem::Instance().ReadControl("<Gamepad>/dpad").x;
  // The stronger of the two inputs wins; they are not added. The gate below is asked last, only
  // when a step is really due.
  if (std::abs(pad) > std::abs(horizontal)) horizontal = pad;
  if (!_onSlideRoutine && std::abs(horizontal) >= _minInputTrigger && (!inputGate || inputGate(false)))
    StepBy(horizontal > 0 ? 1 : -1);
}

void MainLevels_Manager::StepBy(int delta) {
  if (!_systemIsReady || _onSlideRoutine) return;
  // Taken before the coroutine starts, so further steps and Accept are refused until
  // SlideRoutine() releases it. A held direction therefore repeats at the pace of _slideDelayTime.
  _onSlideRoutine = true;
  StopCoroutine(_slideRoutine);
  _slideRoutine = StartCoroutine(SlideRoutine(_selectedIndex + delta));
}

engine::Routine MainLevels_Manager::SlideRoutine(int newIndex) {
  // A step past either end selects nothing and makes no sound, but still holds the lock for the
  // full delay.
  if (newIndex >= 0 && newIndex < static_cast<int>(_levelVisibleItems.size())) SelectNewIndex(newIndex);
  co_await engine::WaitForSeconds{_slideDelayTime};
  _onSlideRoutine = false;
}

void MainLevels_Manager::OnHorizontal(const engine::InputAction::CallbackContext& context) {
  // Only stored here; Update() acts on it, which is what lets a held direction keep stepping.
  _horizontalInput = context.ReadValue<float>();
}

void MainLevels_Manager::OnAccept(const engine::InputAction::CallbackContext& context) {
  if (!context.performed()) return;  // one entry per press
  if (inputGate && !inputGate(true)) return;
  AcceptSelected();
}

void MainLevels_Manager::AcceptSelected() {
  if (!_systemIsReady || _onSlideRoutine) return;
  // Checked apart from availability: index 15, the sixteenth level, is refused even if the saved
  // data has it unlocked.
  if (_selectedIndex >= kEnterableLevels) {
    PlayObjClip(&ObjectsSounds::uiError);
    return;
  }
  LevelPreview* selected = Preview(_selectedIndex);
  if (!selected || !selected->LevelIsAvaliable()) {
    PlayObjClip(&ObjectsSounds::uiError);
    return;
  }
  PlayObjClip(&ObjectsSounds::uiSelect);
  engine::Log::Info("Ingreso a un nuevo nivel!");
  // Blocks a second Accept, further steps and the scrolling during the delay before the scene
  // loads.
  _systemIsReady = false;
  // Stored as a number from 1: index 4 saves level 5 and loads the scene whose name ends in 5. The
  // controller's Start() reads it to reopen the selection on that level.
  GameManager::SetCurrentLevel(_selectedIndex + 1);
  StartCoroutine(LoadLvlSelect(std::string(Quolt::levelsScenePrefixName) + std::to_string(_selectedIndex + 1)));
}

// The name is taken by value so that the coroutine owns it across the wait; a reference to the
// caller's temporary would dangle.
engine::Routine MainLevels_Manager::LoadLvlSelect(std::string sceneName) {
  co_await engine::WaitForSeconds{kLoadDelay};
  engine::Runtime::Current().LoadScene(sceneName);
}

void MainLevels_Manager::SendRewardByCurrentLevel() {
  LevelPreview* selected = Preview(_selectedIndex);
  // A level that is already available needs no reward. The call below passes the index from 0, not
  // the level number.
  if (!selected || selected->LevelIsAvaliable()) return;
  if (_adRewardRef) _adRewardRef->ShowRewardedVideo(_selectedIndex);
}

void MainLevels_Manager::LoadLanguageScene() {
  Language::SetCanChangeLanguage(true);
  engine::Runtime::Current().LoadScene("LanguageScene");
}

void MainLevels_Manager::HideWindow() { gameObject().SetActive(false); }

// --- MainTitleAccept ----------------------------------------------------------

void MainTitleAccept::Awake() {
  inputs_ = std::make_unique<QuoltInputs>();
  inputs_->Interface().SetCallbacks(this);
}

void MainTitleAccept::OnEnable() {
  if (inputs_) inputs_->Interface().Enable();
  // Drops a press left over from before the object was disabled, so it cannot start the game on
  // return.
  pressed_ = false;
}

void MainTitleAccept::OnDisable() {
  if (inputs_) inputs_->Interface().Disable();
}

void MainTitleAccept::OnAccept(const engine::InputAction::CallbackContext& context) {
  if (context.performed()) pressed_ = true;
}

void MainTitleAccept::Update() {
  if (!pressed_) return;
  // Cleared before the click, so one press gives at most one click, and a press made while the
  // button is not interactable is dropped, not kept for later.
  pressed_ = false;
  if (playButton && playButton->IsInteractable()) playButton->Click();
}

// --- MainScene_Controller -----------------------------------------------------

std::vector<QuoltLevelRef> MainScene_Controller::LoadLevelReferences() {
  std::vector<QuoltLevelRef> refs;
  for (const std::string& name : engine::Resources::ListNames("core/levels")) {
    // True only for names that begin with the prefix. References that fail to load are left out,
    // and the rest keep the order in which the names were listed.
    if (name.rfind("LevelRef_", 0) != 0) continue;
    if (auto ref = LoadLevelRef(name)) refs.push_back(*ref);
  }
  return refs;
}

void MainScene_Controller::Start() {
  // Comes before the view is chosen, because the selection view reads the saved data of each level
  // while building its strip.
  GameManager::FixPersistenceData(static_cast<int>(_levelsReferences.size()));
  selectedAction =
      GameManager::CurrentLevel() <= 0 ? Quolt::MainSceneAction::mainScene : Quolt::MainSceneAction::LevelSelection;
  TriggerMainSceneAction();
}

void MainScene_Controller::PlayGameButton() {
  selectedAction = Quolt::MainSceneAction::LevelSelection;
  TriggerMainSceneAction();
}

void MainScene_Controller::TriviaEndSystem() {
  selectedAction = Quolt::MainSceneAction::LevelSelection;
  TriggerMainSceneAction();
}

void MainScene_Controller::TriggerMainSceneAction() {
  // Hides the strip for every view; the selection case shows it again through
  // SetupLevelSelector().
  if (level_Manager) level_Manager->HideWindow();
  switch (selectedAction) {
    case Quolt::MainSceneAction::LevelSelection:
      if (MainTitleHud) MainTitleHud->SetActive(false);
      if (cameraAnimator) cameraAnimator->SetTrigger("GotoUp");
      if (cloudBackgroundAnimator) cloudBackgroundAnimator->SetBool("isOn", true);
      if (level_Manager) level_Manager->SetupLevelSelector(_levelsReferences, GameManager::CurrentLevel() - 1);
      break;
    case Quolt::MainSceneAction::mainScene:
      if (MainTitleHud) MainTitleHud->SetActive(true);
      // The sponsors view switches the cloud object and the tile map off, so the title view has to
      // switch them back on.
      if (cloudBackgroundAnimator) cloudBackgroundAnimator->gameObject().SetActive(true);
      if (tileMapObject) tileMapObject->SetActive(true);
      if (whiteCanvasAnimator && whiteCanvasAnimator->gameObject().activeInHierarchy())
        whiteCanvasAnimator->SetBool("isOn", false);
      if (cloudBackgroundAnimator) cloudBackgroundAnimator->SetBool("isOn", false);
      break;
    case Quolt::MainSceneAction::Sponsors:
      if (tileMapObject) tileMapObject->SetActive(false);
      if (MainTitleHud) MainTitleHud->SetActive(false);
      if (cloudBackgroundAnimator) cloudBackgroundAnimator->gameObject().SetActive(false);
      if (whiteCanvasAnimator) {
        whiteCanvasAnimator->gameObject().SetActive(true);
        whiteCanvasAnimator->SetBool("isOn", true);
      }
      break;
  }
}

}  // namespace game
