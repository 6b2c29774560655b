// The level backdrop: camera-driven layers scroll their texture and sink in
// proportion to the camera's travel since the start; self-moving layers scroll
// with time; the main menu's layers stand at the fixed (1, 1) offset.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/game_core_fixture.h"
#include "game/objects/background_control.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/background_prefab.h"

using game::BackgroundControl;

namespace {

// Checks how a level backdrop turns camera travel or elapsed time into texture scroll and layer
// position. Each test describes its layers as a list of these specs, from which the fixture builds
// real UI objects under a BackgroundControl; the later tests build the same component from a level
// file's layer list instead. A test then runs frames, moves the camera, runs another frame and
// reads the results from the layers. Frames must run before the first move, because the camera's
// position at that time becomes the starting point.
struct LayerSpec {
  // Texture scroll per ten units of sideways camera travel: 10 units at 0.5 move the texture by
  // 0.5.
  float horizontal;
  // Layer drop per unit the camera climbs, with no division by ten: 2 units at 0.3 lower it by
  // 0.6.
  float vertical;
  // Texture scroll per second, for layers that move by themselves.
  float move;
  // Chooses elapsed time instead of the camera as the source of the horizontal scroll.
  bool moves;
  engine::Vec2 rest;
};

class BackgroundTest : public GameServicesTest {
 protected:
  // No test hands the camera to the backdrop, which has to find it in the scene by itself.
  engine::Camera* MakeCamera(engine::Vec3 at) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(at);
    return go->AddComponent<engine::Camera>();
  }
  BackgroundControl* MakeBackground(const std::vector<LayerSpec>& specs, bool menu = false) {
    auto* root = engine::GameObject::Create("Background");
    std::vector<BackgroundControl::BackgroundImageObject> layers;
    for (const LayerSpec& s : specs) {
      auto* go = engine::GameObject::Create("Layer", &root->transform());
      auto* rect = go->AddComponent<engine::RectTransform>();
      rect->anchoredPosition = s.rest;
      auto* image = go->AddComponent<engine::UIImage>();
      // Uneven values on purpose: x must be overwritten by the scroll, while y, width and height
      // must come through unchanged.
      image->uvRect = {0.25f, 0.5f, 2, 1};
      BackgroundControl::BackgroundImageObject l;
      l.rectTransform = rect;
      l.imageComponent = image;
      l.parallaxMultiplierHorizontal = s.horizontal;
      l.parallaxMultiplierVertical = s.vertical;
      l.moveMutiplier = s.move;
      l.haveMovement = s.moves;
      layers.push_back(l);
    }
    return root->AddComponentWith<BackgroundControl>([&](BackgroundControl& c) {
      c.backgroundObjects = layers;
      c.isMainMenuBackground = menu;
    });
  }
  // Returns a copy, so it has to be called again after each run of frames.
  static engine::Rect Uv(const BackgroundControl& c, int i) { return c.backgroundObjects[i].imageComponent->uvRect; }
  static engine::Vec2 Pos(const BackgroundControl& c, int i) {
    return c.backgroundObjects[i].rectTransform->anchoredPosition;
  }
};

}  // namespace

