// Drawing between physics steps: moving bodies are drawn at their pose blended
// between the last two steps, and the simulation never sees the blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/pose_interpolation.h"
#include "render_test_util.h"

using namespace engine;
using namespace quolt_test;

namespace {

// A body sliding at a constant speed with no gravity, drawn as a small square.
GameObject* Slider(Vec2 velocity) {
  GameObject* go = SpriteAt("Slider", SolidSprite(4), {20, 100, 0}, Color::White());
  auto* body = go->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  go->AddComponentWith<CircleCollider2D>([](CircleCollider2D& c) { c.SetRadius(2); });
  body->SetVelocity(velocity);
  return go;
}

// Left edge of everything drawn this frame, in screen pixels.
float DrawnLeft(const Renderer& r) {
  float x = 1e30f;
  for (const Vertex& v : r.lastFrame().vertices()) x = std::min(x, v.position.x);
  return x;
}

}  // namespace

TEST(PoseInterpolation, ABodyAtConstantSpeedMovesOnScreenInEveryFrameByNearlyEqualAmounts) {
  for (bool blend : {true, false}) {
    DrawFixture f;
    f.rt.poses().enabled = blend;
    f.rt.poses().maxBlendTravel = 10;  // this fixture's units are pixels, not metres
    Slider({60, 0});                   // 1 pixel per 1/60 s frame, 1.2 per 0.02 s step
    f.rt.RunFrames(3);
    std::vector<float> moves;
    float last = -1;
    for (int i = 0; i < 60; ++i) {
      f.rt.Frame(1.0 / 60.0);
      f.renderer->DrawFrame();
      const float x = DrawnLeft(*f.renderer);
      if (last >= 0) moves.push_back(x - last);
      last = x;
    }
    const int still = static_cast<int>(std::count_if(moves.begin(), moves.end(), [](float m) { return m < 0.5f; }));
    if (!blend) {
      EXPECT_GE(still, 9) << "without the blend, one frame in six shows no motion";
      continue;
    }
    EXPECT_EQ(still, 0);
    for (float m : moves) EXPECT_NEAR(m, 1.0f, 0.05f);
  }
}

TEST(PoseInterpolation, TheSimulationIsTheSameBitForBitWhetherOrNotFramesAreDrawnBlended) {
  auto run = [](bool blend, bool draw) {
    DrawFixture f;
    f.rt.poses().enabled = blend;
    GameObject* go = Slider({37, 11});
    go->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({120, 130, 0});
    wall->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({10, 80}); });
    for (int i = 0; i < 200; ++i) {
      f.rt.Frame(1.0 / 60.0 + (i % 3) * 0.004);  // uneven frames
      if (draw) f.renderer->DrawFrame();
    }
    const Transform& t = go->transform();
    return std::vector<float>{t.position().x, t.position().y, t.rotation(),
                              go->GetComponent<Rigidbody2D>()->velocity().x};
  };
  const std::vector<float> plain = run(false, false);
  EXPECT_EQ(run(true, true), plain);
  EXPECT_EQ(run(true, false), plain);
}

TEST(PoseInterpolation, ABodyMovedByCodeIsDrawnWhereCodePutItNotDraggedAcross) {
  DrawFixture f;
  f.rt.poses().maxBlendTravel = 10;  // pixels here
  GameObject* go = Slider({60, 0});
  f.rt.RunFrames(10);
  // Between steps: drawn at once where code put it.
  go->transform().SetPosition({150, 100, 0});
  EXPECT_EQ(f.rt.poses().DrawnPosition(go->transform()).x, 150.0f);
  f.renderer->DrawFrame();
  EXPECT_NEAR(DrawnLeft(*f.renderer), 148.0f, 0.01f);
  // The next steps blend from there, never from the old place.
  for (int i = 0; i < 6; ++i) {
    f.rt.Frame(1.0 / 60.0);
    const float drawn = f.rt.poses().DrawnPosition(go->transform()).x;
    EXPECT_GE(drawn, 150.0f) << "frame " << i;
    EXPECT_LE(drawn, go->transform().position().x) << "frame " << i;
  }
  // After drawing, the transform holds its simulated pose again, exactly.
  const Vec3 simulated = go->transform().position();
  f.renderer->DrawFrame();
  EXPECT_EQ(go->transform().position().x, simulated.x);
  EXPECT_EQ(go->transform().position().y, simulated.y);
}

