/*
 * Assembles the level's HUD as a tree of UI objects under one canvas and wires its buttons to the
 * manager. Small helpers make the shared sprites, images, labels, panels and figure buttons;
 * BuildLevelHud then calls them from top to bottom, storing in Hud_Manager the widgets it has to
 * drive later. Click handlers hold engine handles and test them before use, so a click that
 * outlives its target does nothing. Siblings are created in drawing order, which is why the panels
 * come after the play controls. The pause and completion panels are fully wired first and only
 * then deactivated.
 */
#include "game/prefabs/hud_prefab.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/input/on_screen_controls.h"
#include "engine/render/image.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/input/fade_joystick_controller.h"
#include "game/input/ui_button_controller.h"
#include "game/localisation/text_overwrite.h"
#include "game/prefabs/color_prefabs.h"
#include "game/prefabs/menu_widgets.h"
#include "game/ui/hud_manager.h"
#include "game/ui/hud_widgets.h"
#include "game/ui/menu_focus.h"
#include "game/ui/on_screen_controls_policy.h"
#include "game/ui/settings_panel.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr float kPpu = 144;

// Splits a 0xRRGGBB number into channels from 0 to 1: 0xFF6B6B gives red 255/255 = 1 and green and
// blue 107/255, about 0.42. Alpha is passed separately because the number has no room for it.
constexpr Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// The friendly flat palette of the game's screens.
constexpr Color kInk = Hex(0x3A3550);
constexpr Color kPanel = Hex(0xFFFFFF, 0.88f);
constexpr Color kCoral = Hex(0xFF6B6B);
constexpr Color kTeal = Hex(0x3CCFC0);
constexpr Color kSkyBlue = Hex(0x4CC9F0);
constexpr Color kSun = Hex(0xFFD23F);
constexpr Color kLilac = Hex(0xB388EB);
constexpr Color kDim = Hex(0x1E2340, 0.45f);
constexpr float kControlsAlpha = 0.72f;  // the on-screen controls let the play show through

// The image is cached under "hud/" plus the name, so two different drawings must not share a name,
// or the second would get the first one's picture. The sprite itself is created on each call,
// which lets callers give their own border.
engine::SpriteRef MakeSprite(const std::string& name, const std::function<engine::Image()>& make,
                             engine::SpriteBorder border = {}) {
  auto img = engine::Images::GetOrCreate("hud/" + name, make);
  auto s = engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, kPpu, {0.5f, 0.5f}, border);
  s->name = name;
  return s;
}

engine::ShapeStyle Outlined(Color fill, Color edge, float width) {
  return engine::ShapeStyle::Outlined(fill, edge, width);
}

// A stretchable background: the 44-pixel borders keep the round ends in shape, and the 128 - 2 *
// 44 = 40 pixels between them take up the stretching. It is drawn white so that the image's color
// can tint it.
engine::SpriteRef Pill() {
  return MakeSprite("pill", [] { return engine::shapes::RoundedRect(128, 128, 48); }, {44, 44, 44, 44});
}
engine::SpriteRef Card() {
  return MakeSprite("card", [] { return engine::shapes::RoundedRect(128, 128, 40); }, {44, 44, 44, 44});
}
engine::SpriteRef Disc() {
  return MakeSprite("disc", [] { return engine::shapes::Circle(208); });
}

// The currency: the same gold gem as in the level and on the level cards.
engine::SpriteRef CoinSprite() { return menu::GemSprite(); }

// The menus' widget helpers; HUD images catch pointers unless told otherwise.
engine::RectTransform* UiObject(const std::string& name, engine::Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                                Vec2 pivot, Vec2 pos, Vec2 size) {
  return menu::UiRect(name, parent, anchorMin, anchorMax, pivot, pos, size);
}

// A null sprite gives a plain rectangle of the color. Pass raycast as false for pure decoration,
// so that it does not take the pointer from the widget it lies on.
engine::UIImage* AddImage(engine::GameObject& go, const engine::SpriteRef& sprite, Color color, bool sliced = false,
                          bool raycast = true) {
  return menu::AddImage(go, sprite, color, sliced, raycast);
}

