/*
 * Builds the front-end scenes in code: a start-up screen, a language choice and the main scene,
 * which holds both the title view and the level selection. RegisterMenuScenes ties each scene name
 * to a builder that creates canvases, fills them with widgets and hands the pieces to the
 * controller components. After that the work is done by those components and by the click
 * listeners, which reach them through handles tested at each call. In the main scene the
 * controller, the level manager and the settings panel are made before the buttons that call them.
 * The selection canvas is switched off last, so the title view is what shows first.
 */
#include "game/scenes/menu_scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_elements.h"
#include "game/localisation/language.h"
#include "game/player/main_scene_player_legs.h"
#include "game/prefabs/menu_widgets.h"
#include "game/services/ads_manager.h"
#include "game/ui/hud_language.h"
#include "game/ui/init_scene.h"
#include "game/ui/main_menu.h"
#include "game/ui/menu_focus.h"
#include "game/ui/settings_panel.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::RectTransform;
using engine::Transform;
using engine::Vec2;
using namespace game::menu;

namespace {

void Backdrop() { BuildBackdrop(); }

// Looks the key up at the moment of the call. The builders below pass the result on as a plain
// string, so each label gets the language in force while its scene is being built.
std::string Localised(const char* key) { return Language::GetREALLanString(key); }

// The menu figure marches on the spot: the shoes lift in turn, the body bobs; its legs
// (MainScene_PlayerLegs) follow the shoes.
class MenuFigureMarch : public engine::Behaviour {
 public:
  // Set by BuildTitleScenery after the component is added. Update tests each one, so an unset or
  // destroyed part is skipped and the rest keeps marching.
  Handle<GameObject> body, shoeR, shoeL;

 protected:
  // Places the parts from the running time alone, as absolute local positions, so nothing drifts.
  // The rest positions (1.05 for the body, 0.22 and 0.08 for the shoes) repeat those in
  // BuildTitleScenery; change both together, or the figure jumps on its first frame.
  void Update() override {
    t_ += engine::Time::deltaTime();
    // 0.9 full strides a second: one cycle of the phase takes about 1.11 seconds.
    const float phase = t_ * 2 * engine::kPi * 0.9f;
    // The doubled phase bobs the body twice per stride, once for each step, between 1.015 and
    // 1.085.
    if (body) body->transform().SetLocalPosition({0, 1.05f + std::sin(phase * 2) * 0.035f, 0});
    for (int side = 0; side < 2; ++side) {
      GameObject* shoe = side == 0 ? shoeR.get() : shoeL.get();
      if (!shoe) continue;
      // Half a cycle between the shoes: while the sine is positive for one it is negative for the
      // other, so they lift in turn.
      const float p = phase + (side == 0 ? 0.0f : engine::kPi);
      // The shoe moves towards -x while lifted and back towards +x while on the ground, which
      // reads as walking to the left, the way the pupils are set. At p = 0 the right shoe is at
      // 0.28, at p = pi it is at 0.16.
      const float x = (side == 0 ? 0.22f : -0.22f) + std::cos(p) * 0.06f;
      // Clamping the sine at 0 keeps the shoe flat on the ground for half the cycle. At p = pi/2
      // it is at its highest, 0.08 + 0.09 = 0.17.
      shoe->transform().SetLocalPosition({x, 0.08f + std::max(0.0f, std::sin(p)) * 0.09f, 0});
    }
  }

 private:
  float t_ = 0;
};

// The image is asked for under "menu/" plus the name, so two different pictures need two different
// names. The sprite covers the whole image, with its pivot in the centre and 144 pixels to a world
// unit.
engine::SpriteRef WorldSprite(const std::string& name, const std::function<engine::Image()>& make) {
  auto img = engine::Images::GetOrCreate("menu/" + name, make);
  return engine::Sprite::Create(img, engine::RectInt{0, 0, img->width(), img->height()}, 144, {0.5f, 0.5f}, {});
}

// The position is local to the parent, so a child part moves and scales with it. The sprite comes
// in by value: moving it into the renderer leaves the caller's own reference usable for further
// objects, as with the eyes and shoes.
GameObject* WorldSpriteObject(const std::string& name, engine::SpriteRef sprite, engine::Vec3 pos, int order,
                              Transform* parent, Color color = Color::White()) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = order;
  r->color = color;
  return go;
}

