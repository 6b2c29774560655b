/*
 * Builds wooden signs with a pop-up text board, and wooden arrows with a turnable pointer. Level
 * objects are read into value structs, which the prefab functions pair with `BuildSign` or
 * `BuildArrow` before `Spawn`. Those two assemble the parts from a few generated sprites, then
 * hand the parts and settings to the `WoodenSign` or `WoodenArrow` behaviour. A sign may also
 * introduce a HUD button, which it reaches through functions that look the button up when called.
 */
#include "game/prefabs/sign_prefabs.h"

#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/objects/sign_board_on_screen.h"
#include "game/objects/wooden_arrow.h"
#include "game/objects/wooden_sign.h"
#include "game/prefabs/authored_object.h"
#include "game/ui/hud_manager.h"

namespace game {

namespace {

const engine::Color kWood{0.62f, 0.42f, 0.26f, 1};
const engine::Color kWoodDark{0.45f, 0.29f, 0.17f, 1};
const engine::Color kBoard{0.96f, 0.9f, 0.76f, 1};
const engine::Color kInk{0.27f, 0.2f, 0.16f, 1};

// The board's height and where it stands above the sign's foot.
constexpr float kBoardHeight = 1.0f;
constexpr float kBoardY = 2.1f;

// Images are shared by name, so each name must stand for one shape only. At 100 pixels per unit, a
// 16 × 110 image comes out 0.16 × 1.1 units.
engine::SpriteRef ShapeSprite(const char* name, const std::function<engine::Image()>& make, engine::Vec2 pivot) {
  return engine::Sprite::Create(engine::Images::GetOrCreate(name, make), 100, pivot);
}

engine::SpriteRenderer* AddSprite(engine::GameObject& parent, const char* name, engine::SpriteRef sprite,
                                  engine::Vec3 at, int order, engine::Color color) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
  go->transform().SetLocalPosition(at);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->color = color;
  r->sortingOrder = order;
  return r;
}

engine::SpriteRef PostSprite() {
  return ShapeSprite("wood_post",
                     [] {
                       return engine::shapes::RoundedRect(
                           16, 110, 5,
                           engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                              engine::Color{0.75f, 0.75f, 0.75f, 1}, 3, 1, 1});
                     },
                     {0.5f, 0});
}

// Pivoted at its centre: placed 0.85 up, the 0.44 high plank covers 0.63 to 1.07 and stays just
// below the post's top.
engine::SpriteRef PlankSprite() {
  return ShapeSprite("wood_plank",
                     [] {
                       return engine::shapes::RoundedRect(
                           78, 44, 8,
                           engine::ShapeStyle{engine::Color::White(), true, engine::Color{0.85f, 0.85f, 0.85f, 1},
                                              engine::Color{0.7f, 0.7f, 0.7f, 1}, 4, 1, 1});
                     },
                     {0.5f, 0.5f});
}

// The pivot lies near the blunt end, a tenth of the way along, so turning the arrow swings the tip
// around while the tail stays by the post.
engine::SpriteRef PointerSprite() {
  return ShapeSprite("wood_pointer",
                     [] {
                       return engine::shapes::Polygon(
                           96, 44, {{2, 8}, {66, 8}, {66, 2}, {94, 22}, {66, 42}, {66, 36}, {2, 36}}, 4,
                           engine::ShapeStyle{engine::Color::White(), true, engine::Color{0.85f, 0.85f, 0.85f, 1},
                                              engine::Color{0.7f, 0.7f, 0.7f, 1}, 4, 1, 1});
                     },
                     {0.1f, 0.5f});
}

engine::SpriteRef BoardSprite() {
  return ShapeSprite("wood_board",
                     [] {
                       return engine::shapes::RoundedRect(
                           120, 60, 16,
                           engine::ShapeStyle{engine::Color::White(), false, engine::Color::White(),
                                              engine::Color{0.55f, 0.38f, 0.24f, 1}, 5, 1, 1});
                     },
                     {0.5f, 0.5f});
}

// The running level's HUD button of that kind, if there is one. Looked up when
// the sign opens: the HUD is built after the level's objects.
UIButtonController* LevelHudButton(UIButtonController::UIButton kind) {
  // The cast also answers null when there is no HUD canvas or when it is of another type, so
  // callers must be ready for null.
  auto* hud = dynamic_cast<Hud_Manager*>(QuoltLevel::HudCanvas());
  if (!hud) return nullptr;
  // The z, x and c kinds are the HUD's grow, shrink and change buttons. A value outside the enum
  // falls through to the null below.
  switch (kind) {
    case UIButtonController::UIButton::jumpButton: return hud->JumpButton();
    case UIButtonController::UIButton::zButton: return hud->GrowButton();
    case UIButtonController::UIButton::xButton: return hud->ShrinkButton();
    case UIButtonController::UIButton::cButton: return hud->ChangeButton();
  }
  return nullptr;
}

