/*
 * Plays a list of explanation steps as one coroutine. It opens the main window, then for each step
 * resets both sub-panels, opens the one for the step's kind, fills it and waits for the player.
 * Update and the coroutine talk through two flags: the coroutine sets _canContinueBool when a step
 * may be left, and Update answers with _continueBool. ResetEverything clears both before the next
 * step.
 */
#include "game/objects/explanation_controller.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/localisation/language.h"

namespace game {

namespace {

engine::Animator* AnimatorOnParentOf(const engine::Component* c) {
  if (!c) return nullptr;
  engine::Transform* parent = c->transform().parent();
  return parent ? parent->gameObject().GetComponent<engine::Animator>() : nullptr;
}

void SetOpen(engine::Animator* a, bool open) {
  if (a) a->SetBool(Explanation_Controller::_animStringOpen, open);
}

}  // namespace

engine::Animator* Explanation_Controller::ImageAnimator() {
  // The lookup is repeated on each call until it succeeds, so a missing parent or animator gives
  // null, which callers must check.
  if (!_imageAnimator) _imageAnimator = AnimatorOnParentOf(_imageComponent.get());
  return _imageAnimator.get();
}

engine::Animator* Explanation_Controller::TextAnimator() {
  if (!_textAnimator) _textAnimator = AnimatorOnParentOf(_textComponent.get());
  return _textAnimator.get();
}

void Explanation_Controller::Start() { ShowInfoText(_debugExplanation); }

void Explanation_Controller::Update() {
  // A press counts only once the step is fully shown; earlier presses are dropped, not saved up.
  // The flag then stays set until the next reset.
  if (_canContinueBool && engine::InputSystem::GetButtonDown("Accept")) _continueBool = true;
}

void Explanation_Controller::ShowInfoText(const ExplanationGroup& explanationGroup) {
  gameObject().SetActive(true);
  // A running sequence is stopped first, as two of them would write into the same text and share
  // the same flags.
  if (_ExplanationRutine) StopCoroutine(_ExplanationRutine);
  _ExplanationRutine = StartCoroutine(ExplanationRutine(explanationGroup._eventsArray));
}

void Explanation_Controller::ResetEverything() {
  _continueBool = false;
  _canContinueBool = false;
  if (engine::Animator* a = ImageAnimator()) a->SetTrigger(_animStringReset);
  if (engine::Animator* a = TextAnimator()) a->SetTrigger(_animStringReset);
  if (_textComponent) _textComponent->text.clear();
}

void Explanation_Controller::ShowPicture() {
  const auto path = engine::Resources::StreamingAssetPath(kPictureFile);
  if (_textDebugComponent) _textDebugComponent->text = std::string("Exist: ") + (path ? "True" : "False");
  // The image stays null when the file is missing or cannot be read, and the sprite is then left
  // as it was.
  std::shared_ptr<engine::Image> image;
  if (path) {
    if (auto bytes = engine::Resources::ReadStreamingAsset(kPictureFile))
      image = engine::Image::Decode(bytes->data(), bytes->size());
  }
  if (image && _imageComponent) {
    _imageComponent->sprite =
        engine::Sprite::Create(image, engine::RectInt{0, 0, image->width(), image->height()}, 100, {0.5f, 0.5f});
  } else if (!path) {
    engine::Log::Warning("Imagen no cargada");
  }
}

// The steps are taken by value because the coroutine lives on after ShowInfoText has returned and
// the caller's group may be gone.
engine::Routine Explanation_Controller::ExplanationRutine(std::vector<Quolt::Explanation> steps) {
  co_await engine::WaitForFixedUpdate{};
  if (_mainAnimator) _mainAnimator->SetTrigger(_animStringReset);
  // The reset trigger and the open flag are set a fixed step apart, so the animator does not
  // receive both at once.
  co_await engine::WaitForFixedUpdate{};
  SetOpen(_mainAnimator.get(), true);
  co_await engine::WaitForSeconds{_mainTransitionDuration};

  for (const Quolt::Explanation& step : steps) {
    ResetEverything();
    const bool picture = step.eventClass == Quolt::ExplanationEnum::Imagen;
    if (picture) {
      ShowPicture();
      SetOpen(ImageAnimator(), true);
      co_await engine::WaitForSeconds{_continueCooldown};
    } else {
      SetOpen(TextAnimator(), true);
      const std::string text = Language::GetREALLanString(step.textString);
      std::vector<std::string> words;
      std::string::size_type from = 0;
      // Splits at single blanks. "Go  up" with two blanks gives "Go", an empty word and "up", and
      // an empty text gives one empty word; empty words also cost a tick and a delay.
      while (true) {
        const auto blank = text.find(' ', from);
        words.push_back(text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (blank == std::string::npos) break;
        from = blank + 1;
      }
      for (const std::string& word : words) {
        auto ui = GameElements::UiSfx();
        PlayLevelClip(ui ? ui->window_word : ClipRef{}, "window_word");
        // Appends to the text that ResetEverything cleared at the start of the step. Five words
        // take 0.5 s, and with the cooldown Accept counts after 0.7 s.
        if (_textComponent) _textComponent->text += word + " ";
        co_await engine::WaitForSeconds{_dialogueTimePerWord};
      }
      co_await engine::WaitForSeconds{_continueCooldown};
    }
    _canContinueBool = true;
    co_await engine::WaitUntil{[this] { return _continueBool; }};
    SetOpen(picture ? ImageAnimator() : TextAnimator(), false);
    // Gives the sub-panel time to close before the next pass resets it and clears its text.
    co_await engine::WaitForSeconds{_panelTransitionDuration};
  }

  SetOpen(_mainAnimator.get(), false);
  co_await engine::WaitForSeconds{_mainTransitionDuration};
  engine::Log::Info("Fin de rutina de explicacion");
}

}  // namespace game
