// Coins (collected once, counted by value, gone 2 s later), wooden signs (open
// for the steered figure within the upward sweep, close when nobody is there
// or the game is frozen, localised text, optional button unlock) and arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/headless_audio.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/asset_loading.h"
#include "game/input/binding_overrides.h"
#include "game/level_test_fixture.h"
#include "game/localisation/language.h"
#include "game/objects/coin.h"
#include "game/objects/wooden_arrow.h"
#include "game/objects/wooden_sign.h"
#include "game/prefabs/coin_prefabs.h"
#include "game/prefabs/sign_prefabs.h"

using engine::Vec3;
using game::Coin;
using game::QuoltLevel;
using game::QuoltPlayerController;
using game::WoodenSign;

namespace {

// Matches the whole clip name and counts since the list was last emptied, so a result of 1 also
// rules out a second play.
int Played(const std::string& clip) {
  const auto& p = game::PlayedLevelClips();
  return static_cast<int>(std::count(p.begin(), p.end(), clip));
}

// Counts the coin updates and notes the total at the moment of each call. A coin that told the HUD
// before adding its value would leave the old total in lastShown.
class CountingHud : public game::QuoltLevelHud {
 public:
  int coinUpdates = 0;
  int lastShown = -1;
  void UpdateCoinsText() override {
    ++coinUpdates;
    lastShown = QuoltLevel::CollectedCoins();
  }
  void CheckButtonActivation(int) override {}
};

// Builders for figures, coins and signs. The prefabs take their settings as values, so these have
// to be filled in before Instantiate. A later change to the local struct would not reach the
// object.
class ObjectsTest : public leveltest::LevelTest {
 protected:
  // A figure with a floating body on the figures' layer (10), tagged "Player".
  QuoltPlayerController* Figure(const std::string& name, Vec3 at) {
    QuoltPlayerController* pj = MakeFigure(name, at);
    pj->gameObject().layer = 10;
    // Without gravity the figure hangs where it is put, which lets the sign tests place it at a
    // chosen height in the sweep.
    pj->gameObject().AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    pj->gameObject().AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    return pj;
  }
  Coin* MakeCoin(int value, Vec3 at) {
    game::CoinValues v;
    v.coinValue = value;
    return engine::GameObject::Instantiate(game::CoinPrefab(v), at)->GetComponent<Coin>();
  }
  // With the defaults the sweep goes 3 units up with a radius of 0.5, so it reaches to 3.5 above
  // the sign, and a figure with a body of 0.3 is met up to a height of 3.8.
  WoodenSign* MakeSign(Vec3 at, std::string key = "sign_key", float cast = 3, float area = 0.5f) {
    game::WoodenSignValues v;
    v._langString = std::move(key);
    v._castDirection = cast;
    v._triggerArea = area;
    return engine::GameObject::Instantiate(game::WoodenSignPrefab(v), at)->GetComponent<WoodenSign>();
  }
  void Frames(int n) { runtime().RunFrames(n); }
};

}  // namespace

// ---- coins ----

TEST_F(ObjectsTest, CoinShowsItsValueAndAddsItOnce) {
  QuoltLevel* level = MakeLevel(1);
  auto* hud = engine::GameObject::Create("Hud")->AddComponent<CountingHud>();
  level->hudCanvas = hud;
  Coin* coin = MakeCoin(5, {3, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0});
  QuoltPlayerController* b = Figure("B", {6, 0, 0});
  level->_levelFigures = {{a, {}}, {b, {}}};
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(coin->textObject->text, "5");
  // Starting the level may update the HUD as well, so the test compares with this count and not
  // with 0.
  const int updatesAtStart = hud->coinUpdates;

  // Both figures reach the coin in the same step: it counts once.
  a->transform().SetPosition({3, 0, 0});
  b->transform().SetPosition({3, 0.1f, 0});
  Frames(2);
  EXPECT_TRUE(coin->IsUsed());
  // 5 and not 10: the first contact marks the coin as used, and the second one in the same step
  // must find that mark.
  EXPECT_EQ(QuoltLevel::CollectedCoins(), 5);
  EXPECT_EQ(hud->coinUpdates, updatesAtStart + 1);
  EXPECT_EQ(hud->lastShown, 5);
  EXPECT_EQ(Played("obj_Coin"), 1);
  EXPECT_TRUE(coin->particles->isPlaying());
  // The gem is only made transparent. Its object has to live on while the particles play, so the
  // sprite is still there although it cannot be seen.
  EXPECT_EQ(coin->gemSprite->color, (engine::Color{0, 0, 0, 0}));
  EXPECT_FALSE(coin->textObject.alive());  // the label went at once
  EXPECT_TRUE(coin->gemSprite.alive());

  // Leaving and coming back collects nothing more; the coin is gone 2 s after.
  a->transform().SetPosition({0, 0, 0});
  Frames(5);
  a->transform().SetPosition({3, 0, 0});
  Frames(5);
  EXPECT_EQ(QuoltLevel::CollectedCoins(), 5);
  // The handle can be asked whether the coin still exists after it is destroyed, which the plain
  // pointer cannot.
  engine::Handle<Coin> handle(coin);
  // Together with the 12 frames above this makes 112 frames, or 1.87 s, just short of the 2 s. The
  // 15 that follow bring it to 127 frames, or 2.12 s, so the removal must fall between the two
  // checks.
  Frames(100);  // ~1.8 s after collection
  EXPECT_TRUE(handle.alive());
  Frames(15);
  EXPECT_FALSE(handle.alive());
}