// Builds the post and plank, then the board in its closed state, then the animator, and the
// behaviour last because it takes references to the board's rect, its text and the animator.
void BuildSign(engine::GameObject& go, const WoodenSignValues& v) {
  go.layer = v.layer;
  AddSprite(go, "Post", PostSprite(), {0, 0, 0}, 2, kWoodDark);
  AddSprite(go, "Plank", PlankSprite(), {0, 0.85f, 0}, 3, kWood);

  // The board: a world canvas (1 canvas unit = 1 world unit) whose text sits
  // at a tenth of the board's scale.
  engine::GameObject* boardGo = engine::GameObject::Create("Board", &go.transform());
  boardGo->transform().SetLocalPosition({0, kBoardY, 0});
  boardGo->AddComponent<SignBoardOnScreen>();  // slides aside rather than run off the screen
  auto* canvas = boardGo->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::CanvasRenderMode::WorldSpace;
  canvas->sortingOrder = 25;
  // The canvas may already have brought a rect transform with it, so one is added only when none
  // is found.
  auto* boardRect = boardGo->GetComponent<engine::RectTransform>();
  if (!boardRect) boardRect = boardGo->AddComponent<engine::RectTransform>();
  // The starting width is the narrowest board plus the text padding; the behaviour receives this
  // rect as `_canvasRect`.
  boardRect->sizeDelta = {WoodenSign::_minCanvasWidth + WoodenSign::_textPadding, kBoardHeight};

  engine::GameObject* plate = engine::GameObject::Create("Plate", &boardGo->transform());
  auto* plateRect = plate->AddComponent<engine::RectTransform>();
  // The plate fills the board's rect, so it follows whatever size the board has.
  plateRect->StretchToParent();
  auto* plateImage = plate->AddComponent<engine::UIImage>();
  plateImage->sprite = BoardSprite();
  plateImage->color = kBoard;

  engine::GameObject* textGo = engine::GameObject::Create("Text", &boardGo->transform());
  textGo->transform().SetLocalScale({0.1f, 0.1f, 1});
  auto* textRect = textGo->AddComponent<engine::RectTransform>();
  // Measured before the 0.1 scale: 400 × 10 becomes 40 × 1 world units, as high as the board, and
  // the font size of 4 becomes 0.4.
  textRect->sizeDelta = {400, 10};
  auto* text = textGo->AddComponent<engine::UIText>();
  text->fontSize = 4;
  text->color = kInk;
  text->font = "bold";

  // "IsOpen": the board pops up from the plank, and folds back down.
  auto* anim = go.AddComponent<engine::Animator>();
  // The folded pose: small, and down at the plank. Both clips and the starting state share these
  // two values, so they must stay in step.
  const engine::Vec3 closed{0.15f, 0.15f, 1};
  const engine::Vec3 closedAt{0, 0.9f, 0};
  // Starts the board in the pose the opening clip begins from, and hidden, so nothing shows before
  // the sign first opens.
  boardGo->transform().SetLocalScale(closed);
  boardGo->transform().SetLocalPosition(closedAt);
  boardGo->SetActive(false);
  engine::TweenClip open;
  // The board is switched on first, since it is inactive while closed. `OutBack` carries the scale
  // slightly past full size before it settles.
  open.Add(engine::Tween::SetActive(boardGo, true))
      .Add(engine::Tween::LocalScaleFromTo(boardGo, closed, {1, 1, 1}, 0.3f, engine::Ease::OutBack))
      .Add(engine::Tween::LocalPositionFromTo(boardGo, closedAt, {0, kBoardY, 0}, 0.3f, engine::Ease::OutCubic));
  engine::TweenClip close;
  // Switching the board off is delayed by 0.18 seconds, the length of the two tweens, so it
  // vanishes only after it has folded. Change the three numbers together.
  close.Add(engine::Tween::LocalScale(boardGo, closed, 0.18f, engine::Ease::InQuad))
      .Add(engine::Tween::LocalPosition(boardGo, closedAt, 0.18f, engine::Ease::InQuad))
      .Add(engine::Tween::SetActive(boardGo, false, 0.18f));
  // The first clip belongs to the flag becoming true and the second to false. The name comes from
  // `WoodenSign`, so the behaviour and the binding cannot drift apart.
  anim->Bind(engine::AnimatorBinding::Bool(WoodenSign::_animString, std::move(open), std::move(close)));

  auto* sign = go.AddComponent<WoodenSign>();
  sign->_canvasRect = boardRect;
  sign->_animComponent = anim;
  sign->_textComponent = text;
  sign->_triggerArea = v._triggerArea;
  sign->_castDirection = v._castDirection;
  sign->_langString = v._langString;
  if (v._buttonToActivate) {
    // Copied out so that the functions below capture a plain value; `v` is only a reference and
    // need not outlive this call.
    const UIButtonController::UIButton kind = *v._buttonToActivate;
    // Without a HUD button there is nothing to introduce: read as already unlocked.
    sign->_buttonToActivate = {[kind] {
                                 UIButtonController* b = LevelHudButton(kind);
                                 return !b || b->getButtonSetState();
                               },
                               [kind] {
                                 if (UIButtonController* b = LevelHudButton(kind)) b->SetActiveUIButton();
                               }};
  }
}