// Grass and the menu figure in front of the title; returns the scenery's root.
GameObject* BuildTitleScenery() {
  // Grass and figure hang under this one root, which BuildMainScene gives to the controller as a
  // single object.
  GameObject* root = GameObject::Create("TitleScenery");
  engine::ShapeStyle grass;
  grass.fill = Hex(0x7CC86B);
  grass.verticalGradient = true;
  grass.fillBottom = Hex(0x5DAA50);
  grass.outline = Hex(0x4A8F41);
  grass.outlineWidth = 7;
  // A short strip drawn sliced: its rounded ends stay as they are, its middle stretches
  // wider than any screen.
  auto grassImage =
      engine::Images::GetOrCreate("menu/grass", [grass] { return engine::shapes::RoundedRect(400, 200, 60, grass); });
  // The 80-pixel borders at left and right are wider than the 60-pixel corners plus the 7-pixel
  // outline, so the stretched middle holds no part of a curve.
  GameObject* ground = WorldSpriteObject(
      "Grass",
      engine::Sprite::Create(grassImage, engine::RectInt{0, 0, grassImage->width(), grassImage->height()}, 144,
                             {0.5f, 0.5f}, engine::SpriteBorder{80, 0, 80, 0}),
      {0, -4.45f, 0}, -10, &root->transform());
  auto* grassRenderer = ground->GetComponent<engine::SpriteRenderer>();
  grassRenderer->drawMode = engine::SpriteDrawMode::Sliced;
  // Pixels divided by 144 give world units: 3120 / 144 is about 21.7 wide and 200 / 144 about 1.39
  // high. The height stays that of the image, so the strip stretches sideways alone.
  grassRenderer->SetSize({2400 * 1.3f / 144, 200.0f / 144});

  GameObject* fig = GameObject::Create("MenuFigure", &root->transform());
  // The figure's origin lies on the top edge of the grass: the strip's centre at -4.45 plus half
  // its height, 0.69, gives about -3.76. Moving or resizing the grass means moving this too.
  fig->transform().SetLocalPosition({-5.6f, -3.78f, 0});
  // Offsets of the parts below, and those in MenuFigureMarch, are in units before this scale: a
  // shoe lift of 0.09 shows as 0.135.
  fig->transform().SetLocalScale({1.5f, 1.5f, 1});
  engine::ShapeStyle bodyStyle;
  bodyStyle.fill = Hex(0xFF8A3D);
  bodyStyle.outline = Hex(0xD9621B);
  bodyStyle.outlineWidth = 7;
  // The sorting orders stack the figure from back to front: legs 9, shoes 10, body 11, eyes and
  // cheek 12, pupils 13. The body thus covers the upper ends of the legs.
  GameObject* body = WorldSpriteObject(
      "Body", WorldSprite("figure_body", [bodyStyle] { return engine::shapes::Circle(176, bodyStyle); }), {0, 1.05f, 0},
      11, &fig->transform());
  // One circle serves for the eyes, pupils and cheek, which differ in colour and scale. They are
  // children of the body or of an eye, so they bob along with it.
  auto dot = WorldSprite("figure_dot", [] { return engine::shapes::Circle(56); });
  for (int side = 0; side < 2; ++side) {
    GameObject* eye = WorldSpriteObject("Eye", dot, {side == 0 ? -0.26f : 0.08f, 0.1f, 0}, 12, &body->transform());
    WorldSpriteObject("Pupil", dot, {-0.06f, -0.04f, 0}, 13, &eye->transform(), kInk)
        ->transform()
        .SetLocalScale({0.6f, 0.6f, 1});
  }
  WorldSpriteObject("Cheek", dot, {-0.36f, -0.12f, 0}, 12, &body->transform(), Hex(0xFF5E7E, 0.35f));
  // A child of the figure and not of the body, so the bob that MenuFigureMarch gives the body does
  // not carry the top of the legs with it.
  GameObject* pelvis = GameObject::Create("Pelvis", &fig->transform());
  pelvis->transform().SetLocalPosition({0, 0.62f, 0});
  auto shoeSprite = WorldSprite("figure_shoe", [] { return engine::shapes::Capsule(64, 34); });
  GameObject* shoes[2];
  engine::LineRenderer* lines[2];
  // Index 0 is the right side and 1 the left, in both arrays; the legs and the march component
  // below read them in that order.
  for (int side = 0; side < 2; ++side) {
    shoes[side] = WorldSpriteObject(side == 0 ? "ShoeR" : "ShoeL", shoeSprite, {side == 0 ? 0.22f : -0.22f, 0.08f, 0},
                                    10, &fig->transform(), kInk);
    auto* line =
        GameObject::Create(side == 0 ? "LegR" : "LegL", &fig->transform())->AddComponent<engine::LineRenderer>();
    line->widthMultiplier = 0.085f;
    line->SetColor(kInk);
    line->sortingOrder = 9;
    lines[side] = line;
  }
  fig->AddComponentWith<MainScene_PlayerLegs>([&](MainScene_PlayerLegs& l) {
    l.figurePelvis = pelvis;
    l.legLineR = lines[0];
    l.legLineL = lines[1];
    l.feetR = shoes[0];
    l.feetL = shoes[1];
    l.kneeLength = 0.1f;
    l.legSeparation = 0.18f;
    l.legHeight = 0;
    l.shoeSeparation = -0.06f;
    l.beizerPoints = 10;
  });
  auto* march = fig->AddComponent<MenuFigureMarch>();
  march->body = body;
  march->shoeR = shoes[0];
  march->shoeL = shoes[1];
  return root;
}

}  // namespace