// Only moving bodies the world simulates are blended: enabled, not static, on an active object,
// and again after they come back from being switched off.
TEST(PoseInterpolation, TracksExactlyTheEnabledMovingBodiesOnActiveObjects) {
  struct Case {
    const char* what;
    void (*setUp)(GameObject& go, Rigidbody2D& body);
    int tracked;
  };
  const Case cases[] = {
      {"moving body", [](GameObject&, Rigidbody2D&) {}, 1},
      {"static body", [](GameObject&, Rigidbody2D& b) { b.SetBodyType(RigidbodyType2D::Static); }, 0},
      {"kinematic body", [](GameObject&, Rigidbody2D& b) { b.SetBodyType(RigidbodyType2D::Kinematic); }, 1},
      {"body switched off", [](GameObject&, Rigidbody2D& b) { b.SetEnabled(false); }, 0},
      {"body switched off and on",
       [](GameObject&, Rigidbody2D& b) {
         b.SetEnabled(false);
         b.SetEnabled(true);
       },
       1},
      {"object made inactive", [](GameObject& go, Rigidbody2D&) { go.SetActive(false); }, 0},
      {"object made inactive and active",
       [](GameObject& go, Rigidbody2D&) {
         go.SetActive(false);
         go.SetActive(true);
       },
       1},
      // An object is taken once, by its first body still there.
      {"two bodies", [](GameObject& go, Rigidbody2D&) { go.AddComponent<Rigidbody2D>()->SetGravityScale(0); }, 1},
      {"two bodies, the first destroyed",
       [](GameObject& go, Rigidbody2D& b) {
         go.AddComponent<Rigidbody2D>()->SetGravityScale(0);
         GameObject::Destroy(&b);
       },
       1},
      {"two bodies, the first static",
       [](GameObject& go, Rigidbody2D& b) {
         go.AddComponent<Rigidbody2D>()->SetGravityScale(0);
         b.SetBodyType(RigidbodyType2D::Static);
       },
       0},
  };
  for (const Case& c : cases) {
    DrawFixture f;
    GameObject* go = Slider({60, 0});
    c.setUp(*go, *go->GetComponent<Rigidbody2D>());
    f.rt.RunFrames(3);
    EXPECT_EQ(f.rt.poses().trackedBodies(), c.tracked) << c.what;
    // Switched on again later, while the world runs.
    if (c.tracked == 0 && !go->activeSelf()) {
      go->SetActive(true);
      f.rt.RunFrames(2);
      EXPECT_EQ(f.rt.poses().trackedBodies(), 1) << c.what << ", then made active";
    }
  }
}

// Where one transform is drawn is the blend of its own chain: the same bits as under a full
// blend, for a body, a turning body's child, and a child of a plain object on a body; and
// every pose and change stamp is as it was afterwards, the other bodies' never touched.
TEST(PoseInterpolation, OneTransformsDrawnPositionIsItsPlaceUnderTheWholeBlend) {
  DrawFixture f;
  f.rt.poses().maxBlendTravel = 10;  // pixels here
  GameObject* a = Slider({60, 10});
  a->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  GameObject* b = Slider({-30, 20});
  GameObject* arm = GameObject::Create("Arm");
  arm->transform().SetParent(&a->transform(), false);
  arm->transform().SetLocalPosition({6, 2, 0});
  arm->transform().SetLocalRotation(30);
  GameObject* hand = GameObject::Create("Hand");
  hand->transform().SetParent(&arm->transform(), false);
  hand->transform().SetLocalPosition({3, -1, 0});
  f.rt.RunFrames(4);
  const std::vector<GameObject*> all{a, b, arm, hand};
  for (int frame = 0; frame < 12; ++frame) {
    f.rt.Frame(1.0 / 60.0);
    std::vector<Vec3> local;
    std::vector<float> turn;
    std::vector<std::uint64_t> stamps;
    for (GameObject* go : all) {
      local.push_back(go->transform().localPosition());
      turn.push_back(go->transform().localRotation());
      stamps.push_back(go->transform().version());
    }
    for (GameObject* go : all) {
      Vec3 whole;
      {
        PoseInterpolation::Scope blended(&f.rt.poses());
        whole = go->transform().position();
        // Within a blend it is the pose as it stands, not blended twice.
        const Vec3 inside = f.rt.poses().DrawnPosition(go->transform());
        EXPECT_EQ(inside.x, whole.x);
        EXPECT_EQ(inside.y, whole.y);
      }
      const Vec3 one = f.rt.poses().DrawnPosition(go->transform());
      EXPECT_EQ(one.x, whole.x) << go->name << " frame " << frame;
      EXPECT_EQ(one.y, whole.y) << go->name << " frame " << frame;
      for (size_t i = 0; i < all.size(); ++i) {
        const Vec3 now = all[i]->transform().localPosition();
        EXPECT_TRUE(now.x == local[i].x && now.y == local[i].y) << all[i]->name;
        EXPECT_EQ(all[i]->transform().localRotation(), turn[i]) << all[i]->name;
        EXPECT_EQ(all[i]->transform().version(), stamps[i]) << all[i]->name;
      }
    }
    // The blend moved the bodies off their simulated poses in these frames.
    PoseInterpolation::Scope blended(&f.rt.poses());
    EXPECT_NE(a->transform().localPosition().x, local[0].x);
  }
}
