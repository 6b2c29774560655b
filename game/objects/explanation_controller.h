#pragma once
// A tutorial explanation panel: a window that opens over the level and plays
// an ExplanationGroup's steps one after another. A text step types its
// localised text word by word (0.1 s a word, a "window_word" tick each); a
// picture step shows "TestQuolt.jpg" from the streaming folder. After each step
// the panel waits for the named button "Accept"; after the last it closes.
//
// Authored on the panel object:
//   _textComponent       text of a text step (its parent holds the text sub-panel's animator)
//   _imageComponent      picture of a picture step (its parent holds the picture sub-panel's animator)
//   _mainAnimator        the whole window: trigger "Reset", boolean "IsOpen"
//   _textDebugComponent  shows "Exist: True" / "Exist: False" for the picture file
//   _debugExplanation    the group played when the scene starts
// The level is not paused while the panel plays.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/serialize/record_json.h"
#include "engine/time/routine.h"
#include "game/core/quolt.h"

namespace engine {
class Animator;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

// The ordered steps of one explanation (a data asset).
struct ExplanationGroup {
  std::vector<Quolt::Explanation> _eventsArray;
};
QUOLT_RECORD(ExplanationGroup, _eventsArray)

class Explanation_Controller : public engine::Behaviour {
 public:
  engine::Handle<engine::UIText> _textComponent;
  engine::Handle<engine::UIImage> _imageComponent;
  engine::Handle<engine::Animator> _mainAnimator;
  engine::Handle<engine::UIText> _textDebugComponent;
  ExplanationGroup _debugExplanation;

  static constexpr const char* _animStringOpen = "IsOpen";
  static constexpr const char* _animStringReset = "Reset";
  static constexpr float _dialogueTimePerWord = 0.1f;
  static constexpr float _panelTransitionDuration = 0.1f;
  static constexpr float _mainTransitionDuration = 0.5f;
  static constexpr float _continueCooldown = 0.2f;
  static constexpr const char* kPictureFile = "TestQuolt.jpg";

  // Activates the panel and (re)starts the sequence with the group's steps.
  void ShowInfoText(const ExplanationGroup& explanationGroup);
  void ResetEverything();

  bool continueBool() const { return _continueBool; }
  bool canContinueBool() const { return _canContinueBool; }
  bool running() const { return IsRunning(_ExplanationRutine); }
  // The sub-panel animators (found on first use on the parents of the text and image objects).
  engine::Animator* ImageAnimator();
  engine::Animator* TextAnimator();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine ExplanationRutine(std::vector<Quolt::Explanation> steps);
  void ShowPicture();

  engine::Handle<engine::Animator> _imageAnimator;
  engine::Handle<engine::Animator> _textAnimator;
  bool _continueBool = false;
  bool _canContinueBool = false;
  engine::RoutineHandle _ExplanationRutine;
};

}  // namespace game
