// Transforms to bodies: the sync looks again only at bodies whose transforms (or
// their colliders' transforms) changed since it last looked, so each way a
// transform can change must still reach the body at the next sync (queries sync
// once per frame and step on their own; these tests sync when they change something).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/pose_interpolation.h"
#include "test_physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

bool Finds(const std::string& name, Vec2 at, LayerMask mask = kAllLayers) {
  Collider2D* c = Physics2D::OverlapPoint(at, mask);
  return c && c->gameObject().name == name;
}

// A kinematic body ("carrier") under a plain parent ("rig"), with its box on a
// child ("arm") three units to the right.
struct CarrierRig {
  GameObject* rig;
  GameObject* carrier;
  GameObject* arm;
};

CarrierRig MakeCarrierRig() {
  GameObject* rig = GameObject::Create("rig");
  GameObject* carrier = GameObject::Create("carrier", &rig->transform());
  carrier->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* arm = GameObject::Create("arm", &carrier->transform());
  arm->transform().SetLocalPosition({3, 0, 0});
  arm->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({1, 1}); });
  return {rig, carrier, arm};
}

}  // namespace

// A falling ball's transform is written by each step; code then puts it
// elsewhere. The step's own write must not hide the move, for a ball at the
// root and for one under a parent (whose write-back goes through the parent).
TEST(PhysicsSync, CodeMoveAfterTheStepsWriteBackReachesTheBody) {
  for (bool underParent : {false, true}) {
    SCOPED_TRACE(underParent ? "under a parent" : "at the root");
    Runtime rt(OneStepPerFrame());
    GameObject* holder = GameObject::Create("holder");
    holder->transform().SetPosition({1, 2, 0});
    GameObject* ball = Ball("ball", {0, 5}, 0.25f, underParent ? &holder->transform() : nullptr);
    rt.RunFrames(5);
    const Vec2 fallen = ball->transform().position().xy();
    ASSERT_LT(fallen.y, 5.0f) << "the steps moved it";
    ASSERT_TRUE(Finds("ball", fallen));
    ball->transform().SetPosition({10, -3, 0});
    Physics2D::SyncTransforms();
    EXPECT_TRUE(Finds("ball", {10, -3}));
    EXPECT_FALSE(Finds("ball", fallen));
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().x, 10.0f, 1e-5f);
  }
}

// What moves a body or its shapes without touching the body's own transform:
// its parent, a child transform carrying one of its shapes, a static shape's parent.
TEST(PhysicsSync, MovesOfParentsAndOfShapeTransformsReachTheBodies) {
  Runtime rt(OneStepPerFrame());
  const CarrierRig r = MakeCarrierRig();
  GameObject *rig = r.rig, *arm = r.arm;
  GameObject* shelf = GameObject::Create("shelf");
  GameObject* plank = StaticBox("plank", {0, 0}, {1, 1});
  plank->transform().SetParent(&shelf->transform(), false);
  plank->transform().SetLocalPosition({0, -10, 0});
  rt.RunFrames(3);
  ASSERT_TRUE(Finds("arm", {3, 0}));
  ASSERT_TRUE(Finds("plank", {0, -10}));

  arm->transform().SetLocalPosition({0, 4, 0});  // the shape moves on its body
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("arm", {0, 4}));
  EXPECT_FALSE(Finds("arm", {3, 0}));

  rig->transform().SetPosition({20, 0, 0});  // the body's parent's parent
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("arm", {20, 4}));

  rt.RunFrames(2);
  shelf->transform().SetLocalScale({2, 2, 1});  // a static shape's parent
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("plank", {0, -20}));
  EXPECT_TRUE(Finds("plank", {0.8f, -20})) << "the shape is scaled with it";
}

// An object's layer is a plain field: a change is seen at the next sync even
// when nothing moved at all.
TEST(PhysicsSync, LayerChangeOfAnUnmovedShapeIsSeen) {
  Runtime rt(OneStepPerFrame());
  GameObject* box = StaticBox("box", {0, 0}, {1, 1}, 3);
  rt.RunFrames(3);
  ASSERT_TRUE(Finds("box", {0, 0}, LayerBit(3)));
  box->layer = 7;
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("box", {0, 0}, LayerBit(7)));
  EXPECT_FALSE(Finds("box", {0, 0}, LayerBit(3)));
}