TEST_F(ObjectsTest, CoinIgnoresBodiesNotTaggedPlayer) {
  QuoltLevel* level = MakeLevel(1);
  Coin* coin = MakeCoin(1, {0, 0, 0});
  auto* box = engine::GameObject::Create("Box");
  // On the figures' layer and with the same body size as a figure, so the layer cannot be what
  // keeps the coin from being collected.
  box->layer = 10;
  box->transform().SetPosition({0, 3, 0});
  box->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  box->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
  ASSERT_TRUE(StartLevel(level));
  // Moved onto the coin only once the level runs, so that the contact begins during play as it
  // does for a figure.
  box->transform().SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(coin->IsUsed());
  EXPECT_EQ(QuoltLevel::CollectedCoins(), 0);
  EXPECT_EQ(Played("obj_Coin"), 0);
}

// ---- signs ----

TEST_F(ObjectsTest, SignTextIsTheLocalisedKeyAndTheBoardFitsIt) {
  // The table and the language have to be set before the level starts, because the signs look up
  // their text from them. The key "nope" is left out on purpose to show the fallback text.
  game::AssetOverrides::SetText(
      "Language",
      R"({"es": {"sign_key": "Hola"}, "en": {"sign_key": "Press the switch to change the colour", "short": "Go"}, "ru": {}})");
  game::Language::SetGameLanguage("en");
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* longSign = MakeSign({0, 0, 0}, "sign_key");
  WoodenSign* shortSign = MakeSign({10, 0, 0}, "short");
  WoodenSign* missing = MakeSign({20, 0, 0}, "nope");
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(longSign->_textComponent->text, "Press the switch to change the colour");
  EXPECT_EQ(shortSign->_textComponent->text, "Go");
  EXPECT_EQ(missing->_textComponent->text, "@NULL-> nope");
  const float preferred = longSign->_textComponent->preferredWidth();
  // The long text must need more than the minimum width. Otherwise both boards would end up at the
  // minimum and the next check would say nothing about fitting.
  ASSERT_GT(preferred * 0.1f, WoodenSign::_minCanvasWidth);
  // The board takes a tenth of the text's preferred width, but at least _minCanvasWidth, and adds
  // the padding afterwards. The short text below shows the minimum case.
  EXPECT_NEAR(longSign->_canvasRect->rect().width, preferred * 0.1f + WoodenSign::_textPadding, 1e-3f);
  EXPECT_NEAR(shortSign->_canvasRect->rect().width, WoodenSign::_minCanvasWidth + WoodenSign::_textPadding, 1e-3f);
}

TEST_F(ObjectsTest, SignNamesTheBoundControlOfTheDeviceInUseAndFollowsChanges) {
  game::AssetOverrides::SetText("Language", R"({"es": {}, "en": {"grow": "Press {Increase} to grow"}, "ru": {}})");
  game::Language::SetGameLanguage("en");
  // Clears what earlier tests pressed, so that the keyboard counts as the device in use and the
  // first text names a key.
  engine::InputSystem::Reset();
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* sign = MakeSign({0, 0, 0}, "grow");
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(sign->_textComponent->text, "Press Z to grow");
  const float keyWidth = sign->_canvasRect->rect().width;

  // A press on the pad is enough to make it the device in use; the sign picks this up on the next
  // frame without being opened.
  engine::InputSystem::Instance().OnGamepadButton("leftShoulder", true);
  Frames(1);
  EXPECT_EQ(sign->_textComponent->text, "Press X to grow") << "a pad in use: its button";
  const auto& grow = game::BindingOverrides::Slots()[1];
  // The slot is taken by its index, so this stops the test if the order of the slots changes,
  // before the wrong action is bound.
  ASSERT_EQ(grow.action, "Increase");
  ASSERT_TRUE(game::BindingOverrides::Rebind(grow, game::BindingDevice::gamepad, "<Gamepad>/leftShoulder"));
  Frames(1);
  EXPECT_EQ(sign->_textComponent->text, "Press LB to grow") << "a rebinding shows at once";

  // Any key makes the keyboard the device in use again. The rebinding follows in the same frame,
  // so the sign has to take up both changes in one refresh.
  engine::InputSystem::Instance().OnKey("d", true);
  ASSERT_TRUE(game::BindingOverrides::Rebind(grow, game::BindingDevice::keyboard, "<Keyboard>/space"));
  Frames(1);
  EXPECT_EQ(sign->_textComponent->text, "Press Space to grow");
  // Not narrower is all that can be asked: if both texts fit within the minimum width, the board
  // keeps the same size.
  EXPECT_GT(sign->_canvasRect->rect().width, keyWidth - 1e-3f) << "the board fits the new text";
  engine::InputSystem::Reset();
}

