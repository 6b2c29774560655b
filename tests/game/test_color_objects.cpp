// Color cubes and switches: the active color decides which cubes block and
// which switches show pressed; a figure stepping into a ready switch makes its
// color the level's, with one switch sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/level_test_fixture.h"
#include "game/objects/color_cube.h"
#include "game/prefabs/color_prefabs.h"

using engine::Vec3;
using game::ColorCube;
using game::ColorSwitch;
using game::QuoltLevel;
using Color = game::Quolt::ColorCubeColor;

namespace {

// Counts exact matches of the clip name over the whole list of played clips. The result is a
// running total, so a test that presses two switches sees 1 and then 2.
int Played(const std::string& clip) {
  const auto& p = game::PlayedLevelClips();
  return static_cast<int>(std::count(p.begin(), p.end(), clip));
}

// Builds small color levels by hand. Objects are placed first, StartLevel then applies the start
// color, and figures are moved by setting their position and running a few frames so that physics
// can notice the contact. The two Expect helpers check a whole cube or switch at once, behaviour
// and looks together.
class ColorObjectsTest : public leveltest::LevelTest {
 protected:
  ColorCube* Cube(Color c, Vec3 at, engine::Vec2 size = {1, 1}) {
    // The values are fixed in the prefab before it is instantiated, so color and size are set by
    // the time the component exists.
    game::ColorCubeValues v;
    v.cubeColor = c;
    v.size = size;
    return engine::GameObject::Instantiate(game::ColorCubePrefab(v), at)->GetComponent<ColorCube>();
  }
  ColorSwitch* Switch(Color c, Vec3 at) {
    game::ColorSwitchValues v;
    v.switchColor = c;
    return engine::GameObject::Instantiate(game::ColorSwitchPrefab(v), at)->GetComponent<ColorSwitch>();
  }
  // A floating body with a round shape, tagged as asked, on the figures' layer.
  engine::GameObject* Toucher(const char* tag, Vec3 at) {
    auto* go = engine::GameObject::Create(tag);
    go->tag = tag;
    go->layer = 10;
    go->transform().SetPosition(at);
    go->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);  // moved by hand, floats
    // With radius 0.3, a toucher at height 3 spans 2.7 to 3.3 and is clear of a switch at height
    // 0, while at 0.2 it spans -0.1 to 0.5 and is in it.
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    return go;
  }
  void Steps(int frames) { runtime().RunFrames(frames); }

  // Solid: box on, solid look drawn, faded look hidden; passable the reverse.
  static void ExpectCube(ColorCube* c, bool solid, const std::string& what) {
    // A failure here is reported at the helper's own line, so the text in what is needed to tell
    // which cube and which moment failed.
    EXPECT_EQ(c->IsActive(), solid) << what;
    EXPECT_EQ(c->ColliderComponent()->enabled(), solid) << what;
    // The enabled flag alone is not enough: this also checks that the box has really entered or
    // left the physics simulation.
    EXPECT_EQ(c->ColliderComponent()->inSimulation(), solid) << what;
    EXPECT_EQ(c->onSprite->enabled(), solid) << what;
    EXPECT_EQ(c->offSprite->enabled(), !solid) << what;
  }
  // Pressed: the pressed look drawn, the ready look hidden.
  static void ExpectSwitch(ColorSwitch* s, bool pressed, const std::string& what) {
    // The sprites are the other way round from a cube: an active switch draws offSprite, an active
    // cube draws onSprite.
    EXPECT_EQ(s->IsActive(), pressed) << what;
    EXPECT_EQ(s->offSprite->enabled(), pressed) << what;
    EXPECT_EQ(s->onSprite->enabled(), !pressed) << what;
  }
};

}  // namespace