// The drawn blend puts in-between poses on the transforms for a moment and the exact
// ones back. A sync while the blend is on moves the bodies to the drawn poses; the
// next sync must bring them back, though the transforms are as they were before.
TEST(PhysicsSync, SyncDuringTheDrawnBlendIsUndoneByTheNextSync) {
  Runtime rt;  // 60 frames per second over 50 steps: frames fall between steps
  GameObject* ball = Ball("ball", {0, 5}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({6, 0});
  rt.RunFrames(20);
  ASSERT_GT(rt.poses().fraction(), 0.0f);
  ASSERT_LT(rt.poses().fraction(), 1.0f);
  const Vec2 exact = ball->transform().position().xy();
  {
    PoseInterpolation::Scope drawn(&rt.poses());
    ASSERT_LT(ball->transform().position().x, exact.x) << "drawn behind the simulation";
    Physics2D::SyncTransforms();
    ASSERT_LT(rb->position().x, exact.x);
  }
  EXPECT_EQ(ball->transform().position().xy(), exact);
  Physics2D::SyncTransforms();
  EXPECT_EQ(rb->position(), exact);
}

// Without a sync inside it, the blend leaves the bodies exactly as they were.
TEST(PhysicsSync, DrawnBlendAloneLeavesTheBodiesAsTheyAre) {
  Runtime rt;
  GameObject* ball = Ball("ball", {0, 5}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({6, 0});
  rt.RunFrames(20);
  const Vec2 body = rb->position();
  const std::uint64_t clock = Transform::bodyClock();
  { PoseInterpolation::Scope drawn(&rt.poses()); }
  EXPECT_EQ(Transform::bodyClock(), clock) << "the blend and its undoing take their ticks back";
  Physics2D::SyncTransforms();
  EXPECT_EQ(rb->position(), body);
  ball->transform().SetPosition({-4, 0, 0});
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("ball", {-4, 0})) << "and a move by code after it still counts";
}

// The body clock ticks at a change a body or a collider could see: a value changed bit for
// bit, or a parent, on a transform that holds one or has one below. Nothing else ticks it.
TEST(PhysicsSync, BodyClockTicksAtChangesABodyCanSeeAndOnlyThen) {
  Runtime rt(OneStepPerFrame());
  const CarrierRig r = MakeCarrierRig();
  GameObject *rig = r.rig, *carrier = r.carrier, *arm = r.arm;
  GameObject* pupil = GameObject::Create("pupil", &carrier->transform());  // no physics
  GameObject* decor = GameObject::Create("decor");                         // none anywhere
  rt.RunFrames(2);
  Transform& c = carrier->transform();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool ticks;
  };
  const Case cases[] = {
      {"a transform with no physics on or below it", [&] { decor->transform().SetPosition({5, 5, 0}); }, false},
      {"a child without physics of a body", [&] { pupil->transform().SetLocalRotation(30); }, false},
      {"the body's position set to what it is", [&] { c.SetLocalPosition(c.localPosition()); }, false},
      {"its world rotation set to what it is", [&] { c.SetRotation(c.rotation()); }, false},
      {"its world position set to what it is", [&] { c.SetPosition(c.position()); }, false},
      {"the body's position", [&] { c.SetLocalPosition({1, 0, 0}); }, true},
      {"+0 turned into -0", [&] { c.SetLocalRotation(-0.0f); }, true},
      {"the body's parent's scale", [&] { rig->transform().SetLocalScale({2, 2, 1}); }, true},
      {"the shape's rotation on the body", [&] { arm->transform().SetRotation(45); }, true},
      {"a child without physics moved under the shape", [&] { pupil->transform().SetParent(&arm->transform()); },
       false},
      {"the shape's transform re-parented, its local values kept", [&] { arm->transform().SetParent(nullptr, false); },
       true},
      {"its new parent moved", [&] { decor->transform().SetParent(&arm->transform()); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::uint64_t before = Transform::bodyClock();
    k.change();
    EXPECT_EQ(Transform::bodyClock() != before, k.ticks);
  }
  // A parent taken on later feeds the shape too.
  GameObject* stand = GameObject::Create("stand");
  arm->transform().SetParent(&stand->transform());
  const std::uint64_t before = Transform::bodyClock();
  stand->transform().SetLocalPosition({0, 9, 0});
  EXPECT_NE(Transform::bodyClock(), before);
  Physics2D::SyncTransforms();
  EXPECT_TRUE(Finds("arm", stand->transform().TransformPoint(arm->transform().localPosition()).xy()));
}

// The step's write-back of a body leaves the clock alone when nothing else reads its
// transform; with a body or a shape below it, the clock ticks and what hangs below follows.
// The check looks at every body a sync passed over: none would have changed.
TEST(PhysicsSync, WriteBackTicksTheBodyClockOnlyWhenSomethingHangsBelow) {
  Runtime rt(OneStepPerFrame());
  rt.physics().SetCheckSkippedLooks(true);
  GameObject* ball = Ball("ball", {0, 5}, 0.25f);
  GameObject* crate = Ball("crate", {10, 5}, 0.25f);
  auto* crateRb = crate->GetComponent<Rigidbody2D>();
  crateRb->SetBodyType(RigidbodyType2D::Kinematic);  // held still at first: only the ball falls
  GameObject* tag = GameObject::Create("tag", &crate->transform());
  tag->transform().SetLocalPosition({0, 1, 0});
  tag->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  tag->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) {
    b.SetSize({0.5f, 0.5f});
    b.SetIsTrigger(true);
  });
  rt.RunFrames(2);
  std::uint64_t before = Transform::bodyClock();
  const float ballY = ball->transform().position().y;
  rt.RunFrames(3);
  EXPECT_LT(ball->transform().position().y, ballY) << "the ball fell";
  EXPECT_EQ(Transform::bodyClock(), before) << "its own write-back is nothing a sync needs";
  EXPECT_TRUE(Finds("ball", ball->transform().position().xy()));

  crateRb->SetBodyType(RigidbodyType2D::Dynamic);
  before = Transform::bodyClock();
  rt.RunFrames(6);
  EXPECT_NE(Transform::bodyClock(), before) << "the crate's write-back moves the tag";
  const Vec2 tagAt = tag->transform().position().xy();
  ASSERT_LT(tagAt.y, 5.97f) << "the crate fell";
  EXPECT_TRUE(Finds("tag", tagAt));
  EXPECT_NEAR(tag->GetComponent<Rigidbody2D>()->position().y, tagAt.y, 1e-5f);
  EXPECT_GT(rt.physics().checkedSkippedLooks(), 0);
  EXPECT_EQ(rt.physics().staleSkippedLooks(), 0);
}