TEST_F(ObjectsTest, SignOpensForTheSteeredFigureAndClosesWhenItLeaves) {
  engine::Audio::SetDevice(nullptr);  // a fresh headless device: the sounds the sign plays
  auto sounds = [] {
    std::vector<std::string> heard;
    // Reads the device anew on each call and keeps the order of the plays, so comparing the whole
    // list also shows that no sound was repeated while the sign stayed open.
    for (const auto& p : engine::Audio::Headless()->plays()) {
      if (p.clip.rfind("sfx_wood", 0) != 0) continue;  // the level's own sounds
      heard.push_back(p.clip);
      EXPECT_FLOAT_EQ(p.volume, 0.5f) << p.clip;
    }
    return heard;
  };
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* sign = MakeSign({0, 0, 0});
  QuoltPlayerController* a = Figure("A", {-10, 0, 0});
  QuoltPlayerController* b = Figure("B", {10, 0, 0});
  level->_levelFigures = {{a, {}}, {b, {}}};
  ASSERT_TRUE(StartLevel(level));
  Frames(3);
  EXPECT_FALSE(sign->ActiveAnimator());

  // The figure not under control does not open it.
  b->transform().SetPosition({0, 1.5f, 0});
  Frames(5);
  EXPECT_FALSE(sign->ActiveAnimator());

  EXPECT_TRUE(sounds().empty());
  a->transform().SetPosition({0.3f, 2.5f, 0});  // within the sweep (3 up, radius 0.5)
  Frames(3);
  EXPECT_TRUE(sign->ActiveAnimator());
  EXPECT_EQ(sounds(), std::vector<std::string>{"sfx_wood_open"});
  // The body's lower edge is at 3.9 and the sweep ends at 3.5, so A is out of it. Opening needs
  // the steered figure, but staying open needs just some figure in the sweep.
  a->transform().SetPosition({0, 4.2f, 0});  // above the sweep: only B is hit, which leaves it open
  Frames(5);
  EXPECT_TRUE(sign->ActiveAnimator());
  b->transform().SetPosition({10, 0, 0});  // nobody at all
  Frames(3);
  EXPECT_FALSE(sign->ActiveAnimator());
  EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_wood_open", "sfx_wood_close"}));
  engine::Audio::SetDevice(nullptr);
}

TEST_F(ObjectsTest, SignStaysOpenForTheFirstFigureAfterAChangeUntilNobodyIsNear) {
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* sign = MakeSign({0, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 1, 0});
  QuoltPlayerController* b = Figure("B", {10, 0, 0});
  level->_levelFigures = {{a, {}}, {b, {}}};
  ASSERT_TRUE(StartLevel(level));
  Frames(3);
  ASSERT_TRUE(sign->ActiveAnimator());
  QuoltLevel::FigureCycle(false);  // B is steered now; A still stands there
  // Makes sure that the switch took place; if A were still steered, the sign staying open would
  // prove nothing.
  ASSERT_TRUE(b->Player_isActive());
  Frames(10);
  EXPECT_TRUE(sign->ActiveAnimator());
  a->transform().SetPosition({-10, 0, 0});
  Frames(3);
  EXPECT_FALSE(sign->ActiveAnimator());
}

TEST_F(ObjectsTest, FreezingClosesAnOpenSignAndResumingReopensIt) {
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* sign = MakeSign({0, 0, 0});
  auto* probe = MakeProbe("Probe");  // a registered object, so the freeze broadcast has a subscriber
  (void)probe;
  QuoltPlayerController* a = Figure("A", {0, 1, 0});
  level->_levelFigures = {{a, {}}};
  ASSERT_TRUE(StartLevel(level));
  Frames(3);
  ASSERT_TRUE(sign->ActiveAnimator());
  QuoltLevel::SetGameFreezeState(true);
  Frames(3);
  EXPECT_FALSE(sign->ActiveAnimator());
  // A has not moved, so this shows that the freeze itself clears the state and not a figure
  // leaving. Resuming then finds A again and opens the sign without a new approach.
  EXPECT_FALSE(sign->FigureIsClose());
  QuoltLevel::SetGameFreezeState(false);
  Frames(3);
  EXPECT_TRUE(sign->ActiveAnimator());
}

