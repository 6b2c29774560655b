// Rigid bodies: forces, mass, kinematic switch, transform sync both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "test_physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

// Runs a callback in FixedUpdate (before the step) on chosen steps.
class StepHook : public Behaviour {
 public:
  std::function<void(int step)> onStep;
  int steps = 0;

 protected:
  void FixedUpdate() override {
    ++steps;
    if (onStep) onStep(steps);
  }
};

class FrameHook : public Behaviour {
 public:
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

TEST(PhysicsBodies, ContinuousForceActsForOneStepAsForceTimesStepOverMass) {
  Runtime rt(OneStepPerFrame());
  GameObject* go = Ball("body", {0, 0}, 0.5f);
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetMass(2);
  go->AddComponentWith<StepHook>([rb](StepHook& h) {
    h.onStep = [rb](int step) {
      if (step == 1) rb->AddForce({10, -4});
    };
  });
  rt.RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, 10 * 0.02f / 2, 1e-6f);
  EXPECT_NEAR(rb->velocity().y, -4 * 0.02f / 2, 1e-6f);
  rt.RunFrames(3);  // the force does not carry over
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-6f);
  EXPECT_NEAR(go->transform().position().x, 0.1f * 0.02f * 4, 1e-5f);

  // An impulse changes the velocity at once by impulse ÷ mass.
  rb->AddForce({1, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().x, 0.6f, 1e-6f);

  // Gravity adds to the force within the same step; automatic mass follows the shape.
  rb->SetVelocity({0, 0});
  rb->SetGravityScale(1);
  rb->SetUseAutoMass(true);
  const float area = kPi * 0.25f;
  EXPECT_NEAR(rb->mass(), area, 1e-4f);
  rb->AddForce({0, 300});
  rt.RunFrames(1);
  EXPECT_NEAR(rb->velocity().y, (300 / area - 9.81f) * 0.02f, 1e-4f);
}

TEST(PhysicsBodies, ForceAddedAfterTheStepActsInTheNextStepOnly) {
  Runtime rt(OneStepPerFrame());
  GameObject* go = Ball("body", {0, 0}, 0.5f);
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  int updates = 0;
  go->AddComponentWith<FrameHook>([&](FrameHook& h) {
    h.onUpdate = [&] {
      if (++updates == 1) rb->AddForce({5, 0});
    };
  });
  rt.RunFrames(1);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
  rt.RunFrames(2);
  EXPECT_NEAR(rb->velocity().x, 5 * 0.02f / 1, 1e-6f);
}

TEST(PhysicsBodies, GravityDefaultsToEarthAndCanBeChanged) {
  Runtime rt(OneStepPerFrame());
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, -9.81f);
  auto* rb = Ball("body", {0, 0}, 0.5f)->GetComponent<Rigidbody2D>();
  rt.RunFrames(10);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-4f);
  Physics2D::SetGravity({2, 0});
  rb->SetVelocity({0, 0});
  rt.RunFrames(5);
  EXPECT_NEAR(rb->velocity().x, 2 * 0.1f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

TEST(PhysicsBodies, KinematicSwitchStopsPhysicsMovingTheBodyAndBack) {
  Runtime rt(OneStepPerFrame());
  StaticBox("ground", {0, -1}, {20, 1});
  GameObject* figure = Ball("figure", {0, 3}, 0.5f);
  auto* rb = figure->GetComponent<Rigidbody2D>();
  rb->SetMass(3);
  rt.RunFrames(10);
  ASSERT_LT(rb->velocity().y, -1.0f);

  // As at a death: stop and make kinematic.
  rb->SetVelocity({0, 0});
  rb->SetIsKinematic(true);
  EXPECT_TRUE(rb->isKinematic());
  const float y = figure->transform().position().y;
  rt.RunFrames(20);
  EXPECT_FLOAT_EQ(figure->transform().position().y, y);
  // A dynamic box dropped onto it rests there without moving it.
  GameObject* box = GameObject::Create("box");
  box->transform().SetPosition({0, y + 2});
  auto* boxRb = box->AddComponent<Rigidbody2D>();
  box->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({0.5f, 0.5f}); });
  rt.RunFrames(100);
  EXPECT_NEAR(box->transform().position().y, y + 0.5f + 0.25f, 0.02f);
  EXPECT_FLOAT_EQ(figure->transform().position().y, y);
  // Code moves it: by transform and by velocity.
  box->transform().SetPosition({5, 5});
  boxRb->SetIsKinematic(true);
  figure->transform().SetPosition({-4, y});
  rt.RunFrames(1);
  EXPECT_FLOAT_EQ(rb->position().x, -4.0f);
  rb->SetVelocity({1, 0});
  rt.RunFrames(10);
  EXPECT_NEAR(figure->transform().position().x, -4.0f + 0.2f, 1e-4f);

  // Back to dynamic: falls again, with the mass it had.
  rb->SetVelocity({0, 0});
  rb->SetIsKinematic(false);
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
  rt.RunFrames(5);
  EXPECT_LT(rb->velocity().y, -0.5f);
}