// The pointer is a child of a pivot 0.9 units up the post, so turning the pivot turns the pointer
// in place and leaves the post upright.
void BuildArrow(engine::GameObject& go, const WoodenArrowValues& v) {
  AddSprite(go, "Post", PostSprite(), {0, 0, 0}, 2, kWoodDark);
  engine::GameObject* pivot = engine::GameObject::Create("FlatArrowPivot", &go.transform());
  pivot->transform().SetLocalPosition({0, 0.9f, 0});
  engine::SpriteRenderer* pointer = AddSprite(*pivot, "Pointer", PointerSprite(), {0, 0, 0}, 3, kWood);
  (void)pointer;
  // Nothing here turns the pivot; the angle and the pivot are both handed to `WoodenArrow`.
  go.AddComponentWith<WoodenArrow>([&](WoodenArrow& arrow) {
    arrow._arrowDirection = v._arrowDirection;
    arrow._flatArrowPivot = pivot;
  });
}

}  // namespace

// The comparison is exact, including upper and lower case: "Jump" and "jumpButton" give the same
// button, while "jump" gives nullopt. The caller decides whether that is an error.
std::optional<UIButtonController::UIButton> SignButtonNamed(std::string_view name) {
  using B = UIButtonController::UIButton;
  struct Entry {
    const char* word;
    B button;
  };
  static const Entry kEntries[] = {{"Jump", B::jumpButton}, {"Grow", B::zButton},          {"Shrink", B::xButton},
                                   {"Change", B::cButton},  {"jumpButton", B::jumpButton}, {"zButton", B::zButton},
                                   {"xButton", B::xButton}, {"cButton", B::cButton}};
  for (const Entry& e : kEntries)
    if (name == e.word) return e.button;
  return std::nullopt;
}

engine::Prefab WoodenSignPrefab(WoodenSignValues values) { return MakePrefab(values, BuildSign); }

engine::Prefab WoodenArrowPrefab(WoodenArrowValues values) { return MakePrefab(values, BuildArrow); }

// Fills in the sign's values, with the struct's defaults standing for absent numbers.
engine::GameObject* BuildWoodenSign(const AuthoredObject& obj) {
  WoodenSignValues v;
  v.name = obj.name.empty() ? "WoodenSign" : obj.name;
  v._langString = obj.String("_langString", "");
  v._triggerArea = obj.Float("_triggerArea", v._triggerArea);
  v._castDirection = obj.Float("_castDirection", v._castDirection);
  v.layer = obj.Int("layer", v.layer);
  // A sign without this property is normal and gives no message. Only a word that
  // `SignButtonNamed` does not know is reported, and the sign is still built.
  const std::string button = obj.String("_buttonToActivate", "");
  if (!button.empty()) {
    v._buttonToActivate = SignButtonNamed(button);
    if (!v._buttonToActivate)
      obj.Error("_buttonToActivate '" + button +
                "' is not Jump, Grow, Shrink or Change; the sign introduces no button");
  }
  return obj.Spawn(WoodenSignPrefab(v));
}

// Only the name and the angle are read; the arrow's size is fixed by its sprites.
engine::GameObject* BuildWoodenArrow(const AuthoredObject& obj) {
  WoodenArrowValues v;
  v.name = obj.name.empty() ? "WoodenArrow" : obj.name;
  v._arrowDirection = obj.Float("_arrowDirection", v._arrowDirection);
  return obj.Spawn(WoodenArrowPrefab(v));
}

}  // namespace game