using menu::AddText;

// A text filled in from the language file when the scene starts.
engine::UIText* AddLocalisedText(engine::GameObject& go, const std::string& key, float size, Color color) {
  // The key itself stands in as the text until TextOverwrite replaces it.
  engine::UIText* t = AddText(go, key, size, color);
  go.AddComponentWith<TextOverwrite>([&](TextOverwrite& o) { o.langString = key; });  // finds the text itself
  return t;
}

// A full-screen dimmer with a white card in the middle; answers the card.
engine::RectTransform* Panel(const std::string& name, engine::Transform* parent, Vec2 cardSize) {
  // Anchors from {0, 0} to {1, 1} with a zero size make the panel fill its parent. Only the card
  // is returned, so callers that need the panel, to add components or to hide it, take the card's
  // parent.
  engine::RectTransform* panel = UiObject(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  AddImage(panel->gameObject(), nullptr, kDim);  // also keeps touches off the controls below
  engine::RectTransform* card =
      UiObject("Card", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, cardSize);
  // The card lets pointers through to the dimmer behind it, which already catches them.
  AddImage(card->gameObject(), Card(), Color::White(), true, false);
  return card;
}

// A wide button on a panel's card with a localised label.
engine::UIButton* PanelButton(const std::string& name, engine::Transform* card, float y, Color color,
                              const std::string& key) {
  // y is measured from the card's centre to the button's centre, upwards. Buttons are 104 high, so
  // rows 122 apart, as on the pause panel, leave gaps of 18.
  engine::RectTransform* rt = UiObject(name, card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {420, 104});
  AddImage(rt->gameObject(), Pill(), color, true);
  engine::RectTransform* label = UiObject("Label", &rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {});
  AddLocalisedText(label->gameObject(), key, 48, Color::White());
  auto* button = rt->gameObject().AddComponent<engine::UIButton>();
  button->pressedColor = Color{0.85f, 0.85f, 0.85f, 1};
  return button;
}

// One on-screen figure button: a round coloured button with a sign on it, which writes its
// keyboard control while held.
UIButtonController* FigureButton(const std::string& name, engine::Transform* parent, Vec2 pos, float size, Color color,
                                 const std::string& sign, UIButtonController::UIButton kind, int unlock) {
  // Anchored to the parent's bottom right corner with a centred pivot, so pos is the button's
  // centre and its x is negative to lie on the screen. The shadow, face and sign are children
  // stretched over this rectangle and follow its size.
  engine::RectTransform* rt = UiObject(name, parent, {1, 0}, {1, 0}, {0.5f, 0.5f}, pos, {size, size});
  engine::GameObject& go = rt->gameObject();
  engine::RectTransform* shadow = UiObject("Shadow", &rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -7}, {});
  AddImage(shadow->gameObject(), Disc(), Color{0.1f, 0.15f, 0.3f, 0.22f}, false, false);
  engine::RectTransform* face = UiObject("Face", &rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  AddImage(face->gameObject(),
           MakeSprite("button_disc",
                      [] {
                        return engine::shapes::Circle(208, Outlined(Color::White(), Color{0.88f, 0.88f, 0.88f, 1}, 10));
                      }),
           color, false, true);
  engine::RectTransform* label = UiObject("Sign", &rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 3}, {});
  AddText(label->gameObject(), sign, size * 0.5f, Color::White());
  // The touch area is the whole button.
  AddImage(go, nullptr, Color::Clear());

  go.AddComponent<engine::CanvasGroup>();  // shown and hidden with the whole on-screen set
  auto* control = go.AddComponent<engine::OnScreenButton>();
  // The path comes from the button's kind, so the on-screen button and the controller agree on
  // which control is written.
  control->controlPath = UIButtonController::ControlPath(kind);
  auto* animator = go.AddComponent<engine::Animator>();
  // Unscaled time keeps the pop running at normal speed when the game's time scale is slowed or
  // zero.
  animator->unscaledTime = true;
  engine::TweenClip pop = engine::clips::PopIn(&go, {1, 1, 1});
  // The trigger name is the link between the controller and this clip; renaming it on one side
  // only would leave the button without its pop.
  animator->Bind(engine::AnimatorBinding::Trigger("Activate", pop));
  return go.AddComponentWith<UIButtonController>([&](UIButtonController& b) {
    b._uiButton = kind;
    b._buttonAnimator = animator;
    b._unlockButtonLevel = unlock;
  });
}

}  // namespace