TEST(PhysicsBodies, ChildBodyFollowsItsParentMovedByCode) {
  Runtime rt(OneStepPerFrame());
  GameObject* carrier = GameObject::Create("carrier");
  GameObject* rider = Ball("rider", {2, 0}, 0.25f, &carrier->transform());
  auto* rb = rider->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  carrier->AddComponentWith<FrameHook>([&](FrameHook& h) {
    h.onUpdate = [&] { carrier->transform().Translate({0.1f, 0.05f, 0}); };
  });
  rt.RunFrames(20);
  // The parent moved again in the last Update: the child's transform is with
  // it at once, its body from the next sync on.
  Vec2 parentPos = carrier->transform().position().xy();
  EXPECT_NEAR(parentPos.x, 2.0f, 1e-4f);
  EXPECT_NEAR(rider->transform().position().x, parentPos.x + 2, 1e-3f);
  EXPECT_NEAR(rider->transform().position().y, parentPos.y, 1e-3f);
  EXPECT_NEAR(rider->transform().localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(rb->position().x, parentPos.x + 2 - 0.1f, 1e-3f);
  Physics2D::SyncTransforms();
  EXPECT_NEAR(rb->position().x, parentPos.x + 2, 1e-3f);
  EXPECT_NEAR(rb->position().y, parentPos.y, 1e-3f);
  // Turning the parent swings the child around it.
  carrier->transform().SetRotation(90);
  rt.RunFrames(1);
  Physics2D::SyncTransforms();
  parentPos = carrier->transform().position().xy();
  EXPECT_NEAR(rb->position().x, parentPos.x, 1e-3f);
  EXPECT_NEAR(rb->position().y, parentPos.y + 2, 1e-3f);
  EXPECT_NEAR(rider->transform().localPosition().x, 2.0f, 1e-3f);
}

TEST(PhysicsBodies, FigureRidingAMovingPlatformAsItsChildMovesWithIt) {
  Runtime rt(OneStepPerFrame());
  // A platform object that code moves (no body of its own: static shape).
  GameObject* platform = StaticBox("platform", {0, 0}, {4, 0.5f});
  GameObject* figure = Ball("figure", {0, 0.25f + 0.4f}, 0.4f);
  figure->GetComponent<Rigidbody2D>()->SetFreezeRotation(true);
  rt.RunFrames(30);  // settles on the platform
  figure->transform().SetParent(&platform->transform());
  platform->AddComponentWith<FrameHook>([&](FrameHook& h) {
    h.onUpdate = [&] { platform->transform().Translate({1.5f * Time::deltaTime(), 0.5f * Time::deltaTime(), 0}); };
  });
  const float startX = figure->transform().position().x;
  rt.RunFrames(50);  // one second
  EXPECT_NEAR(platform->transform().position().x, 1.5f, 1e-3f);
  EXPECT_NEAR(figure->transform().position().x - startX, 1.5f, 0.02f);
  EXPECT_NEAR(figure->transform().position().y, 0.5f + 0.25f + 0.4f, 0.03f);
  EXPECT_FLOAT_EQ(figure->transform().rotation(), 0.0f);
  // Stepping off (back to the root) leaves it behind.
  figure->transform().SetParent(nullptr);
  const float x = figure->transform().position().x;
  rt.RunFrames(25);
  EXPECT_NEAR(figure->transform().position().x, x, 0.05f);
  EXPECT_GT(platform->transform().position().x - x, 0.6f);
}

TEST(PhysicsBodies, MovePositionTravelsThereDuringTheNextStep) {
  Runtime rt(OneStepPerFrame());
  GameObject* go = Ball("mover", {0, 0}, 0.5f);
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->SetIsKinematic(true);
  rb->SetVelocity({0, 0});
  rb->MovePosition({0.5f, 1});
  rt.RunFrames(1);
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);  // the velocity set by code is back
  rt.RunFrames(1);
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f);
  // Farther than a step can carry a body: it is placed there.
  rb->MovePosition({10, 1});
  rt.RunFrames(1);
  EXPECT_NEAR(rb->position().x, 10.0f, 1e-5f);
}