TEST_F(BackgroundTest, CameraDrivenLayersFollowTheTravelSinceTheStartInProportion) {
  // The start lies away from the origin, so measuring from (0, 0) instead of from the start would
  // fail below.
  engine::Camera* cam = MakeCamera({3, 4, -10});
  BackgroundControl* bg = MakeBackground({{0.5f, 0.3f, 0, false, {7, 2}}, {2.0f, 1.0f, 0, false, {0, -5}}});
  runtime().RunFrames(2);
  // At the starting point: texture at x = 0, layers at rest; y, width, height untouched.
  EXPECT_FLOAT_EQ(Uv(*bg, 0).x, 0);
  EXPECT_FLOAT_EQ(Uv(*bg, 0).y, 0.5f);
  EXPECT_FLOAT_EQ(Uv(*bg, 0).width, 2);
  EXPECT_FLOAT_EQ(Uv(*bg, 0).height, 1);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).x, 7);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).y, 2);
  EXPECT_FLOAT_EQ(Pos(*bg, 1).y, -5);

  // 10 right and 2 up.
  cam->transform().SetPosition({13, 6, -10});
  runtime().RunFrames(1);
  // 13 - 3 is 10 units of travel, times 0.5, divided by 10.
  EXPECT_NEAR(Uv(*bg, 0).x, 0.5f, 1e-5f);
  EXPECT_NEAR(Uv(*bg, 1).x, 2.0f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 0).y, 2 - 0.6f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 1).y, -5 - 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).x, 7);

  // Left of and below the start: the texture scrolls back, the layer rises.
  cam->transform().SetPosition({1, 1, -10});
  runtime().RunFrames(1);
  // 1 - 3 gives -2 units, so -2 * 0.5 / 10 is -0.1; below, 1 - 4 gives -3 units, which lifts the
  // layer by 0.9.
  EXPECT_NEAR(Uv(*bg, 0).x, -0.1f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 0).y, 2 + 0.9f, 1e-5f);
}

TEST_F(BackgroundTest, SelfMovingLayersScrollWithTimeNotWithTheCamera) {
  engine::Camera* cam = MakeCamera({0, 0, -10});
  // The large horizontal factor would show at once if the camera were used: 40 units would add 20
  // to the scroll.
  BackgroundControl* bg = MakeBackground({{5.0f, 0.0f, 0.25f, true, {0, 0}}});
  runtime().RunFrames(30);
  cam->transform().SetPosition({40, 0, -10});
  runtime().RunFrames(1);
  EXPECT_NEAR(Uv(*bg, 0).x, engine::Time::time() * 0.25f, 1e-4f);
  // Guards against the comparison above passing with both sides near zero.
  EXPECT_GT(Uv(*bg, 0).x, 0.1f);
}

TEST_F(BackgroundTest, MainMenuLayersStandAtTheUnitOffsetFromTheOrigin) {
  MakeCamera({20, 30, -10});
  // Neither the rest positions given here nor the camera's place at (20, 30) may show in the
  // results.
  BackgroundControl* bg = MakeBackground({{0.5f, 0.3f, 0, false, {9, 9}}, {0, 0, 0.5f, true, {4, 4}}}, /*menu=*/true);
  runtime().RunFrames(20);
  // The fixed offset of 1 goes through the usual formula: 1 * 0.5 / 10.
  EXPECT_NEAR(Uv(*bg, 0).x, 0.05f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 0).x, 0, 1e-5f);
  // The drop is taken from zero and not from the rest height of 9: 0 - 1 * 0.3.
  EXPECT_NEAR(Pos(*bg, 0).y, -0.3f, 1e-5f);
  EXPECT_NEAR(Uv(*bg, 1).x, engine::Time::time() * 0.5f, 1e-4f);
  EXPECT_NEAR(Pos(*bg, 1).y, 0, 1e-5f);
}

TEST_F(BackgroundTest, WithoutACameraTheCameraDrivenLayersStandStillAndALaterCameraStartsFromWhereItIs) {
  BackgroundControl* bg = MakeBackground({{0.5f, 0.3f, 0, false, {1, 2}}, {0, 0, 1.0f, true, {0, 0}}});
  runtime().RunFrames(10);
  EXPECT_FLOAT_EQ(Uv(*bg, 0).x, 0);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).x, 1);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).y, 2);
  EXPECT_GT(Uv(*bg, 1).x, 0.05f);

  // A camera that appears later: its position then is the start, so the layers stay at rest
  // and follow its travel from there.
  engine::Camera* cam = MakeCamera({30, 12, -10});
  runtime().RunFrames(2);
  // Measured from the origin, the new camera would have given 30 * 0.5 / 10 = 1.5 here.
  EXPECT_FLOAT_EQ(Uv(*bg, 0).x, 0);
  EXPECT_FLOAT_EQ(Pos(*bg, 0).y, 2);
  cam->transform().SetPosition({40, 14, -10});
  runtime().RunFrames(1);
  EXPECT_NEAR(Uv(*bg, 0).x, 0.5f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 0).y, 2 - 0.6f, 1e-5f);
}

