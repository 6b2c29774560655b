// Level_1 as the player sees it: its track played headless to a few frames,
// each frame's screenshot read back and checked for what must be on screen;
// the level camera; and the scenery objects that give it depth.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/runner.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "game/core/drelm_singleton.h"
#include "game/level/level_camera.h"
#include "game/level/quolt_level.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/decoration_prefab.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"

namespace {

std::shared_ptr<engine::Image> ShotOfLevel1(int frames) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  engine::RunOptions options;
  options.headless = true;
  options.frames = frames;
  options.scene = "Level_1";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-look-data";
  options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay";
  options.screenshot = std::string(QUOLT_TEST_OUTPUT_DIR) + "/Level_1_look_" + std::to_string(frames) + ".png";
  engine::RunReport report =
      engine::Run(options, [](engine::RunContext& ctx) { game::RegisterGameScenes(ctx.runtime); });
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
  EXPECT_EQ(report.exitCode, 0) << report.error;
  if (!report.screenshotWritten) return nullptr;
  return engine::Image::Load(options.screenshot);
}

bool IsSky(engine::Rgba8 p) { return p.b > 200 && p.b > p.r + 40 && p.g > p.r; }
// Warm brown of the earth: red over green over blue, not bright.
bool IsEarth(engine::Rgba8 p) { return p.r > p.g + 15 && p.g > p.b + 10 && p.r < 170; }
// The grass band: a strong green, darker and less red than the hills behind it.
bool IsGrass(engine::Rgba8 p) { return p.g > 130 && p.g > p.r + 60 && p.g > p.b + 70 && p.r < 130; }
// Quolt's body (Figure_Quolt's orange), allowing for its shading.
bool IsQuoltBody(engine::Rgba8 p) { return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 90; }

}  // namespace

TEST(LevelLook, Level1ShowsSkyGroundAndTheSteeredFigureAtTheCentre) {
  // Start, after the step, under the low ceiling.
  for (int frames : {30, 300, 600}) {
    SCOPED_TRACE("frame " + std::to_string(frames));
    auto shot = ShotOfLevel1(frames);
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();

    // Sky along most of the top row (clouds drift across it), a gradient and
    // not the camera's flat clear color.
    int skyColumns = 0, skyX = -1;
    for (int x = 0; x < w; x += w / 32)
      if (IsSky(shot->GetPixel(x, 2))) {
        ++skyColumns;
        if (skyX < 0) skyX = x;
      }
    EXPECT_GE(skyColumns, 16);
    ASSERT_GE(skyX, 0);
    EXPECT_NE(shot->GetPixel(skyX, 2), shot->GetPixel(skyX, h / 5));

    // The view stays inside the map: the bottom row is ground all the way.
    for (int x = 4; x < w; x += w / 16) EXPECT_TRUE(IsEarth(shot->GetPixel(x, h - 2))) << "x " << x;

    // The camera keeps the steered figure in view at a size that reads (its
    // body a disc of some 40 pixels across at 720 lines); once the view has
    // left the level's edge, near the middle.
    const bool centred = frames > 30;
    int body = 0;
    for (int y = centred ? h * 35 / 100 : 0; y < (centred ? h * 85 / 100 : h); ++y)
      for (int x = centred ? w * 3 / 10 : 0; x < (centred ? w * 7 / 10 : w); ++x)
        body += IsQuoltBody(shot->GetPixel(x, y)) ? 1 : 0;
    EXPECT_GT(body, w * h / 2300);

    // Grass on the floor's top edge: just above the first earth below the
    // middle of the screen, in most of a few columns (clear of the on-screen
    // controls in the bottom corners).
    if (frames == 300) {
      int grassy = 0;
      for (int x : {w * 3 / 10, w * 6 / 10, w * 8 / 10}) {
        int y = h / 2;
        while (y < h && !IsEarth(shot->GetPixel(x, y))) ++y;
        ASSERT_LT(y, h) << "no ground in column " << x;
        bool grass = false;
        for (int up = 3; up <= 16; ++up) grass = grass || IsGrass(shot->GetPixel(x, y - up));
        grassy += grass ? 1 : 0;
      }
      EXPECT_GE(grassy, 2);
    }
  }
}