TEST(PhysicsBodies, AddingABodyTakesOverTheShapesBelowAndRemovingItLeavesThemStatic) {
  Runtime rt(OneStepPerFrame());
  GameObject* root = GameObject::Create("root");
  root->transform().SetPosition({0, 5});
  GameObject* part = GameObject::Create("part", &root->transform());
  auto* circle = part->AddComponent<CircleCollider2D>();
  EXPECT_EQ(circle->attachedRigidbody(), nullptr);
  rt.RunFrames(5);
  EXPECT_FLOAT_EQ(root->transform().position().y, 5.0f);
  auto* rb = root->AddComponent<Rigidbody2D>();
  EXPECT_EQ(circle->attachedRigidbody(), rb);
  rt.RunFrames(5);
  EXPECT_LT(root->transform().position().y, 5.0f);
  rb->SetEnabled(false);
  EXPECT_EQ(circle->attachedRigidbody(), nullptr);
  const float y = root->transform().position().y;
  rt.RunFrames(5);
  EXPECT_FLOAT_EQ(root->transform().position().y, y);
  EXPECT_EQ(Physics2D::OverlapPoint({0, y}), circle);
  // Moving a child under another body re-attaches it.
  GameObject* other = Ball("other", {3, 0}, 0.5f);
  part->transform().SetParent(&other->transform());
  EXPECT_EQ(circle->attachedRigidbody(), other->GetComponent<Rigidbody2D>());
}

TEST(PhysicsBodies, InactiveObjectLeavesTheSimulationAndComesBack) {
  Runtime rt(OneStepPerFrame());
  GameObject* go = Ball("ball", {0, 0}, 0.5f);
  const int bodies = rt.physics().bodyCount();
  go->SetActive(false);
  EXPECT_EQ(rt.physics().bodyCount(), bodies - 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  go->transform().SetPosition({3, 0});
  go->SetActive(true);
  EXPECT_NE(Physics2D::OverlapPoint({3, 0}), nullptr);
}

TEST(PhysicsBodies, NonFinitePoseIsRefusedWithAWarning) {
  Runtime rt(OneStepPerFrame());
  LogCapture capture;
  GameObject* born = GameObject::Create("born");
  born->transform().SetPosition({std::nanf(""), 2});
  auto* bornRb = born->AddComponent<Rigidbody2D>();
  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "\"born\" has a position or rotation that is not finite; its body starts at the origin"),
            1);
  EXPECT_FLOAT_EQ(bornRb->position().x, 0.0f);

  GameObject* lost = Ball("lost", {1, 1}, 0.5f);
  lost->transform().SetRotation(std::numeric_limits<float>::infinity());
  rt.RunFrames(2);
  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "\"lost\" has a position or rotation that is not finite; its body stays where it was"),
            1);
  // The moving body wrote a proper pose back; the object carries on.
  EXPECT_TRUE(std::isfinite(lost->transform().rotation()));
  lost->transform().SetPosition({4, 0});
  rt.RunFrames(1);
  EXPECT_NEAR(lost->GetComponent<Rigidbody2D>()->position().x, 4.0f, 1e-4f);
}

TEST(PhysicsBodies, SleepingBodyWakesWhenCodeMovesTheShapeUnderIt) {
  Runtime rt(OneStepPerFrame());
  GameObject* lift = StaticBox("lift", {0, 0}, {2, 1});
  GameObject* crate = GameObject::Create("crate");
  crate->transform().SetPosition({0, 0.75f});
  auto* rb = crate->AddComponent<Rigidbody2D>();
  crate->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({0.5f, 0.5f}); });
  rt.RunFrames(100);
  ASSERT_TRUE(rb->IsSleeping());
  // The rising box lifts what sleeps on it.
  for (int i = 0; i < 20; ++i) {
    lift->transform().Translate({0, 0.02f, 0});
    rt.RunFrames(1);
  }
  EXPECT_NEAR(crate->transform().position().y, 0.75f + 0.4f, 0.03f);
  rt.RunFrames(100);
  ASSERT_TRUE(rb->IsSleeping());
  // Pulled away sideways in one go: the crate falls.
  lift->transform().SetPosition({5, 0.4f});
  rt.RunFrames(20);
  EXPECT_LT(crate->transform().position().y, 0.5f);
}

}  // namespace
