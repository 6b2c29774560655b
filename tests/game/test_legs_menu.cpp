// The menu figure's legs follow its animated shoes, knees bent as for a figure facing left.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/player/main_scene_player_legs.h"

using engine::Vec3;

TEST(MainScenePlayerLegs, LegsRunFromThePelvisToJustBehindTheShoes) {
  engine::Runtime rt;
  engine::GameObject* menuFigure = engine::GameObject::Create("MenuFigure");
  menuFigure->transform().SetPosition({10, 2, 0});
  menuFigure->transform().SetLocalScale({2, 2, 1});  // the legs are drawn in its local space
  auto* pelvis = engine::GameObject::Create("Pelvis", &menuFigure->transform());
  pelvis->transform().SetLocalPosition({0, 0.8f, 0});
  auto* shoeR = engine::GameObject::Create("ShoeR", &menuFigure->transform());
  auto* shoeL = engine::GameObject::Create("ShoeL", &menuFigure->transform());
  auto* lineR = engine::GameObject::Create("LegR", &menuFigure->transform())->AddComponent<engine::LineRenderer>();
  auto* lineL = engine::GameObject::Create("LegL", &menuFigure->transform())->AddComponent<engine::LineRenderer>();
  auto* legs = menuFigure->AddComponentWith<game::MainScene_PlayerLegs>([&](game::MainScene_PlayerLegs& l) {
    l.figurePelvis = pelvis;
    l.legLineR = lineR;
    l.legLineL = lineL;
    l.feetR = shoeR;
    l.feetL = shoeL;
    l.kneeLength = 0.1f;
    l.legSeparation = 0.15f;
    l.legHeight = -0.2f;
    l.shoeSeparation = 0.05f;
    l.beizerPoints = 6;
  });
  ASSERT_EQ(lineR->positionCount(), 7);
  EXPECT_FALSE(lineR->useWorldSpace);

  // The animation moves the shoes; the legs follow in the next frame. The march moves them on
  // after the legs' update: the frame drawn then shows where they stood at that update.
  shoeR->transform().SetLocalPosition({0.3f, 0.1f, 0});
  shoeL->transform().SetLocalPosition({-0.2f, 0, 0});
  rt.RunFrames(1);
  shoeR->transform().SetLocalPosition({0.5f, 0.3f, 0});
  rt.PrepareDraw();
  const auto near = [](Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 1e-4f; };
  EXPECT_TRUE(near(lineR->GetPosition(0), {0.15f, 0.6f, 0}));
  EXPECT_TRUE(near(lineR->GetPosition(6), {0.25f, 0.1f, 0}));
  EXPECT_TRUE(near(lineL->GetPosition(0), {-0.15f, 0.6f, 0}));
  EXPECT_TRUE(near(lineL->GetPosition(6), {-0.25f, 0, 0}));
  // Knees toward -x (facing left) for legs hanging down.
  for (auto* line : {lineR, lineL}) {
    const Vec3 hip = line->GetPosition(0), foot = line->GetPosition(6), mid = line->GetPosition(3);
    EXPECT_LT(mid.x, (hip.x + foot.x) / 2 - 0.02f);
  }
  (void)legs;
}