// ---- built from a level file ----

namespace {
// Stands in for the level loader: the layer list arrives as JSON text inside a string property.
// The built object is switched on here so that it runs, and a null result is passed back as it is.
engine::GameObject* BuildFromLevel(const std::string& layers, bool menu = false) {
  game::AuthoredObject obj;
  obj.file = "backdrop.tmj";
  obj.id = 2;
  obj.className = "Background";
  obj.isPoint = true;
  obj.properties["layers"] = {{"type", "string"}, {"value", layers}};
  obj.properties["menu"] = {{"type", "bool"}, {"value", menu}};
  engine::GameObject* go = game::BuildBackground(obj);
  if (go) go->SetActive(true);
  return go;
}
}  // namespace

TEST_F(BackgroundTest, ALevelBackdropBuildsItsLayersInOrderAndScrollsThem) {
  engine::Camera* cam = MakeCamera({0, 0, -10});
  engine::GameObject* go = BuildFromLevel(
      R"([{"image": "gradient", "horizontal": 0.5, "vertical": 0.3, "y": 100, "height": 600, "repeat": 2},
          {"image": "soft_circle", "move": 0.1, "moves": true, "color": "#ff000080"}])");
  ASSERT_NE(go, nullptr);
  auto* bg = go->GetComponent<BackgroundControl>();
  ASSERT_NE(bg, nullptr);
  ASSERT_EQ(bg->backgroundObjects.size(), 2u);
  // The layer's "repeat" becomes the width of the texture rectangle.
  EXPECT_FLOAT_EQ(Uv(*bg, 0).width, 2);
  EXPECT_FLOAT_EQ(bg->backgroundObjects[0].rectTransform->sizeDelta.y, 600);
  // The last two hex digits of the colour are its alpha: 80 is 128 out of 255.
  EXPECT_NEAR(bg->backgroundObjects[1].imageComponent->color.a, 128 / 255.0f, 1e-3f);
  EXPECT_TRUE(bg->backgroundObjects[0].imageComponent->sprite != nullptr);
  EXPECT_TRUE(bg->backgroundObjects[1].haveMovement);
  runtime().RunFrames(2);
  cam->transform().SetPosition({10, 2, -10});
  runtime().RunFrames(1);
  EXPECT_NEAR(Uv(*bg, 0).x, 0.5f, 1e-5f);
  EXPECT_NEAR(Pos(*bg, 0).y, 100 - 0.6f, 1e-4f);
}

TEST_F(BackgroundTest, LayersThatAreNotAnArrayOrNotObjectsAreErrorLines) {
  struct Case {
    const char* layers;
    std::size_t built;
  };
  // A bad entry costs only itself, so the object after the 3 is still built; a list that cannot be
  // used at all gives a backdrop with no layers, not a null object.
  for (const Case& k :
       {Case{R"({"image": "gradient"})", 0}, Case{R"([3, {"image": "gradient"}])", 1}, Case{"not json", 0}}) {
    SCOPED_TRACE(k.layers);
    engine::LogCapture log;
    engine::GameObject* go = BuildFromLevel(k.layers);
    ASSERT_NE(go, nullptr);
    // The error line has to name the level file, so that its author can find the fault.
    EXPECT_TRUE(log.Contains("backdrop.tmj"));
    EXPECT_EQ(go->GetComponent<BackgroundControl>()->backgroundObjects.size(), k.built);
    // A backdrop with few or no layers must also get through a frame.
    runtime().RunFrames(1);
  }
}
