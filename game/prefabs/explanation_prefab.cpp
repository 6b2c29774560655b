/*
 * Creates the overlay panel that plays a tutorial explanation, and reads its steps from JSON text.
 * BuildExplanation parses the authored text into a group and spawns a prefab that carries it.
 * Building the prefab makes a hidden window with a text and a picture sub-panel, gives each an
 * open/close animator, and finally hands all of them and the steps to Explanation_Controller,
 * which drives them.
 */
#include "game/prefabs/explanation_prefab.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/serialize/record_json.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/prefabs/authored_object.h"

namespace game {

namespace {

const engine::Color kWindow{0.13f, 0.16f, 0.24f, 0.92f};
const engine::Color kInk{0.97f, 0.96f, 0.9f, 1};

// Reuses a RectTransform the object already has and adds one only when it is missing, so an object
// does not end up with two.
engine::RectTransform* Rect(engine::GameObject& go, engine::Vec2 at, engine::Vec2 size) {
  auto* r = go.GetComponent<engine::RectTransform>();
  if (!r) r = go.AddComponent<engine::RectTransform>();
  r->anchoredPosition = at;
  r->sizeDelta = size;
  return r;
}

// "IsOpen" shows and hides `target`; "Reset" is taken and changes nothing (a step
// resets and opens its sub-panel in the same frame).
engine::Animator* OpenCloseAnimator(engine::GameObject& holder, engine::GameObject* target) {
  // The animator sits on a parent of `target`, not on the target itself, so closing does not
  // deactivate the very object that has to open it again.
  auto* anim = holder.AddComponent<engine::Animator>();
  engine::TweenClip open, close, reset;
  open.Add(engine::Tween::SetActive(target, true));
  close.Add(engine::Tween::SetActive(target, false));
  anim->Bind(engine::AnimatorBinding::Bool(Explanation_Controller::_animStringOpen, std::move(open), std::move(close)));
  anim->Bind(engine::AnimatorBinding::Trigger(Explanation_Controller::_animStringReset, std::move(reset)));
  return anim;
}

}  // namespace

std::optional<ExplanationGroup> ParseExplanationSteps(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value; that is not an array, so
  // the next check rejects it together with valid JSON of another type.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_array()) return std::nullopt;
  ExplanationGroup group;
  // The record reader expects an object with named fields, so the bare array is wrapped under the
  // group's field name and written out as text again: [] becomes {"_eventsArray":[]}.
  if (!engine::FromJson(nlohmann::json{{"_eventsArray", doc}}.dump(), group)) return std::nullopt;
  return group;
}

engine::Prefab ExplanationPrefab(ExplanationGroup group) {
  engine::Prefab prefab;
  prefab.name = "Explanation";
  // The prefab owns its steps. The captured group is const inside this lambda and is copied, not
  // moved, into the controller, so the prefab can be built more than once.
  prefab.build = [group = std::move(group)](engine::GameObject& go) {
    auto* canvas = go.AddComponent<engine::Canvas>();
    canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 40;

    engine::GameObject* window = engine::GameObject::Create("Window", &go.transform());
    Rect(*window, {0, -180}, {1200, 520});
    window->AddComponent<engine::UIImage>()->color = kWindow;
    // Starts in the closed state; the animator on the root object, which stays active, shows it.
    window->SetActive(false);

    engine::GameObject* textPanel = engine::GameObject::Create("TextPanel", &window->transform());
    Rect(*textPanel, {0, 0}, {1120, 440});
    engine::GameObject* textGo = engine::GameObject::Create("Text", &textPanel->transform());
    Rect(*textGo, {0, 0}, {1080, 400});
    auto* text = textGo->AddComponent<engine::UIText>();
    text->fontSize = 54;
    text->wrap = true;
    text->fitToRect = true;  // a long text in any language breaks into lines, then shrinks
    text->color = kInk;
    text->alignment = engine::TextAnchor::MiddleCenter;

    engine::GameObject* imagePanel = engine::GameObject::Create("ImagePanel", &window->transform());
    Rect(*imagePanel, {0, 0}, {700, 440});
    engine::GameObject* imageGo = engine::GameObject::Create("Image", &imagePanel->transform());
    Rect(*imageGo, {0, 0}, {640, 400});
    auto* image = imageGo->AddComponent<engine::UIImage>();
    image->preserveAspect = true;

    engine::GameObject* debugGo = engine::GameObject::Create("Debug", &window->transform());
    Rect(*debugGo, {0, -240}, {600, 40});
    auto* debug = debugGo->AddComponent<engine::UIText>();
    debug->fontSize = 24;
    debug->color = kInk;

    auto* mainAnim = OpenCloseAnimator(go, window);
    OpenCloseAnimator(*textPanel, textGo);
    OpenCloseAnimator(*imagePanel, imageGo);
    // Only the contents are hidden, to match closed sub-panels; the panels holding the animators
    // stay switched on.
    textGo->SetActive(false);
    imageGo->SetActive(false);

    go.AddComponentWith<Explanation_Controller>([&](Explanation_Controller& c) {
      c._textComponent = text;
      c._imageComponent = image;
      c._mainAnimator = mainAnim;
      c._textDebugComponent = debug;
      // Despite the field's name, this is how the authored steps reach the controller.
      c._debugExplanation = group;
    });
  };
  return prefab;
}

// A missing `steps` property counts as an empty array. Text that cannot be parsed is reported, and
// the panel is still spawned with an empty group.
engine::GameObject* BuildExplanation(const AuthoredObject& obj) {
  ExplanationGroup group;
  const std::string steps = obj.String("steps", "[]");
  if (auto parsed = ParseExplanationSteps(steps)) {
    group = std::move(*parsed);
  } else {
    obj.Error("steps is not an array of explanation steps; the panel has none");
  }
  return obj.Spawn(ExplanationPrefab(std::move(group)));
}

}  // namespace game
