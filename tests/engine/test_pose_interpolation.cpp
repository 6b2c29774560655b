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