void BuildInitScene() {
  Backdrop();
  GameObject* ui = CreateCanvas("InitCanvas", 10);
  AddStickerTitle(&ui->transform(), "Quolt", {0.5f, 0.5f}, {0, 60}, 190);
  RectTransform* dots =
      UiRect("Dots", &ui->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {240, 60});
  const Color colours[] = {kCoral, kSun, kSkyBlue};
  for (int i = 0; i < 3; ++i) {
    // The three dots stand at x = -70, 0 and 70.
    RectTransform* d =
        UiRect("Dot", &dots->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-70.0f + 70.0f * i, 0}, {40, 40});
    AddImage(d->gameObject(), CircleSprite(), colours[i]);
  }
  // Added once the title and the dots exist; the builder itself attaches no other behaviour to the
  // screen.
  GameObject::Create("InitScene")->AddComponent<InitScene>();
}

void BuildLanguageScene() {
  Backdrop();
  GameObject* ui = CreateCanvas("LanguageCanvas", 10);
  Transform* root = &ui->transform();

  // Made before the widgets, because the code below fills its lists and references as each widget
  // is created.
  auto* hud = GameObject::Create("Hud_Language")->AddComponent<Hud_Language>();
  // Fixed names: with no language chosen yet every lookup would answer "@NULL-> key".
  struct Choice {
    // Passed to SetLanguage and used in the button's object name; the name below it is what the
    // player reads.
    const char* code;
    const char* name;
    Color color;
  };
  // The order here is the order on screen from left to right and also the order of the focus
  // lists.
  const Choice choices[] = {{"es", "Español", kCoral}, {"en", "English", kSkyBlue}, {"ru", "Русский", kTeal}};
  RectTransform* globe = UiRect("Globe", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {180, 180});
  AddImage(globe->gameObject(), CircleSprite(), Color::White());
  RectTransform* globeIn =
      UiRect("Inner", &globe->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {150, 150});
  AddImage(globeIn->gameObject(), CircleSprite(), kSkyBlue);
  AddText(FullRect("Mark", &globeIn->transform())->gameObject(), "Aa", 78, Color::White());
  // The globe goes into this list ahead of the buttons, so button i is entry i + 1 here but entry
  // i in the focus lists.
  hud->_languagesUIObjects.emplace_back(&globe->gameObject());
  Handle<Hud_Language> h(hud);
  for (int i = 0; i < 3; ++i) {
    // Centres at -520, 0 and 520 with a width of 440 leave 80 between neighbours.
    engine::UIButton* b =
        AddPillButton(std::string("Button_") + choices[i].code, root, {0.5f, 0.5f}, {-520.0f + 520.0f * i, -110},
                      {440, 150}, choices[i].color, choices[i].name, 64);
    GameObject* buttonRoot = &b->gameObject();
    hud->_languagesUIObjects.emplace_back(buttonRoot);
    // Button, ring and code are appended in the same pass, so one index means the same language in
    // all three lists. Anything added to one must be added to the others.
    hud->focusButtons.emplace_back(buttonRoot);
    hud->focusRings.emplace_back(AddFocusRing(&b->transform()));
    hud->focusCodes.emplace_back(choices[i].code);
    // The listener outlives the local choices table, so it keeps its own copy of the code.
    const std::string code = choices[i].code;
    b->onClick.AddListener([h, code] {
      if (h) h->SetLanguage(code);
    });
  }
  // With no sound set available the clip keeps its default value.
  if (auto set = GameElements::ObjSfx()) hud->selectedButtonClip = set->uiSelect;

  // The loading screen, over everything, active when the scene opens.
  GameObject* loading = CreateCanvas("LoadingCanvas", 100);
  // This canvas has order 100 against 10 for the language buttons, so the opaque black covers
  // them.
  RectTransform* black = FullRect("Black", &loading->transform());
  AddImage(black->gameObject(), nullptr, Color{0, 0, 0, 1}, false, true);
  // Anchor and pivot are both the bottom right corner, which keeps the message 70 in from the
  // right and 60 up at any screen size.
  RectTransform* msg = UiRect("Message", &loading->transform(), {1, 0}, {1, 0}, {1, 0}, {-70, 60}, {900, 120});
  auto* bg = loading->AddComponent<LoadingBackground>();
  bg->_loadingText = AddText(msg->gameObject(), "", 60, Color::White(), engine::TextAnchor::MiddleRight);
  hud->_background = bg;
}