// A mask that selects a few colliders is answered from its layers' lists, not
// the broad phase: it must skip what the broad phase does not hold (a body out of
// the simulation) and what queries are told to leave out (triggers), as the broad
// phase path does.
TEST(PhysicsSync, FewColliderMaskSkipsUnsimulatedBodiesAndTriggers) {
  Runtime rt(OneStepPerFrame());
  Physics2D::SetQueriesHitTriggers(false);
  for (LayerMask mask : {LayerBit(5), kAllLayers}) {  // few colliders; all of them
    SCOPED_TRACE(mask == kAllLayers ? "all layers" : "layer 5");
    StaticBox("box", {0, 0}, {1, 1}, 5);
    GameObject* parked = Ball("parked", {4, 0}, 0.5f);
    parked->layer = 5;
    parked->GetComponent<Rigidbody2D>()->SetSimulated(false);
    GameObject* zone = StaticBox("zone", {8, 0}, {1, 1}, 5);
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    rt.RunFrames(2);
    EXPECT_TRUE(Finds("box", {0, 0}, mask));
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}, mask), nullptr);
    EXPECT_EQ(Physics2D::CircleCast({4, 3}, 0.2f, {0, -1}, 5, mask).collider.get(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0}, mask), nullptr);
    RaycastHit2D hit = Physics2D::CircleCast({-3, 0}, 0.2f, {1, 0}, 20, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, "box");
    EXPECT_NEAR(hit.distance, 2.3f, 1e-3f);
    for (GameObject* go : {GameObject::Find("box"), parked, zone}) GameObject::Destroy(go);
    rt.RunFrames(1);
  }
}