TEST_F(ColorObjectsTest, StartColorDecidesEveryCubeAndSwitch) {
  struct Case {
    Color start;
    bool blueSolid, redSolid, yellowSolid, nullSolid;
  };
  // The cube whose color equals the start color is the open one, and the other three are solid.
  // The Null row shows that Null follows the same rule as the real colors.
  const Case cases[] = {
      {Color::Blue, false, true, true, true},
      {Color::Red, true, false, true, true},
      {Color::Yellow, true, true, false, true},
      {Color::Null, true, true, true, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    // The test framework has already run SetUp for the first case and will run TearDown after the
    // last, so only the cases between need the pair called by hand.
    if (!first) {  // a fresh level scene per case
      TearDown();
      SetUp();
    }
    first = false;
    QuoltLevel* level = MakeLevel(1);
    level->startColor = c.start;
    ColorCube* cubes[] = {Cube(Color::Blue, {0, 0, 0}), Cube(Color::Red, {2, 0, 0}), Cube(Color::Yellow, {4, 0, 0}),
                          Cube(Color::Null, {6, 0, 0})};
    ColorSwitch* switches[] = {Switch(Color::Blue, {0, 5, 0}), Switch(Color::Red, {2, 5, 0}),
                               Switch(Color::Yellow, {4, 5, 0})};
    ASSERT_TRUE(StartLevel(level));
    // The order must match the cubes array, and its first three entries also the switches array,
    // since both loops pair them by index.
    const bool solid[] = {c.blueSolid, c.redSolid, c.yellowSolid, c.nullSolid};
    for (int i = 0; i < 4; ++i)
      ExpectCube(cubes[i], solid[i], "start " + std::to_string(int(c.start)) + " cube " + std::to_string(i));
    // A color that opens its cube presses its switch, hence the negation. With start Red, solid[1]
    // is false, so switch 1 must be pressed. The loop stops at 3 because no Null switch is placed.
    for (int i = 0; i < 3; ++i)
      ExpectSwitch(switches[i], !solid[i], "start " + std::to_string(int(c.start)) + " switch " + std::to_string(i));
    EXPECT_EQ(Played("obj_Switch"), 0);  // the start color is silent
  }
}

TEST_F(ColorObjectsTest, FadedLookIsHalfGreyAtDisableAlpha) {
  QuoltLevel* level = MakeLevel(1);
  game::ColorCubeValues v;
  // Only the alpha is set, so the cube keeps the default color, which the last check shows to be
  // Blue.
  v.disableAlpha = 0.25f;
  ColorCube* cube = engine::GameObject::Instantiate(game::ColorCubePrefab(v), Vec3{})->GetComponent<ColorCube>();
  ASSERT_TRUE(StartLevel(level));
  // disableAlpha replaces the alpha only, and the grey stays at 0.5. Both numbers are exact in
  // binary, so comparing without a tolerance works.
  EXPECT_EQ(cube->offSprite->color, (engine::Color{0.5f, 0.5f, 0.5f, 0.25f}));
  EXPECT_EQ(cube->onSprite->color, game::ColorCubeArtColor(Color::Blue));  // keeps its own color
}

TEST_F(ColorObjectsTest, AnOpenCubeKeepsItsColorAndEachColorHasItsOwnSymbol) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Red;  // red cubes open, blue and yellow solid
  ColorCube* cubes[] = {Cube(Color::Blue, {0, 0, 0}), Cube(Color::Red, {2, 0, 0}), Cube(Color::Yellow, {4, 0, 0})};
  ASSERT_TRUE(StartLevel(level));
  runtime().Frame();
  // Finds a look by the name of its child object and gives null if the child or its renderer is
  // missing.
  auto renderer = [](ColorCube* c, const char* child) {
    engine::Transform* t = c->transform().Find(child);
    return t ? t->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
  };
  std::set<const void*> symbols;
  for (ColorCube* c : cubes) {
    const bool open = !c->IsActive();
    engine::SpriteRenderer* rim = renderer(c, "OpenRim");
    engine::SpriteRenderer* solidSymbol = renderer(c, "Symbol");
    engine::SpriteRenderer* openSymbol = renderer(c, "OpenSymbol");
    ASSERT_TRUE(rim && solidSymbol && openSymbol);
    // Open: an outline and the symbol in the cube's own color, untouched by the faded tint.
    EXPECT_EQ(rim->enabled(), open);
    EXPECT_EQ(openSymbol->enabled(), open);
    EXPECT_EQ(solidSymbol->enabled(), !open);
    EXPECT_EQ(rim->color, game::ColorCubeArtColor(c->cubeColor));
    EXPECT_EQ(openSymbol->color, game::ColorCubeArtColor(c->cubeColor));
    // The set holds sprite addresses, so three entries prove three different sprite objects; a
    // sprite shared by two colors would leave only two.
    symbols.insert(solidSymbol->sprite.get());
  }
  // Confirms that the loop has met both an open and a solid cube, so both outcomes of its checks
  // were used.
  EXPECT_TRUE(!cubes[1]->IsActive() && cubes[0]->IsActive());
  EXPECT_EQ(symbols.size(), 3u) << "three colors, three symbols";
  // Switching to blue: the red cube turns solid and shows its white symbol again.
  cubes[1]->SetGlobalColorValue(Color::Blue);
  runtime().Frame();
  EXPECT_FALSE(renderer(cubes[1], "OpenRim")->enabled());
  EXPECT_TRUE(renderer(cubes[1], "Symbol")->enabled());
}