namespace {

// One preview card: picture, lock, stars and coins, in a transparency group.
engine::Prefab PreviewTemplate(MainLevels_Manager* manager) {
  engine::Prefab p;
  p.name = "LevelPreview";
  // The build function is kept in the prefab and runs after this function has returned, so it
  // holds the manager by handle.
  Handle<MainLevels_Manager> hm(manager);
  // Runs on the root of a new card and makes that card's own children and components; just the
  // manager handle is shared between cards.
  p.build = [hm](GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    // Anchored and pivoted at the left middle, so a card's x position is the distance of its left
    // edge from the left of its parent.
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {300, 380};
    auto* group = root.AddComponent<engine::CanvasGroup>();
    RectTransform* shadow = UiRect("Shadow", &root.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {});
    AddImage(shadow->gameObject(), PillSprite(), Color{0.1f, 0.15f, 0.3f, 0.18f}, true);
    RectTransform* card = FullRect("Card", &root.transform());
    engine::UIImage* cardImg = AddImage(card->gameObject(), PillSprite(), kCard, true, true);
    cardImg->borderScale = 0.6f;
    RectTransform* pic = UiRect("Picture", &root.transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {260, 186});
    // Starts without a sprite; the image is handed to the preview below as the place for the
    // level's picture.
    engine::UIImage* picImg = AddImage(pic->gameObject(), nullptr, Color::White());
    // The lock on a white badge, so it reads on any picture, also on a faded card.
    RectTransform* lock = UiRect("Lock", &pic->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {150, 150});
    AddImage(lock->gameObject(), CircleSprite(), Color{1, 1, 1, 0.95f});
    RectTransform* lockIcon =
        UiRect("Icon", &lock->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {88, 110});
    AddImage(lockIcon->gameObject(), LockSprite(), kInk);
    RectTransform* stars = UiRect("Stars", &root.transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 84}, {260, 80});
    auto* preview = root.AddComponent<LevelPreview>();
    // Pointers to the preview's three separate fields let the loop fill them by index.
    Handle<LevelStar>* slots[] = {&preview->_star1, &preview->_star2, &preview->_star3};
    for (int i = 0; i < 3; ++i) {
      // Stars stand at x = -80, 0 and 80, the middle one raised by 8.
      RectTransform* s = UiRect("Star" + std::to_string(i + 1), &stars->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {-80.0f + 80.0f * i, i == 1 ? 8.0f : 0.0f}, {72, 72});
      // The grey star stays as the unlit look. The sun-coloured one lies exactly over it and is
      // what LevelStar gets as its highlight.
      AddImage(s->gameObject(), StarSprite(), Color{0.82f, 0.84f, 0.9f, 1});
      RectTransform* lit = FullRect("Highlight", &s->transform());
      AddImage(lit->gameObject(), StarSprite(), kSun);
      GameObject* sg = &s->gameObject();
      auto* anim = sg->AddComponent<engine::Animator>();
      // The lambda is called on the spot, so its reference to sg is used while sg is still in
      // scope; what gets bound is the finished clip. It grows the star from 0.6 to full size in
      // 0.3 seconds, overshooting slightly before it settles.
      anim->Bind(engine::AnimatorBinding::Trigger("Show", [&] {
        engine::TweenClip c;
        c.Add(engine::Tween::LocalScaleFromTo(sg, {0.6f, 0.6f, 1}, {1, 1, 1}, 0.3f, engine::Ease::OutBack));
        return c;
      }()));
      auto* star = sg->AddComponent<LevelStar>();
      star->highlight = &lit->gameObject();
      *slots[i] = star;
    }
    RectTransform* gems = UiRect("Gems", &root.transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 18}, {200, 54});
    RectTransform* gemIcon = UiRect("Icon", &gems->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {26, 0}, {52, 48});
    AddImage(gemIcon->gameObject(), GemSprite(), Color::White());
    // Stretched over the holder, moved 84 to the right and made 84 narrower: 200 - 84 = 116 wide,
    // ending at the holder's right edge. The icon covers 26 to 78, which leaves a gap of 6.
    RectTransform* gemText = UiRect("Count", &gems->transform(), {0, 0}, {1, 1}, {0, 0.5f}, {84, 0}, {-84, 0});
    preview->_gemsText = AddText(gemText->gameObject(), "0", 44, kInk, engine::TextAnchor::MiddleLeft);
    preview->_gemsHolder = &gems->gameObject();
    preview->_lockGameobject = &lock->gameObject();
    preview->_levelSprite = picImg;
    preview->_canvasComponent = group;
    // A tap selects the level; a tap on the selected one enters it.
    auto* tap = card->gameObject().AddComponent<engine::UIButton>();
    tap->targetGraphic = cardImg;
    Handle<LevelPreview> hp(preview);
    // The card looks up its own index at each tap instead of storing one, so it follows the
    // manager's current list. A card that is not in the list does nothing.
    tap->onClick.AddListener([hm, hp] {
      if (!hm || !hp) return;
      const auto& items = hm->LevelItemList();
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)].get() != hp.get()) continue;
        // StepBy takes a distance, not an index: tapping card 5 while 2 is selected steps by 3,
        // and tapping card 0 steps by -2.
        if (i == hm->selectedIndex())
          hm->AcceptSelected();
        else
          hm->StepBy(i - hm->selectedIndex());
      }
    });
  };
  return p;
}

}  // namespace