namespace {

game::AuthoredObject Decoration(const std::string& kind, float parallax) {
  game::AuthoredObject obj;
  obj.file = "look.tmj";
  obj.id = 4;
  obj.name = "Deco";
  obj.className = "Decoration";
  obj.position = {10, 3, 0};
  obj.size = {6, 3};
  obj.properties["kind"] = {{"type", "string"}, {"value", kind}};
  obj.properties["parallax"] = {{"type", "float"}, {"value", parallax}};
  return obj;
}

class DecorationTest : public leveltest::LevelTest {};

}  // namespace

TEST_F(DecorationTest, ParallaxPlacesFarSceneryBetweenTheWorldAndTheScreen) {
  struct Case {
    float parallax;
    engine::Vec2 view;  // view centre; the view started at height 4
    engine::Vec2 drawn;
  };
  const Case cases[] = {
      {0.5f, {10, 4}, {10, 3}},  // camera on the object at the start height: where authored
      {0.5f, {20, 4}, {15, 3}},  // camera 10 right: half of that
      {0.5f, {10, 6}, {10, 4}},  // camera 2 up: half of that
      {0.0f, {25, 9}, {10, 3}},  // stands in the world
      {1.0f, {25, 9}, {25, 8}},  // rides with the screen
  };
  for (const Case& c : cases) {
    engine::GameObject* go = game::BuildDecoration(Decoration("Hill", c.parallax));
    ASSERT_NE(go, nullptr);
    auto* drawer = go->GetComponent<game::DecorationDrawer>();
    ASSERT_NE(drawer, nullptr);
    ASSERT_FALSE(drawer->pieces.empty());
    const engine::Vec2 at = drawer->DrawnAt(c.view, 4, 0);
    EXPECT_NEAR(at.x, c.drawn.x, 1e-4f) << "parallax " << c.parallax;
    EXPECT_NEAR(at.y, c.drawn.y, 1e-4f) << "parallax " << c.parallax;
  }
}

TEST_F(DecorationTest, EveryKindBuildsWithoutPhysicsAndAnUnknownKindIsAnErrorLine) {
  for (const std::string& kind : game::DecorationKinds()) {
    engine::LogCapture log;
    engine::GameObject* go = game::BuildDecoration(Decoration(kind, 0.3f));
    ASSERT_NE(go, nullptr) << kind;
    EXPECT_EQ(go->GetComponent<engine::Collider2D>(), nullptr) << kind;
    EXPECT_TRUE(go->GetComponent<game::DecorationDrawer>() || go->GetComponent<game::SkyDrawer>()) << kind;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << kind;
  }
  engine::LogCapture log;
  EXPECT_EQ(game::BuildDecoration(Decoration("Volcano", 0)), nullptr);
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("look.tmj"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("Volcano"), std::string::npos);
}

namespace {

class LevelCameraTest : public leveltest::LevelTest {
 protected:
  // Ground of the given box (tagged "Ground"), a camera of half-height 4
  // following without damping.
  engine::FollowCamera* FollowingCameraOver(engine::Vec2 groundMin, engine::Vec2 groundMax) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->tag = "Ground";
    ground->transform().SetPosition({(groundMin.x + groundMax.x) / 2, (groundMin.y + groundMax.y) / 2, 0});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize(groundMax - groundMin);
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->orthographicSize = 4;
    auto* follow = cam->AddComponent<engine::FollowCamera>();
    follow->damping = {0, 0};
    return follow;
  }
  static engine::GameObject* TargetAt(engine::Vec2 at) {
    engine::GameObject* t = engine::GameObject::Create("Target");
    t->transform().SetPosition({at.x, at.y, 0});
    return t;
  }
  static float HalfWidth() {
    return 4.0f * static_cast<float>(std::max(1, engine::Screen::width())) /
           static_cast<float>(std::max(1, engine::Screen::height()));
  }
};

}  // namespace