TEST_F(ColorObjectsTest, FigureInReadySwitchBroadcastsItsColorOnce) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Red;
  ColorCube* blue = Cube(Color::Blue, {0, 0, 0});
  ColorCube* red = Cube(Color::Red, {2, 0, 0});
  ColorSwitch* blueA = Switch(Color::Blue, {10, 0, 0});
  ColorSwitch* blueB = Switch(Color::Blue, {20, 0, 0});
  ColorSwitch* redSw = Switch(Color::Red, {30, 0, 0});
  // The figure starts above the switch, so moving it down later is a real entry.
  engine::GameObject* figure = Toucher("Player", {10, 3, 0});
  ASSERT_TRUE(StartLevel(level));
  ExpectSwitch(blueA, false, "before");
  ExpectSwitch(redSw, true, "before");

  figure->transform().SetPosition({10, 0.2f, 0});
  Steps(3);
  EXPECT_EQ(level->ActiveColor(), Color::Blue);
  // Two blue switches exist, but only the touched one may sound. The other changes its look
  // because the level's color changed.
  EXPECT_EQ(Played("obj_Switch"), 1);
  ExpectCube(blue, false, "blue cube after blue switch");
  ExpectCube(red, true, "red cube after blue switch");
  ExpectSwitch(blueA, true, "touched switch");
  ExpectSwitch(blueB, true, "the other blue switch");
  ExpectSwitch(redSw, false, "red switch released");

  // Leaving and entering the pressed switch again does nothing.
  figure->transform().SetPosition({10, 3, 0});
  Steps(3);
  figure->transform().SetPosition({10, 0.2f, 0});
  Steps(3);
  // The total is still 1: the switch was already pressed when the figure came back, so the entry
  // was ignored.
  EXPECT_EQ(Played("obj_Switch"), 1);

  // The red switch, pressed by the same figure, turns everything back.
  figure->transform().SetPosition({30, 0.2f, 0});
  // The blue press released this switch, so entering it now counts, unlike the second visit to the
  // blue one.
  Steps(3);
  EXPECT_EQ(level->ActiveColor(), Color::Red);
  EXPECT_EQ(Played("obj_Switch"), 2);
  ExpectCube(blue, true, "blue cube after red switch");
  ExpectCube(red, false, "red cube after red switch");
  ExpectSwitch(blueA, false, "blue switch after red");
}