TEST_F(ObjectsTest, SignWithoutSweepLengthWarnsOnceAndSweepsFive) {
  engine::LogCapture log;
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* sign = MakeSign({0, 0, 0}, "k", 0);
  // A sweep of 3 would end at 3.5, below the body's lower edge at 4.3, so the sign can open only
  // if the default of 5 is really used.
  QuoltPlayerController* a = Figure("A", {0, 4.6f, 0});
  level->_levelFigures = {{a, {}}};
  ASSERT_TRUE(StartLevel(level));
  Frames(5);
  const std::string warning =
      "Dirección del circle cast tiene valor inferior o igual a 0, se va a asignar el valor por defecto de 5";
  // Still one warning after several frames of sweeping, because the stored length is replaced and
  // the next sweep no longer finds 0.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, warning), 1);
  EXPECT_FLOAT_EQ(sign->_castDirection, 5);
  EXPECT_TRUE(sign->ActiveAnimator());
}

TEST_F(ObjectsTest, SignUnlocksItsButtonOnlyWhileLocked) {
  QuoltLevel* level = MakeLevel(1);
  WoodenSign* locked = MakeSign({0, 0, 0});
  WoodenSign* unlocked = MakeSign({10, 0, 0});
  bool lockedState = false;
  int lockedUnlocks = 0, unlockedUnlocks = 0;
  // The first function tells whether the button is already unlocked and the second unlocks it.
  // Both refer to locals of this test, so the sign may call them only while the test runs.
  locked->_buttonToActivate = {[&] { return lockedState; },
                               [&] {
                                 ++lockedUnlocks;
                                 // Remembers the unlocking, so the second opening finds the button
                                 // unlocked. Without this line the sign would unlock it again and
                                 // the count would be 2.
                                 lockedState = true;
                               }};
  unlocked->_buttonToActivate = {[] { return true; }, [&] { ++unlockedUnlocks; }};
  QuoltPlayerController* a = Figure("A", {0, 1, 0});
  level->_levelFigures = {{a, {}}};
  ASSERT_TRUE(StartLevel(level));
  // Each round moves A from one sign to the other, which closes the first and opens the second, so
  // each sign opens twice.
  for (int round = 0; round < 2; ++round) {  // open and close each sign twice
    a->transform().SetPosition({0, 1, 0});
    Frames(3);
    EXPECT_TRUE(locked->ActiveAnimator());
    a->transform().SetPosition({10, 1, 0});
    Frames(3);
    EXPECT_FALSE(locked->ActiveAnimator());
    EXPECT_TRUE(unlocked->ActiveAnimator());
  }
  EXPECT_EQ(lockedUnlocks, 1);
  EXPECT_EQ(unlockedUnlocks, 0);
}

// ---- arrows ----

TEST_F(ObjectsTest, ArrowAngleIsLimitedAndTurnsThePointer) {
  struct Case {
    float authored, reads;
  };
  // Angles outside 0 to 360 are cut off at the nearer end, not wrapped round: -30 reads 0 and not
  // 330, and 400 reads 360 and not 40.
  const Case cases[] = {{-30, 0}, {400, 360}, {90, 90}, {215.5f, 215.5f}};
  for (const Case& c : cases) {
    game::WoodenArrowValues v;
    v._arrowDirection = c.authored;
    auto* go = engine::GameObject::Instantiate(game::WoodenArrowPrefab(v), Vec3{});
    auto* arrow = go->GetComponent<game::WoodenArrow>();
    EXPECT_FLOAT_EQ(arrow->ArrowDirection(), c.reads) << c.authored;
    // The pointer is compared by sine and cosine because one direction can be given as different
    // angles, such as 0 and 360, or 215.5 and -144.5. Comparing the degrees directly could fail on
    // a correct pointer.
    const float turned = arrow->_flatArrowPivot->transform().rotation() * 3.14159265f / 180;
    const float wanted = c.reads * 3.14159265f / 180;
    EXPECT_NEAR(std::cos(turned), std::cos(wanted), 1e-4f) << c.authored;
    EXPECT_NEAR(std::sin(turned), std::sin(wanted), 1e-4f) << c.authored;
    arrow->SetArrowDirection(c.authored);
    // Looks at the field itself, since the getter could limit the value on reading. The setter has
    // to store the angle already limited.
    EXPECT_FLOAT_EQ(arrow->_arrowDirection, c.reads) << c.authored;
  }
}
