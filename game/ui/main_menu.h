#pragma once
// The main scene ("MainScene"): the title view and the level selection, a strip of level
// previews scrolled one level at a time and centred smoothly on the selected one.
//
// Driven by the "Interface" map (left/right steps, Accept enters) and by pointer or touch
// (a tap on a preview selects it, a tap on the selected one or on the play button enters it,
// the arrows step).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data_assets.h"
#include "game/core/quolt.h"
#include "game/input/quolt_inputs.h"

namespace game {

class AdReward;

class LevelStar : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> highlight;
  std::string onTrigger = "ForceOn";
  std::string offTrigger = "ForceOff";
  std::string showTrigger = "Show";

  void SetStarStatus(bool isActive);
  void AnimForce(bool isActive);
  void AnimateStar();
  bool IsLit() const { return highlight && highlight->activeSelf(); }

 protected:
  void Awake() override;

 private:
  engine::Handle<engine::Animator> animComponent;
};

class LevelPreview : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> _lockGameobject;
  engine::Handle<engine::GameObject> _gemsHolder;
  engine::Handle<engine::UIText> _gemsText;
  engine::Handle<engine::UIImage> _levelSprite;
  engine::Handle<engine::CanvasGroup> _canvasComponent;
  engine::Handle<LevelStar> _star1, _star2, _star3;

  // `levelNumber` (1-based) picks the drawn picture when the reference names no image.
  void SetupLevelData(const QuoltLevelRef& levelRef, const Quolt::QuoltLevelData& savedLevelData, int levelNumber = 0);
  void SetStarsByCount(int starsCount);
  void SetCanvasVisibleStatus(bool isVisible);

  bool IsCommingSoon() const { return _isCommingSoon; }
  bool LevelIsAvaliable() const { return _isAvaliable; }

 private:
  bool _isCommingSoon = false;
  bool _isAvaliable = false;
};

class MainLevels_Manager : public engine::Behaviour, public QuoltInputs::IInterfaceActions {
 public:
  static constexpr int kEnterableLevels = 15;
  static constexpr float kLoadDelay = 0.8f;

  engine::Prefab _levelTemplate;  // builds one preview (a LevelPreview on its root)
  engine::Handle<engine::RectTransform> _contentTransform;
  engine::Handle<engine::RectTransform> _viewportTransform;
  engine::Handle<engine::UIText> _titleText;
  engine::Handle<AdReward> _adRewardRef;
  engine::Handle<engine::GameObject> _leftArrow, _rightArrow;
  engine::Handle<engine::GameObject> _playButton;
  engine::Handle<engine::UIButton> _adsButton;
  std::string myPlacementId = "rewardedVideo";

  float _elementsSpeed = 10;
  float _levelElementWith = 300;
  float _levelElementSpacing = 10;
  float _minInputTrigger = 0.5f;
  float _slideDelayTime = 0.2f;

  void SetupLevelSelector(const std::vector<QuoltLevelRef>& levelReferences, int staringIndex);
  void SelectNewIndex(int tentativeNewIndex);
  void OnAccept(const engine::InputAction::CallbackContext& context) override;
  void OnHorizontal(const engine::InputAction::CallbackContext& context) override;
  // Accept from the play button or a tap on the selected preview.
  void AcceptSelected();
  void SendRewardByCurrentLevel();
  void LoadLanguageScene();
  void HideWindow();
  // Pointer stepping (the arrows), with the same 0.2 s lock as held input.
  void StepBy(int delta);

  engine::Vec2 SelectionMinAnchor() const { return {CalculateMinAnchor(), 0}; }
  float CalculateMinAnchor() const;

  int selectedIndex() const { return _selectedIndex; }
  bool systemIsReady() const { return _systemIsReady; }
  bool onSlideRoutine() const { return _onSlideRoutine; }
  const std::vector<engine::Handle<LevelPreview>>& LevelItemList() const { return _levelVisibleItems; }

  // Keyboard and gamepad steps and Accept act on the strip only while this says so (the focus is
  // on the strip, no panel is open over it); asked with true for Accept, false for a step.
  // None: always.
  std::function<bool(bool accept)> inputGate;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine SlideRoutine(int newIndex);
  engine::Routine LoadLvlSelect(std::string sceneName);
  LevelPreview* Preview(int index) const;

  bool _onSlideRoutine = false;
  bool _systemIsReady = false;

  std::unique_ptr<QuoltInputs> inputsUI;
  engine::RoutineHandle _slideRoutine;
  float _horizontalInput = 0;
  int _selectedIndex = 0;
  std::vector<engine::Handle<LevelPreview>> _levelVisibleItems;
};

// Accept on the title view (Enter or the gamepad's south button) presses its play button. The
// press is taken in the next Update, so the same press does not also reach the selection.
class MainTitleAccept : public engine::Behaviour, public QuoltInputs::IInterfaceActions {
 public:
  engine::Handle<engine::UIButton> playButton;

  void OnAccept(const engine::InputAction::CallbackContext& context) override;
  void OnHorizontal(const engine::InputAction::CallbackContext&) override {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::unique_ptr<QuoltInputs> inputs_;
  bool pressed_ = false;
};

class MainScene_Controller : public engine::Behaviour {
 public:
  engine::Handle<MainLevels_Manager> level_Manager;
  engine::Handle<engine::GameObject> MainTitleHud;
  engine::Handle<engine::Animator> cloudBackgroundAnimator;
  engine::Handle<engine::Animator> whiteCanvasAnimator;
  engine::Handle<engine::GameObject> tileMapObject;
  engine::Handle<engine::Animator> cameraAnimator;
  Quolt::MainSceneAction selectedAction = Quolt::MainSceneAction::mainScene;
  std::vector<QuoltLevelRef> _levelsReferences;

  void PlayGameButton();
  void TriviaEndSystem();
  void TriggerMainSceneAction();

  // The level references of the content (content/core/levels/LevelRef_NN), in level order.
  static std::vector<QuoltLevelRef> LoadLevelReferences();

 protected:
  void Start() override;
};

}  // namespace game