void BuildMainScene() {
  Backdrop();
  auto* controller = GameObject::Create("MainScene_Controller")->AddComponent<MainScene_Controller>();
  controller->_levelsReferences = MainScene_Controller::LoadLevelReferences();
  auto* rewardGo = GameObject::Create("AdReward");
  rewardGo->AddComponent<Ads>();
  AdReward* reward = rewardGo->AddComponent<AdReward>();

  // Settings, over the title view and the level selection.
  GameObject* settingsCanvas = CreateCanvas("SettingsCanvas", 50);
  // One panel serves both Settings buttons, in the title view and in the level selection. Its
  // canvas order of 50 puts it above both, which use 10.
  SettingsPanel* settings = BuildSettingsPanel(&settingsCanvas->transform());
  Handle<SettingsPanel> hs(settings);

  // Title view.
  GameObject* titleCanvas = CreateCanvas("MainTitleHud", 10);
  Transform* troot = &titleCanvas->transform();
  AddStickerTitle(troot, "Quolt", {0.5f, 0.5f}, {0, 170}, 210);
  Handle<MainScene_Controller> hc(controller);
  // Decides the lower row of the title view: with a Quit button, Settings and Quit stand at -160
  // and 160, 20 apart; without one, Settings is centred.
  const bool quit = IsDesktopBuild();
  engine::UIButton* titlePlay =
      AddPillButton("PlayButton", troot, {0.5f, 0.5f}, {0, -110}, {460, 140}, kCoral, Localised("menu_play"), 70);
  titlePlay->onClick.AddListener([hc] {
    if (hc) hc->PlayGameButton();
  });
  auto* titleFocus = titleCanvas->AddComponent<MenuFocus>();
  titleFocus->Add(titlePlay);
  engine::UIButton* titleSettings = AddPillButton("SettingsButton", troot, {0.5f, 0.5f}, {quit ? -160.0f : 0.0f, -270},
                                                  {300, 110}, kSkyBlue, Localised("menu_settings"), 50);
  titleSettings->onClick.AddListener([hs] {
    if (hs) hs->Open();
  });
  // The two numbers are row and column: Settings starts the row under Play, and Quit, when
  // present, stands to its right.
  titleFocus->Add(titleSettings, 1, 0);
  if (quit) {
    // The saved progress and the settings are written as they change: nothing is left to save.
    engine::UIButton* titleQuit = AddPillButton("QuitButton", troot, {0.5f, 0.5f}, {160, -270}, {300, 110},
                                                Hex(0x8A8FA8), Localised("menu_quit"), 50);
    titleQuit->onClick.AddListener([] {
      engine::Log::Info("Quit from the title view");
      engine::Runtime::Current().Quit();
    });
    titleFocus->Add(titleQuit, 1, 1);
  }
  controller->MainTitleHud = titleCanvas;
  controller->tileMapObject = BuildTitleScenery();
  // The camera pans up to the selection, leaving the scenery below.
  if (GameObject* cam = GameObject::Find("Main Camera")) {
    // With no camera found, cameraAnimator stays unset, which is why the Back handler below tests
    // it before use.
    auto* anim = cam->AddComponent<engine::Animator>();
    engine::TweenClip up;
    up.Add(engine::Tween::LocalPositionFromTo(cam, {0, 0, -10}, {0, 10, -10}, 0.6f, engine::Ease::InOutQuad));
    anim->Bind(engine::AnimatorBinding::Trigger("GotoUp", up));
    engine::TweenClip down;
    // The exact reverse of the move up: the same 10 units in the same 0.6 seconds, with z kept at
    // -10 in both.
    down.Add(engine::Tween::LocalPositionFromTo(cam, {0, 10, -10}, {0, 0, -10}, 0.6f, engine::Ease::InOutQuad));
    anim->Bind(engine::AnimatorBinding::Trigger("GotoDown", down));
    controller->cameraAnimator = anim;
  }

  // Level selection.
  GameObject* selCanvas = CreateCanvas("LevelSelector", 10);
  Transform* sroot = &selCanvas->transform();
  auto* manager = selCanvas->AddComponent<MainLevels_Manager>();
  Handle<MainLevels_Manager> hm(manager);
  manager->_adRewardRef = reward;
  // The template needs the manager for its taps, so it is made once the manager exists.
  manager->_levelTemplate = PreviewTemplate(manager);
  RectTransform* heading = UiRect("LevelTitle", sroot, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {1400, 130});
  RectTransform* headingBack =
      UiRect("Back", &heading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 120});
  AddImage(headingBack->gameObject(), PillSprite(), Color{1, 1, 1, 0.85f}, true);
  // The level's name stays inside the pill, clear of its round ends.
  manager->_titleText =
      AddText(UiRect("Text", &heading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900 - 110, 120 - 16})
                  ->gameObject(),
              "", 66, kInk);
  // The mask cuts off cards that slide past the 1500-wide window; at 420 high it leaves 20 above
  // and below a 380-high card.
  RectTransform* viewport = UiRect("Viewport", sroot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1500, 420});
  viewport->gameObject().AddComponent<engine::RectMask2D>();
  // Has no size of its own and starts at the viewport's left middle, matching the left-middle
  // anchor of the cards.
  RectTransform* content = UiRect("Content", &viewport->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {0, 0});
  manager->_viewportTransform = viewport;
  manager->_contentTransform = content;
  for (int side = 0; side < 2; ++side) {
    // At 830 from the centre and 100 wide, an arrow's inner edge is at 780, 30 outside the
    // viewport's half width of 750.
    RectTransform* arrow = UiRect(side == 0 ? "LeftArrow" : "RightArrow", sroot, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {side == 0 ? -830.0f : 830.0f, 40}, {100, 120});
    engine::UIImage* img = AddImage(arrow->gameObject(), ArrowSprite(), Color::White(), false, true);
    // Both sides use the same picture; a negative x scale mirrors it for the left.
    if (side == 0) arrow->transform().SetLocalScale({-1, 1, 1});
    auto* b = arrow->gameObject().AddComponent<engine::UIButton>();
    b->targetGraphic = img;
    const int delta = side == 0 ? -1 : 1;
    b->onClick.AddListener([hm, delta] {
      if (hm) hm->StepBy(delta);
    });
    (side == 0 ? manager->_leftArrow : manager->_rightArrow) = &arrow->gameObject();
  }
  engine::UIButton* play =
      AddPillButton("PlayButton", sroot, {0.5f, 0}, {0, 150}, {420, 140}, kCoral, Localised("menu_play"), 64);
  play->onClick.AddListener([hm] {
    if (hm) hm->AcceptSelected();
  });
  manager->_playButton = &play->gameObject();
  // Stands at the same spot as Play, so the two must not show together. It starts hidden, and the
  // manager gets references to both.
  engine::UIButton* ads =
      AddPillButton("AdsButton", sroot, {0.5f, 0}, {0, 150}, {560, 140}, kTeal, Localised("menu_watch_ad"), 56);
  ads->onClick.AddListener([hm] {
    if (hm) hm->SendRewardByCurrentLevel();
  });
  manager->_adsButton = ads;
  ads->gameObject().SetActive(false);
  engine::UIButton* lang =
      AddPillButton("LanguageButton", sroot, {1, 1}, {-190, -75}, {300, 100}, kSkyBlue, Localised("menu_language"), 44);
  lang->onClick.AddListener([hm] {
    if (hm) hm->LoadLanguageScene();
  });
  engine::UIButton* selSettings =
      AddPillButton("SettingsButton", sroot, {0, 1}, {190, -75}, {300, 100}, kSun, Localised("menu_settings"), 44);
  selSettings->onClick.AddListener([hs] {
    if (hs) hs->Open();
  });
  // Keyboard and gamepad: left/right walk the strip (the "Interface" map), up/down reach the
  // buttons; Accept on the strip enters the level, Back returns to the title view.
  auto* selFocus = selCanvas->AddComponent<MenuFocus>();
  // The order of these calls numbers the entries: 0 Play, 1 the advert button, 2 Settings, 3
  // Language. The callbacks below depend on those numbers, so a new entry belongs at the end. Play
  // and the advert button share one row and column, as they share one place on screen.
  selFocus->Add(play, 1, 0);
  selFocus->Add(ads, 1, 0);
  selFocus->Add(selSettings, 0, 0);
  selFocus->Add(lang, 0, 1);
  Handle<MenuFocus> hf(selFocus);
  // Focuses whichever of Play and the advert button is active, Play first. With neither active the
  // focus stays where it is.
  const auto toStrip = [](MenuFocus& f) {
    for (int i : {0, 1})
      if (f.entries[static_cast<std::size_t>(i)].button &&
          f.entries[static_cast<std::size_t>(i)].button->gameObject().activeInHierarchy()) {
        f.Focus(i);
        return;
      }
  };
  // Left or right pressed on Settings or Language first brings the focus back to the lower button.
  selFocus->onAdjust = [hf, toStrip](int entry, int) {
    if (hf && entry > 1) toStrip(*hf);
    return true;  // the strip takes left and right
  };
  selFocus->onAccept = [](int entry) { return entry == 0; };  // the "Interface" map enters
  selFocus->onBack = [hc] {
    if (!hc) return;
    // The action is chosen before it is triggered, then the camera pans back down to the scenery.
    hc->selectedAction = Quolt::MainSceneAction::mainScene;
    hc->TriggerMainSceneAction();
    if (hc->cameraAnimator) hc->cameraAnimator->SetTrigger("GotoDown");
  };
  // Decides whether the strip may react to the "Interface" map. Stepping is allowed with focus on
  // entry 0 or 1, accepting on entry 0 alone: on the advert button left and right still walk the
  // strip, but Accept is left to the button. With focus on Settings or Language, or with another
  // menu on top, both are refused. If the focus component is gone, both are allowed.
  manager->inputGate = [hf](bool accept) {
    return !hf || (MenuFocus::Top() == hf.get() && hf->focusedIndex() <= (accept ? 0 : 1));
  };
  controller->level_Manager = manager;
  // Switched off after everything on it is wired; the controller keeps its way to it through
  // level_Manager.
  selCanvas->SetActive(false);
}

void RegisterMenuScenes(engine::Runtime& runtime) {
  // Comes before the scenes are registered, since each of the three builders starts by building
  // the backdrop.
  RegisterBackdropImages();
  // Done here at registration and not in a scene builder, so reopening a menu scene does not
  // install it again.
  AdsManager::InstallDeathAdvert();
  // Stores the builder under the name its class declares, so code that opens the scene by that
  // constant stays in step with it.
  runtime.RegisterScene(std::string(InitScene::kSceneName), BuildInitScene);
  runtime.RegisterScene(std::string(Hud_Language::kSceneName), BuildLanguageScene);
  runtime.RegisterScene(std::string(Quolt::mainSceneName), BuildMainScene);
}

}  // namespace game