// The manager is added to the root before anything else that points to it, and the returned
// pointer belongs to that root object: it is valid for as long as the HUD exists. The unlock
// levels are only passed on to the four figure buttons.
Hud_Manager* BuildLevelHud(engine::Transform* parent, const HudButtonUnlocks& unlocks) {
  engine::GameObject* root = engine::GameObject::Create("Hud", parent);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 10;
  engine::Transform* t = &root->transform();
  auto* hud = root->AddComponent<Hud_Manager>();
  // Handlers capture this handle rather than the raw pointer, so they can tell when the manager is
  // gone.
  engine::Handle<Hud_Manager> hh(hud);
  root->AddComponent<HudPauseKey>()->hud = hud;
  root->AddComponent<HudPauseOnFocusLoss>()->hud = hud;

  // Coin counter.
  engine::RectTransform* coins = UiObject("CoinHud", t, {0, 1}, {0, 1}, {0, 1}, {36, -36}, {230, 100});
  AddImage(coins->gameObject(), Pill(), kPanel, true, false);
  engine::RectTransform* icon =
      UiObject("CoinIcon", &coins->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {72, 66});
  AddImage(icon->gameObject(), CoinSprite(), Color::White(), false, false);
  // The text starts 104 from the pill's left edge, past the icon that ends at 20 + 72 = 92. Its
  // width is the pill's less 118, that is 112, which leaves 14 free on the right.
  engine::RectTransform* coinText =
      UiObject("CoinsText", &coins->transform(), {0, 0}, {1, 1}, {0, 0.5f}, {104, 0}, {-118, 0});
  hud->coinsTextComponent = AddText(coinText->gameObject(), "0", 54, kInk, engine::TextAnchor::MiddleLeft);

  // The level's active color, beside the coins: a disc of the color carrying the color's
  // symbol (the cubes' and switches' own), shown only where the level has colors.
  {
    // The x of 284 is the coin pill's right edge, 36 + 230 = 266, plus a gap of 18. The widget
    // sits on this holder, which stays active, and only the badge below it is switched off; on the
    // badge itself it would be switched off too.
    engine::RectTransform* holder = UiObject("ActiveColor", t, {0, 1}, {0, 1}, {0, 1}, {284, -36}, {100, 100});
    auto* widget = holder->gameObject().AddComponent<HudActiveColor>();
    engine::RectTransform* badge = UiObject("Badge", &holder->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    AddImage(badge->gameObject(), Disc(), kPanel, false, false);
    engine::RectTransform* swatch =
        UiObject("Swatch", &badge->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {76, 76});
    widget->swatch = AddImage(swatch->gameObject(), Disc(), Color::White(), false, false);
    engine::RectTransform* symbol =
        UiObject("Symbol", &badge->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40});
    widget->symbol = AddImage(symbol->gameObject(), nullptr, Color::White(), false, false);
    widget->symbol->preserveAspect = true;
    widget->badge = &badge->gameObject();
    // Both arrays are indexed by the enum's value, so a color added to the enum needs an entry in
    // this list as well as room in the arrays.
    for (Quolt::ColorCubeColor c : {Quolt::ColorCubeColor::Blue, Quolt::ColorCubeColor::Red,
                                    Quolt::ColorCubeColor::Yellow, Quolt::ColorCubeColor::Null}) {
      widget->colors[static_cast<std::size_t>(c)] = ColorCubeArtColor(c);
      widget->symbols[static_cast<std::size_t>(c)] = ColorSymbolSprite(c);
    }
    badge->gameObject().SetActive(false);  // until the level says it has colors
  }

  // Timer.
  engine::RectTransform* timer = UiObject("Cronometer", t, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36}, {220, 100});
  AddImage(timer->gameObject(), Pill(), kPanel, true, false);
  engine::RectTransform* timerLabel =
      UiObject("TimerText", &timer->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {});
  engine::UIText* timerText = AddText(timerLabel->gameObject(), "00:00", 50, kInk);
  timer->gameObject().AddComponent<Cronometer>()->timerText = timerText;

  // Pause button.
  engine::RectTransform* pause = UiObject("PauseButton", t, {1, 1}, {1, 1}, {1, 1}, {-36, -36}, {104, 104});
  AddImage(pause->gameObject(), Disc(), kPanel);
  // Two bars 16 wide, centred 13 to either side of the middle, leave a gap of 10 between them.
  // They do catch no pointers, so a press on a bar still reaches the button.
  for (int i = 0; i < 2; ++i) {
    engine::RectTransform* bar = UiObject("Bar", &pause->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {i == 0 ? -13.0f : 13.0f, 0}, {16, 46});
    engine::UIImage* img = AddImage(bar->gameObject(), Pill(), kInk, true, false);
    // Shrinks the pill's borders to 44 * 0.18, about 7.9, so that the left and right ones together
    // fit into a bar only 16 wide.
    img->borderScale = 0.18f;
  }
  pause->gameObject().AddComponent<engine::UIButton>()->onClick.AddListener([hh] {
    if (hh) hh->PauseStatusIgniter();
  });

  // The on-screen controls, one group in the bottom corners for the thumbs: the stick
  // bottom-left, jump bottom-right with the size and change buttons in a small arc above it,
  // translucent so the play shows through. The group stays inside the safe area, and the
  // HUD shows or hides it whole (SetOnScreenControlsShown).
  engine::RectTransform* controls = UiObject("OnScreenControls", t, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  controls->gameObject().AddComponent<SafeAreaFitter>();
  // The group's alpha multiplies that of the images inside: the ring's 0.55 shows as about 0.55 *
  // 0.72 = 0.4.
  controls->gameObject().AddComponent<engine::CanvasGroup>()->alpha = kControlsAlpha;
  hud->onScreenControlsArea = controls;
  engine::Transform* ct = &controls->transform();

  // Joystick: the ring, and the knob that carries the stick control.
  engine::RectTransform* ring = UiObject("Joystick", ct, {0, 0}, {0, 0}, {0.5f, 0.5f}, {170, 150}, {220, 220});
  engine::UIImage* ringImg =
      AddImage(ring->gameObject(), MakeSprite("stick_ring", [] { return engine::shapes::Ring(240, 18); }),
               Color{1, 1, 1, 0.55f}, false, false);
  // The knob is a child centred in the ring. It catches pointers while the ring does not, so a
  // drag has to begin on the knob.
  engine::RectTransform* knob =
      UiObject("Knob", &ring->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110, 110});
  engine::UIImage* knobImg = AddImage(knob->gameObject(), Disc(), Color{1, 1, 1, 0.55f});
  auto* stick = knob->gameObject().AddComponent<engine::OnScreenStick>();
  stick->controlPath = "<Gamepad>/leftStick";
  stick->movementRange = 64;
  knob->gameObject().AddComponentWith<FadeJoystickController>([&](FadeJoystickController& f) {
    f._joystickHandle = knobImg;
    f._joystickPerimeter = ringImg;
    // The same tint the ring and knob were created with; change all three together, or the stick
    // will jump in brightness at its first fade.
    f._fadeInColor = Color{1, 1, 1, 0.55f};
    f._fadeOutColor = Color{1, 1, 1, 0.95f};
  });

  // Figure buttons: jump in the corner, shrink, grow and change on an arc above it.
  using K = UIButtonController::UIButton;
  // The jump button's centre, from the bottom right corner, and also the centre of the arc that
  // carries the other three.
  const Vec2 jump{-150, 125};
  constexpr float kArc = 125, kSmall = 84;
  // Angles run counterclockwise from the right. 90 degrees gives {-150, 250}, straight above jump,
  // and 150 gives about {-258, 188}. Buttons 60 degrees apart on a radius of 125 are 125 apart, so
  // with a size of 84 they keep a gap of 41; jump, with a radius of 65, keeps 125 - 65 - 42 = 18.
  auto onArc = [&](float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return Vec2{jump.x + kArc * std::cos(r), jump.y + kArc * std::sin(r)};
  };
  hud->_jumpButton = FigureButton("JumpButton", ct, jump, 130, kCoral, "\xE2\x86\x91", K::jumpButton, unlocks.jump);
  hud->_shrinkButton =
      FigureButton("ShrinkButton", ct, onArc(150), kSmall, kSkyBlue, "\xE2\x88\x92", K::xButton, unlocks.shrink);
  hud->_growButton = FigureButton("GrowButton", ct, onArc(90), kSmall, kTeal, "+", K::zButton, unlocks.grow);
  hud->_changeButton =
      FigureButton("ChangeButton", ct, onArc(30), kSmall, kLilac, "\xE2\x87\x84", K::cButton, unlocks.change);
  // The ring gets its canvas group here, while the figure buttons already have theirs from
  // FigureButton. The loop needs the four buttons to be stored in the manager first.
  hud->onScreenControls.emplace_back(ring->gameObject().AddComponent<engine::CanvasGroup>());
  for (UIButtonController* b : {hud->JumpButton(), hud->GrowButton(), hud->ShrinkButton(), hud->ChangeButton()})
    hud->onScreenControls.emplace_back(b->gameObject().GetComponent<engine::CanvasGroup>());
  root->AddComponent<OnScreenControlsPolicy>()->hud = hud;

  // The settings panel is built after the pause panel, so the settings button cannot capture it.
  // It keeps this handle instead and looks the panel up when it is clicked.
  engine::Handle<HudPauseKey> keys(root->GetComponent<HudPauseKey>());
  // Pause panel (hidden during play).
  {
    engine::RectTransform* card = Panel("PausePanel", t, {560, 690});
    engine::GameObject& panel = card->transform().parent()->gameObject();
    auto* pausePanel = panel.AddComponent<Hud_Pause>();
    pausePanel->mainHudController = hud;
    engine::Handle<Hud_Pause> hp(pausePanel);
    engine::RectTransform* title =
        UiObject("Title", &card->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {480, 90});
    AddLocalisedText(title->gameObject(), "hud_pause", 66, kInk);
    // Takes the buttons in the order they are added below, which is their order on the card from
    // top to bottom.
    auto* focus = panel.AddComponent<MenuFocus>();
    engine::UIButton* resume = PanelButton("ResumeButton", &card->transform(), 125, kCoral, "hud_resume");
    resume->onClick.AddListener([hp] {
      if (hp) hp->PauseMenuRestoreGame();
    });
    engine::UIButton* restart = PanelButton("RestartButton", &card->transform(), 3, kTeal, "hud_restart");
    restart->onClick.AddListener([hp] {
      if (hp) hp->PauseMenuRestartGame();
    });
    engine::UIButton* settingsButton = PanelButton("SettingsButton", &card->transform(), -119, kSun, "hud_settings");
    settingsButton->onClick.AddListener([keys] {
      if (keys && keys->settings) keys->settings->Open();
    });
    engine::UIButton* home = PanelButton("HomeButton", &card->transform(), -241, kSkyBlue, "hud_home");
    home->onClick.AddListener([hp] {
      if (hp) hp->PauseMenuRestoreHome();
    });
    for (engine::UIButton* b : {resume, restart, settingsButton, home}) focus->Add(b);
    // Going back does the same as the resume button.
    focus->onBack = [hp] {
      if (hp) hp->PauseMenuRestoreGame();
    };
    hud->pauseCanvas = pausePanel;
    // Deactivated last, once the components and listeners are in place; the manager keeps the
    // pointer it needs to bring the panel back.
    panel.SetActive(false);
  }
  // Settings, reached from the pause panel and drawn over it.
  if (keys) keys->settings = BuildSettingsPanel(t);

  // Completion panel (inactive until a figure reaches the goal).
  {
    engine::RectTransform* card = Panel("CompletedPanel", t, {760, 640});
    engine::GameObject& panel = card->transform().parent()->gameObject();
    engine::RectTransform* title =
        UiObject("Title", &card->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -44}, {700, 100});
    AddLocalisedText(title->gameObject(), "hud_completed", 64, kCoral);
    auto star =
        MakeSprite("star", [] { return engine::shapes::Star(120, 5, 0.5f, 6, Outlined(kSun, Hex(0xE8A600), 6)); });
    // The indices 0, 1 and 2 give x = -170, 0 and 170. The middle star is larger, 170 against 140,
    // and sits 20 higher; its edge at 85 and its neighbour's at 170 - 70 = 100 leave a gap of 15.
    for (int i = 0; i < 3; ++i) {
      const float x = (i - 1) * 170.0f;
      engine::RectTransform* s =
          UiObject("Star" + std::to_string(i), &card->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                   {x, i == 1 ? 50.0f : 30.0f}, {i == 1 ? 170.0f : 140.0f, i == 1 ? 170.0f : 140.0f});
      AddImage(s->gameObject(), star, Color::White(), false, false);
    }
    // Placed from the card's bottom edge: the row covers heights 160 to 250. The continue button,
    // centred 240 below the middle of the 640 high card, covers 28 to 132, so the two do not meet.
    engine::RectTransform* coinRow =
        UiObject("Coins", &card->transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 160}, {300, 90});
    AddImage(coinRow->gameObject(), Pill(), Hex(0xF3F1F8), true, false);
    engine::RectTransform* cIcon =
        UiObject("CoinIcon", &coinRow->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {58, 58});
    AddImage(cIcon->gameObject(), CoinSprite(), Color::White(), false, false);
    engine::RectTransform* cText =
        UiObject("CoinsText", &coinRow->transform(), {0, 0}, {1, 1}, {0, 0.5f}, {100, 0}, {-110, 0});
    engine::UIText* completedCoins = AddText(cText->gameObject(), "0", 50, kInk, engine::TextAnchor::MiddleLeft);
    // Straight on to the menu, without waiting.
    engine::UIButton* next = PanelButton("ContinueButton", &card->transform(), -240, kCoral, "hud_continue");
    // Needs nothing from the HUD, so it captures no handle.
    next->onClick.AddListener([] { engine::SceneManager::LoadScene(std::string(Quolt::mainSceneName)); });
    panel.AddComponent<MenuFocus>()->Add(next);
    auto* dimGroup = panel.AddComponent<engine::CanvasGroup>();
    dimGroup->alpha = 0;  // faded in by "Show"
    auto* animator = panel.AddComponent<engine::Animator>();
    animator->unscaledTime = true;
    // One clip does three things: it pops the card in over 0.45 seconds, fades the whole panel in
    // over 0.25 and fills in the coin count. All steps are added before the clip is bound.
    engine::TweenClip show = engine::clips::PopIn(&card->gameObject(), {1, 1, 1}, 0.45f);
    show.Add(engine::Tween::Alpha(dimGroup, 1, 0.25f).Easing(engine::Ease::OutQuad));
    engine::Handle<engine::UIText> hc(completedCoins);
    // The count is read when the clip plays, not while the HUD is being built, when no coin has
    // been collected yet. Until then the label shows "0".
    show.Add(engine::Tween::Call([hc] {
      if (hc) hc->text = std::to_string(QuoltLevel::CollectedCoins());
    }));
    animator->Bind(engine::AnimatorBinding::Trigger("Show", show));
    hud->completedHudAnimator = animator;
    panel.SetActive(false);
  }
  return hud;
}

}  // namespace game