TEST_F(ColorObjectsTest, FigureStandingInReleasedSwitchMustEnterAgain) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Red;
  Switch(Color::Blue, {0, 0, 0});
  ColorSwitch* red = Switch(Color::Red, {10, 0, 0});
  // Red is the start color, so this switch is already pressed while the figure stands in it.
  engine::GameObject* standing = Toucher("Player", {10, 0.2f, 0});  // inside the red switch from the start
  engine::GameObject* other = Toucher("Player", {0, 3, 0});
  ASSERT_TRUE(StartLevel(level));
  Steps(2);
  // The second figure presses blue, which releases the red switch around the first figure without
  // that figure moving.
  other->transform().SetPosition({0, 0.2f, 0});
  Steps(3);
  ExpectSwitch(red, false, "red released by the blue switch");
  Steps(10);
  EXPECT_EQ(level->ActiveColor(), Color::Blue);  // staying inside does not press it
  // Moving out and back in makes a fresh entry, and that is what presses the switch.
  standing->transform().SetPosition({10, 3, 0});
  Steps(3);
  standing->transform().SetPosition({10, 0.2f, 0});
  Steps(3);
  EXPECT_EQ(level->ActiveColor(), Color::Red);
}

TEST_F(ColorObjectsTest, BodiesNotTaggedPlayerNeverPress) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Red;
  ColorSwitch* blue = Switch(Color::Blue, {0, 0, 0});
  // Same shape, layer and movement as a figure; only the tag differs, so the tag must be what
  // keeps the switch ready.
  engine::GameObject* box = Toucher("Untagged", {0, 3, 0});
  ASSERT_TRUE(StartLevel(level));
  box->transform().SetPosition({0, 0.2f, 0});
  Steps(5);
  ExpectSwitch(blue, false, "a box in the switch");
  EXPECT_EQ(level->ActiveColor(), Color::Red);
  EXPECT_EQ(Played("obj_Switch"), 0);
}

TEST_F(ColorObjectsTest, SolidCubeHoldsABodyAndPassableCubeLetsItFall) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Blue;
  Cube(Color::Red, {0, 0, 0});   // solid while Blue
  Cube(Color::Blue, {5, 0, 0});  // passable while Blue
  auto drop = [](float x) {
    auto* go = engine::GameObject::Create("Ball");
    go->layer = 10;
    // The ball starts one unit above the cube's top, which is at 0.5. On a solid cube its centre
    // comes to rest at 0.5 + 0.3 = 0.8.
    go->transform().SetPosition({x, 1.5f, 0});
    go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    return go;
  };
  engine::GameObject* onRed = drop(0);
  engine::GameObject* onBlue = drop(5);
  ASSERT_TRUE(StartLevel(level));
  Steps(90);
  EXPECT_NEAR(onRed->transform().position().y, 0.8f, 0.05f);  // resting on the cube's top
  // The cube's bottom is at -0.5, so a ball below -2 has passed right through it and is not merely
  // sunk into it.
  EXPECT_LT(onBlue->transform().position().y, -2.0f);         // fell through
}

TEST_F(ColorObjectsTest, FreezeLeavesCubesAndSwitchesAsTheyAre) {
  QuoltLevel* level = MakeLevel(1);
  level->startColor = Color::Red;
  ColorCube* red = Cube(Color::Red, {0, 0, 0});
  ColorSwitch* blue = Switch(Color::Blue, {5, 0, 0});
  ASSERT_TRUE(StartLevel(level));
  // Frozen only after the start, so the start color has already been applied and there is a
  // settled state to compare with.
  QuoltLevel::SetGameFreezeState(true);
  QuoltLevel::PlayerInteract();
  Steps(2);
  // With Red active, an open red cube and a ready blue switch are exactly the state from before
  // the freeze.
  ExpectCube(red, false, "frozen");
  ExpectSwitch(blue, false, "frozen");
}

TEST_F(ColorObjectsTest, LevelFileColorNamesAndNumbers) {
  struct Case {
    const char* text;
    // Empty means the text names no color. The function itself does not fall back to Blue.
    std::optional<Color> color;
  };
  // Names must match in case, so "blue" is refused although "Blue" is accepted. Numbers arrive as
  // text here: "1" is Red and "3" is Null.
  const Case cases[] = {{"Blue", Color::Blue}, {"1", Color::Red},       {"Yellow", Color::Yellow},
                        {"3", Color::Null},    {"Green", std::nullopt}, {"blue", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(game::ColorCubeColorFromText(c.text), c.color) << c.text;
}