TEST_F(LevelCameraTest, ViewStaysInsideTheGround) {
  engine::FollowCamera* follow = FollowingCameraOver({0, 0}, {40, 12});
  const float hw = HalfWidth();
  struct Case {
    engine::Vec2 target, camera;
  };
  const Case cases[] = {
      {{1, 1}, {hw, 4}},               // bottom-left corner: pushed in on both axes
      {{20, 6}, {20, 6}},              // the middle: on the target
      {{39.5f, 11.5f}, {40 - hw, 8}},  // top-right corner
  };
  for (const Case& c : cases) {
    engine::GameObject* target = TargetAt(c.target);
    game::FollowLevelCamera(follow, target);
    EXPECT_EQ(follow->Target(), target);
    runtime().RunFrames(2);
    const engine::Vec3 p = follow->transform().position();
    EXPECT_NEAR(p.x, c.camera.x, 1e-3f) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(p.y, c.camera.y, 1e-3f) << c.target.x << "," << c.target.y;
    EXPECT_FLOAT_EQ(p.z, -10);
  }
}

TEST_F(LevelCameraTest, NarrowMapIsCentredAndAWalkingTargetIsLookedAhead) {
  engine::FollowCamera* follow = FollowingCameraOver({0, 0}, {4, 100});
  engine::GameObject* target = TargetAt({1, 50});
  game::FollowLevelCamera(follow, target);
  runtime().RunFrames(2);
  EXPECT_NEAR(follow->transform().position().x, 2, 1e-3f);

  engine::FollowCamera* wide = FollowingCameraOver({-100, 0}, {100, 100});
  engine::GameObject* walker = TargetAt({0, 50});
  game::FollowLevelCamera(wide, walker);
  for (int i = 0; i < 120; ++i) {
    walker->transform().SetPosition(walker->transform().position() + engine::Vec3{0.05f, 0, 0});  // 3 units/s
    runtime().Frame();
  }
  const float ahead = wide->transform().position().x - walker->transform().position().x;
  EXPECT_GT(ahead, 0.8f);
  EXPECT_LT(ahead, 1.7f);
}

// Every parallax backdrop of a shipped level names pictures the game has: a built-in one or a
// file in the images folder (a misspelt name would show the grey stand-in behind the level).
TEST(LevelLook, ShippedBackdropLayersNameImagesThatExist) {
  namespace fs = std::filesystem;
  const std::set<std::string> builtIn = {"white",   "circle",   "soft_circle", "ring",     "rounded_rect",
                                         "capsule", "triangle", "star",        "gradient", "outline_circle"};
  int backdrops = 0;
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "Level_" + std::to_string(n) + ".tmj";
    std::ifstream in(fs::path(QUOLT_CONTENT_DIR) / "levels" / name);
    const nlohmann::json map = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(map.is_discarded()) << name;
    for (const auto& layer : map.value("layers", nlohmann::json::array()))
      for (const auto& obj : layer.value("objects", nlohmann::json::array())) {
        if (obj.value("type", "") != "Background") continue;
        ++backdrops;
        for (const auto& prop : obj.value("properties", nlohmann::json::array())) {
          if (prop.value("name", "") != "layers") continue;
          const nlohmann::json layers = nlohmann::json::parse(prop.value("value", ""), nullptr, false);
          ASSERT_TRUE(layers.is_array()) << name;
          EXPECT_FALSE(layers.empty()) << name;
          for (const auto& l : layers) {
            const std::string image = l.value("image", "");
            EXPECT_TRUE(builtIn.count(image) || fs::exists(fs::path(QUOLT_CONTENT_DIR) / "images" / (image + ".png")))
                << name << ": " << image;
          }
        }
      }
  }
  EXPECT_GE(backdrops, 1) << "no level uses the parallax backdrop";
}
