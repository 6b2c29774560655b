// Casts and overlaps: initial overlaps, masks, ordering, centroids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "test_physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

enum class Shape { Circle, Box };

struct OverlapCase {
  const char* name;
  Shape target;  // at the origin: circle r 0.5 or box 1 × 1
  Shape caster;  // circle r 0.3 or box 0.6 × 0.6
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

void MakeTarget(Shape s) {
  if (s == Shape::Circle)
    StaticCircle("target", {0, 0}, 0.5f);
  else
    StaticBox("target", {0, 0}, {1, 1});
}

// The box's half side equals the circle's radius, 0.3, so both casters reach equally far along the
// x axis and the tests can share their numbers.
RaycastHit2D CastFrom(Shape caster, Vec2 origin, Vec2 dir, float distance) {
  if (caster == Shape::Circle) return Physics2D::CircleCast(origin, 0.3f, dir, distance);
  return Physics2D::BoxCast(origin, {0.6f, 0.6f}, 0, dir, distance);
}

// Runs each test once for every pairing of target shape and caster shape listed in Pairs below.
class InitialOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Box2D's own shape cast reports no hit for some of these pairs when they
// overlap at the start; the engine must count them at distance 0, whichever
// way the cast goes.
TEST_P(InitialOverlap, CountsAsHitAtDistanceZero) {
  // Object creation and queries are static calls that take no runtime, so the runtime is set up
  // before either is used.
  Runtime rt;
  MakeTarget(GetParam().target);
  for (Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}}) {
    // The start lies about 0.36 from the target's centre, so even the caster's centre is inside
    // either target. Of the three directions one leads back across the centre and two lead
    // outwards.
    RaycastHit2D hit = CastFrom(GetParam().caster, {0.3f, 0.2f}, dir, 5);
    ASSERT_TRUE(hit) << GetParam().name << " dir " << dir.x << "," << dir.y;
    EXPECT_EQ(hit.collider->gameObject().name, "target");
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_FLOAT_EQ(hit.fraction, 0.0f);
    // Nothing has moved at distance 0, so the centroid is still the x of the start.
    EXPECT_FLOAT_EQ(hit.centroid.x, 0.3f);
  }
  auto all = GetParam().caster == Shape::Circle ? Physics2D::CircleCastAll({0.3f, 0.2f}, 0.3f, {1, 0}, 5)
                                                : Physics2D::BoxCastAll({0.3f, 0.2f}, {0.6f, 0.6f}, 0, {1, 0}, 5);
  // Exactly one entry: the overlap found at the start must not be joined by a second hit on the
  // same collider along the way.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FLOAT_EQ(all[0].distance, 0.0f);
}

// A few millimetres apart: no overlap (no polygon skin), but a cast toward the
// shape hits after those millimetres.
TEST_P(InitialOverlap, NearMissIsNoOverlapButCastReachesIt) {
  Runtime rt;
  MakeTarget(GetParam().target);
  const float gap = 0.003f;
  // Half the target's width plus half the caster's: 0.5 + 0.3 = 0.8 for each pair. The caster
  // therefore starts at x = 0.803, with a gap of 0.003 on the right of the target.
  const float reach = (GetParam().target == Shape::Circle ? 0.5f : 0.5f) + 0.3f;
  Vec2 origin{reach + gap, 0};
  // This cast leads away from the target and the next one has no length, so a hit in either could
  // only come from an overlap wrongly seen at the start.
  EXPECT_FALSE(CastFrom(GetParam().caster, origin, {1, 0}, 5)) << GetParam().name;
  EXPECT_FALSE(CastFrom(GetParam().caster, origin, {1, 0}, 0)) << GetParam().name;
  RaycastHit2D toward = CastFrom(GetParam().caster, origin, {-1, 0}, 5);
  ASSERT_TRUE(toward) << GetParam().name;
  // The tolerance is a fifteenth of the gap, so a hit reported at distance 0 would fail here.
  EXPECT_NEAR(toward.distance, gap, 2e-4f);
  // The normal points from the target back to the caster, against the cast, and the point lies on
  // the target's surface at x = 0.5, not at the caster's centre.
  EXPECT_NEAR(toward.normal.x, 1.0f, 1e-3f);
  EXPECT_NEAR(toward.point.x, 0.5f, 1e-3f);
}

// The names read caster first, while the fields take the target first: "circle-box" is a circle
// cast against a box. Keep that in mind when adding a pair.
INSTANTIATE_TEST_SUITE_P(Pairs, InitialOverlap,
                         ::testing::Values(OverlapCase{"circle-circle", Shape::Circle, Shape::Circle},
                                           OverlapCase{"circle-box", Shape::Box, Shape::Circle},
                                           OverlapCase{"box-circle", Shape::Circle, Shape::Box},
                                           OverlapCase{"box-box", Shape::Box, Shape::Box}),
                         [](const auto& p) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "circle-box" becomes "circle_box".
                           std::string n = p.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(PhysicsQueries, RayAndLineStartingInsideAShapeHitItAtZero) {
  Runtime rt;
  StaticBox("box", {0, 0}, {2, 2});
  // The box spans -1 to 1 on both axes, so this start is inside it, as is the start of the line
  // below.
  RaycastHit2D ray = Physics2D::Raycast({0.2f, 0.1f}, {1, 0}, 10);
  ASSERT_TRUE(ray);
  EXPECT_FLOAT_EQ(ray.distance, 0.0f);
  RaycastHit2D line = Physics2D::Linecast({0.2f, 0.1f}, {5, 0.1f});
  ASSERT_TRUE(line);
  EXPECT_FLOAT_EQ(line.distance, 0.0f);
  // From outside, the line reports the face it meets.
  RaycastHit2D outside = Physics2D::Linecast({-5, 0.5f}, {5, 0.5f});
  ASSERT_TRUE(outside);
  // The line runs 10 units from x = -5 and meets the left face at x = -1, so the distance is 4 and
  // the fraction 4 / 10 = 0.4. The last line of the test passes at y = 1.5, above the top edge at
  // 1, and misses.
  EXPECT_NEAR(outside.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(outside.point.x, -1.0f, 1e-4f);
  EXPECT_NEAR(outside.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(outside.fraction, 0.4f, 1e-4f);
  EXPECT_FALSE(Physics2D::Linecast({-5, 1.5f}, {5, 1.5f}));
}

// Shapes on layers 0, 9, 10 and 31 lie in a row; every query kind must let
// through exactly the layers of its mask.
struct MaskCase {
  const char* name;
  LayerMask mask;
  // The layers expected to answer. The set is sorted, and the boxes stand in ascending layer
  // order, so its first element is also the nearest box.
  std::set<int> layers;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class LayerMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LayerMasks, QueriesSeeOnlyTheMaskedLayers) {
  Runtime rt;
  const int layers[] = {0, 9, 10, 31};
  for (int i = 0; i < 4; ++i) {
    std::string name = "L";
    name += std::to_string(layers[i]);  // GCC 12 at -O3 warns falsely on "L" + std::to_string(...)
    StaticBox(name, {2.0f + 2.0f * i, 0}, {1, 1}, layers[i]);
  }
  auto layerOf = [](Collider2D* c) { return c->gameObject().layer; };
  const LayerMask mask = GetParam().mask;

  std::set<int> ray, circle, box, overlap;
  for (const auto& h : Physics2D::RaycastAll({0, 0}, {1, 0}, 20, mask)) ray.insert(layerOf(h.collider.get()));
  for (const auto& h : Physics2D::CircleCastAll({0, 0}, 0.2f, {1, 0}, 20, mask))
    circle.insert(layerOf(h.collider.get()));
  for (const auto& h : Physics2D::BoxCastAll({0, 0}, {0.3f, 0.3f}, 0, {1, 0}, 20, mask))
    box.insert(layerOf(h.collider.get()));
  for (Collider2D* c : Physics2D::OverlapBoxAll({5, 0}, {8, 1}, 0, mask)) overlap.insert(layerOf(c));
  EXPECT_EQ(ray, GetParam().layers) << GetParam().name;
  EXPECT_EQ(circle, GetParam().layers) << GetParam().name;
  EXPECT_EQ(box, GetParam().layers) << GetParam().name;
  EXPECT_EQ(overlap, GetParam().layers) << GetParam().name;

  RaycastHit2D first = Physics2D::Raycast({0, 0}, {1, 0}, 20, mask);
  EXPECT_EQ(static_cast<bool>(first), !GetParam().layers.empty());
  if (first) {
    EXPECT_EQ(layerOf(first.collider.get()), *GetParam().layers.begin());
  }
}

// The last case selects layers 8, 11 and 30, which hold no object but lie next to layers that do,
// so a bit shifted by one place would show up as a hit. These names are passed on unchanged and
// must already be valid GoogleTest names.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerMasks,
    ::testing::Values(MaskCase{"only9", LayerBit(9), {9}}, MaskCase{"only10", LayerBit(10), {10}},
                      MaskCase{"only31", LayerBit(31), {31}}, MaskCase{"only0", LayerBit(0), {0}},
                      MaskCase{"nine_and_31", LayerBit(9) | LayerBit(31), {9, 31}},
                      MaskCase{"all_but_10", kAllLayers & ~LayerBit(10), {0, 9, 31}},
                      MaskCase{"all", kAllLayers, {0, 9, 10, 31}}, MaskCase{"none", 0u, {}},
                      MaskCase{"neighbours_of_9_and_31", LayerBit(8) | LayerBit(30) | LayerBit(11), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PhysicsQueries, CircleCastReportsCentroidAndAllHitsInDistanceOrder) {
  Runtime rt;
  // Created out of order so that creation order cannot pass for distance order.
  StaticCircle("far", {6, 0}, 0.5f);
  StaticCircle("near", {2, 0}, 0.5f);
  // The box spans y from -0.2 to 0.8, so the cast along y = 0 meets its flat left face at x = 3.5.
  StaticBox("middle", {4, 0.3f}, {1, 1});
  StaticCircle("behind", {-3, 0}, 0.5f);

  RaycastHit2D first = Physics2D::CircleCast({0, 0}, 0.25f, {1, 0}, 10);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.collider->gameObject().name, "near");
  // The distance is that travelled by the circle's centre: 2 - 0.5 - 0.25 = 1.25. The contact
  // point lies one cast radius further, at 1.5, and the fraction is 1.25 / 10 = 0.125.
  EXPECT_NEAR(first.distance, 1.25f, 1e-4f);
  EXPECT_NEAR(first.centroid.x, 1.25f, 1e-4f);
  EXPECT_NEAR(first.centroid.y, 0.0f, 1e-5f);
  EXPECT_NEAR(first.point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(first.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(first.fraction, 0.125f, 1e-5f);

  auto all = Physics2D::CircleCastAll({0, 0}, 0.25f, {1, 0}, 10);
  // Three of the four shapes: "behind" lies opposite to the cast direction and must be left out.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name, "near");
  EXPECT_EQ(all[1].collider->gameObject().name, "middle");
  EXPECT_EQ(all[2].collider->gameObject().name, "far");
  // The left face at 3.5 less the cast radius 0.25 gives 3.25; for "far", 6 - 0.5 - 0.25 = 5.25.
  EXPECT_NEAR(all[1].distance, 3.25f, 1e-4f);
  EXPECT_NEAR(all[2].centroid.x, 5.25f, 1e-4f);

  // Too short to reach the middle box.
  EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 0.25f, {1, 0}, 3.0f).size(), 1u);
  // The ground height of a falling box: a circle cast straight down, unlimited.
  StaticBox("floor", {0, -10}, {40, 2});
  RaycastHit2D down = Physics2D::CircleCast({0, 5}, 0.5f, {0, -1}, kInfinity);
  ASSERT_TRUE(down);
  EXPECT_EQ(down.collider->gameObject().name, "floor");
  // The floor's top is at -10 + 1 = -9, and the circle's centre stops one radius above it, at
  // -8.5.
  EXPECT_NEAR(down.centroid.y, -8.5f, 1e-3f);
  // A finite distance divided by an infinite length is 0, so after an unlimited cast the fraction
  // says nothing about how far the hit is; use the distance.
  EXPECT_FLOAT_EQ(down.fraction, 0.0f);
}

TEST(PhysicsQueries, BoxCastOfDistanceZeroReportsWhatOverlapsTheBox) {
  Runtime rt;
  // The wall spans x from 0.9 to 1.1. The first box ends at 0.8 + 0.05 = 0.85 and misses; the
  // second ends at 0.92 and overlaps. The turned box reaches 0.3 + 0.65 = 0.95, where unturned it
  // would end at 0.35.
  StaticBox("wall", {1, 0}, {0.2f, 2});
  EXPECT_FALSE(Physics2D::BoxCast({0.8f, 0}, {0.1f, 1}, 0, {1, 0}, 0));
  RaycastHit2D hit = Physics2D::BoxCast({0.87f, 0}, {0.1f, 1}, 0, {1, 0}, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
  // Turned by 90 degrees the box's long side reaches the wall.
  EXPECT_TRUE(Physics2D::BoxCast({0.3f, 0}, {0.1f, 1.3f}, 90, {1, 0}, 0));
}

TEST(PhysicsQueries, OverlapsFollowCreationOrderAndHonourTheTriggerSetting) {
  Runtime rt;
  // "b" is created before "a", so a result sorted by name would fail. The two circles meet at the
  // origin, and the query circle there overlaps both.
  StaticCircle("b", {0.5f, 0}, 0.5f);
  GameObject* trigger = StaticCircle("a", {-0.5f, 0}, 0.5f);
  trigger->GetComponent<Collider2D>()->SetIsTrigger(true);
  GameObject* off = StaticCircle("off", {0, 0.5f}, 0.5f);
  // This circle covers the query area as well, so only its being disabled keeps it out of the
  // results.
  off->GetComponent<Collider2D>()->SetEnabled(false);

  auto all = Physics2D::OverlapCircleAll({0, 0}, 0.2f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->gameObject().name, "b");
  EXPECT_EQ(all[1]->gameObject().name, "a");
  EXPECT_TRUE(Physics2D::queriesHitTriggers());
  Physics2D::SetQueriesHitTriggers(false);
  all = Physics2D::OverlapCircleAll({0, 0}, 0.2f);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->gameObject().name, "b");
  // The circle's front edge gets to -3 + 2 + 0.1 = -0.9, past the left edge of "a" at -1 but short
  // of "b" at 0, so only the trigger could be hit.
  EXPECT_FALSE(Physics2D::CircleCast({-3, 0}, 0.1f, {1, 0}, 2.0f));  // the trigger is skipped
  EXPECT_EQ(Physics2D::OverlapPoint({-0.7f, 0}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({0.7f, 0}), nullptr);
}

TEST(PhysicsQueries, QueriesSeeShapesWhereCodeMovedOrResizedThem) {
  Runtime rt(OneStepPerFrame());
  GameObject* box = StaticBox("box", {0, 0}, {1, 1});
  rt.RunFrames(1);
  box->transform().SetPosition({5, 0});
  // No explicit sync here: running a frame has to be enough to carry the move to the shape.
  rt.RunFrames(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({5, 0}), nullptr);
  // Within a frame, an explicit sync carries the move.
  box->transform().SetPosition({9, 0});
  Physics2D::SyncTransforms();
  EXPECT_NE(Physics2D::OverlapPoint({9, 0}), nullptr);
  // A size change rebuilds the shape at once.
  box->GetComponent<BoxCollider2D>()->SetSize({4, 1});
  // The box now spans x from 7 to 11, so 10.8 is inside, which it was not at the old width of 1.
  EXPECT_NE(Physics2D::OverlapPoint({10.8f, 0}), nullptr);
  box->GetComponent<BoxCollider2D>()->SetOffset({0, 3});
  EXPECT_EQ(Physics2D::OverlapPoint({10.8f, 0}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({10.8f, 3}), nullptr);
  // Scaling the object scales its shape.
  box->transform().SetLocalScale({1, 2, 1});
  Physics2D::SyncTransforms();
  // The y scale of 2 acts on offset and size alike: the centre goes from 3 to 6 and the height
  // from 1 to 2, so the box spans y from 5 to 7.
  EXPECT_NE(Physics2D::OverlapPoint({9, 6.9f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({9, 7.1f}), nullptr);
}

// Calls back in every fixed step and every frame's Update.
class PhaseHook : public Behaviour {
 public:
  std::function<void(bool fixed)> onPhase;

 protected:
  void FixedUpdate() override { onPhase(true); }
  void Update() override { onPhase(false); }
};

// The first query of each fixed step and of each frame's Update brings the shapes to where
// code moved them; later moves in the same phase wait for the next one.
TEST(PhysicsQueries, EachStepAndEachUpdateSyncsOnceAtItsFirstQuery) {
  RuntimeConfig two;
  two.frameDuration = 0.04;  // two fixed steps a frame
  Runtime rt(two);
  GameObject* box = StaticBox("box", {0, 0}, {1, 1});
  struct Seen {
    bool fixed;
    bool movedSeen;  // the first query, after a move in this phase
    bool laterMoveSeen;  // after a second move in the same phase
  };
  std::vector<Seen> seen;
  float x = 0;
  box->AddComponentWith<PhaseHook>([&](PhaseHook& h) {
    h.onPhase = [&](bool fixed) {
      x += 10;
      box->transform().SetPosition({x, 0});
      const bool moved = Physics2D::OverlapPoint({x, 0}) != nullptr;
      x += 10;
      box->transform().SetPosition({x, 0});
      const bool later = Physics2D::OverlapPoint({x, 0}) != nullptr;
      seen.push_back({fixed, moved, later});
    };
  });
  rt.RunFrames(2);
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].fixed, i % 3 != 2);  // step, step, Update
    EXPECT_TRUE(seen[i].movedSeen);
    EXPECT_FALSE(seen[i].laterMoveSeen);
  }
}

TEST(PhysicsQueries, ChildColliderSitsOnItsBodyThroughTheHierarchy) {
  Runtime rt;
  GameObject* root = GameObject::Create("root");
  root->transform().SetPosition({1, 1});
  root->transform().SetLocalScale({2, 2, 1});
  auto* rb = root->AddComponent<Rigidbody2D>();
  GameObject* child = GameObject::Create("child", &root->transform());
  child->transform().SetLocalPosition({1, 0});
  auto* circle = child->AddComponentWith<CircleCollider2D>([](CircleCollider2D& c) {
    c.SetRadius(0.5f);
    c.SetOffset({0, 0.5f});
  });
  // The child has no body of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(circle->attachedRigidbody(), rb);
  // World circle: centre (1 + 2, 1 + 1) = (3, 2), radius 1.
  Bounds2D b = circle->bounds();
  EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
  // Bounds give full sizes, so this is the diameter: 2 × 0.5 × the root's scale of 2.
  EXPECT_NEAR(b.size.x, 2.0f, 1e-5f);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 2.9f}), circle);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 3.1f}), nullptr);
  // Turning the root turns the child's shape around the body.
  root->transform().SetRotation(90);
  Physics2D::SyncTransforms();
  // Child at (1,1) + R90·(2,0) = (1,3); offset R90·(0,1) = (-1,0): centre (0,3), radius 1.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 3.9f}), circle);
  // The place the circle held before the turn must now be empty.
  EXPECT_EQ(Physics2D::OverlapPoint({3, 2}), nullptr);

  // Mirrored (a walking enemy turning round): shapes mirror with the body.
  root->transform().SetRotation(0);
  root->transform().SetLocalScale({-2, 2, 1});
  GameObject* plate = GameObject::Create("plate", &root->transform());
  auto* box = plate->AddComponentWith<BoxCollider2D>([](BoxCollider2D& c) {
    c.SetSize({1, 0.5f});
    c.SetOffset({0.5f, 0});
  });
  Physics2D::SyncTransforms();
  // Circle: child at (1,1) + (-2,0) = (-1,1), centre (-1,2). Box: centre (0,1), 2 × 1.
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 2.9f}), circle);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 2}), nullptr);
  // Without mirroring the box would span x from 1 to 3; mirrored it spans -1 to 1, so this point
  // is inside only if the negative scale reached the offset.
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.6f}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({1.1f, 1}), nullptr);
  EXPECT_NEAR(box->bounds().center.x, 0.0f, 1e-5f);
  // The size stays positive although the x scale is -2.
  EXPECT_NEAR(box->bounds().size.x, 2.0f, 1e-5f);
}

TEST(PhysicsQueries, BadChainLogsOneWarningAndHasNoShape) {
  Runtime rt;
  // The capture has to exist before the collider is added, since the warning is expected from that
  // step.
  LogCapture capture;
  GameObject* go = GameObject::Create("ledge");
  // The three points span only 2 mm in all, so no two of them are far enough apart to form an
  // edge.
  auto* chain = go->AddComponentWith<ChainCollider2D>([](ChainCollider2D& c) {
    c.SetPoints({{0, 0}, {0.001f, 0}, {0.002f, 0}});
  });
  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "collider on \"ledge\" needs at least 2 points more than 6 mm apart; it has no shape"),
            1);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
  // A rejected chain is not lost for good: usable points set later give the same collider a shape.
  chain->SetPoints({{-1, 0}, {1, 0}});
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), chain);
  // Counts warnings of any text, so the accepted points must not have logged another one.
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}


// Sweeps over a mask that selects few colliders test the layers' lists in place of the broad
// phase: the same hits must come out, down to the bit, including which of two chain edges that
// tie at the same distance gives the point and normal (the broad phase's first). A far-away
// filler layer in the mask selects too many colliders for the lists, so the same sweep with it
// goes through the broad phase.
struct SweepAnswer {
  const Collider2D* collider = nullptr;
  float v[8] = {};  // point, normal, centroid, distance, fraction
  bool operator==(const SweepAnswer& o) const {
    return collider == o.collider && std::memcmp(v, o.v, sizeof v) == 0;  // bit for bit
  }
};

SweepAnswer Answer(const RaycastHit2D& h) {
  return {h.collider.get(),
          {h.point.x, h.point.y, h.normal.x, h.normal.y, h.centroid.x, h.centroid.y, h.distance, h.fraction}};
}

GameObject* Chain(const std::string& name, std::vector<Vec2> points, int layer) {
  GameObject* go = GameObject::Create(name);
  go->layer = layer;
  go->AddComponentWith<ChainCollider2D>([&](ChainCollider2D& c) { c.SetPoints(std::move(points)); });
  return go;
}

std::vector<Vec2> Sawtooth(int teeth, float x0) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= 2 * teeth; ++i) pts.push_back({x0 + 0.5f * static_cast<float>(i), (i % 2) ? 0.5f : 0.0f});
  return pts;
}

void ExpectListsAgreeWithBroadPhase(LayerMask few, LayerMask many, int* tiesSeen) {
  const float r = 0.3f;
  int cases = 0;
  for (int i = 0; i <= 60; ++i) {
    const float x = -1.0f + 0.25f * static_cast<float>(i);  // over every tooth, tip and valley
    for (float y : {0.25f, 0.5f, 1.5f}) {
      for (Vec2 dir : {Vec2{0, -1}, Vec2{1, 0}, Vec2{1, -1}}) {
        SCOPED_TRACE(testing::Message() << "from " << x << "," << y << " dir " << dir.x << "," << dir.y);
        const RaycastHit2D a = Physics2D::CircleCast({x, y}, r, dir, 3, few);
        const RaycastHit2D b = Physics2D::CircleCast({x, y}, r, dir, 3, many);
        EXPECT_TRUE(Answer(a) == Answer(b));
        EXPECT_EQ(Physics2D::CircleCastAny({x, y}, r, dir, 3, few), static_cast<bool>(b));
        const auto allA = Physics2D::CircleCastAll({x, y}, r, dir, 3, few);
        const auto allB = Physics2D::CircleCastAll({x, y}, r, dir, 3, many);
        ASSERT_EQ(allA.size(), allB.size());
        for (size_t k = 0; k < allA.size(); ++k) EXPECT_TRUE(Answer(allA[k]) == Answer(allB[k])) << "hit " << k;
        const RaycastHit2D boxA = Physics2D::BoxCast({x, y}, {0.4f, 0.2f}, 30, dir, 3, few);
        EXPECT_TRUE(Answer(boxA) == Answer(Physics2D::BoxCast({x, y}, {0.4f, 0.2f}, 30, dir, 3, many)));
        EXPECT_EQ(Physics2D::BoxCastAny({x, y}, {0.4f, 0.2f}, 30, dir, 3, few), static_cast<bool>(boxA));
        const RaycastHit2D rayA = Physics2D::Raycast({x, y}, dir, 3, few);
        EXPECT_TRUE(Answer(rayA) == Answer(Physics2D::Raycast({x, y}, dir, 3, many)));
        EXPECT_EQ(Physics2D::RaycastAny({x, y}, dir, 3, few), static_cast<bool>(rayA));
        EXPECT_EQ(Physics2D::OverlapCircleAll({x, y}, r, few), Physics2D::OverlapCircleAll({x, y}, r, many));
        EXPECT_EQ(Physics2D::OverlapCircle({x, y}, r, few), Physics2D::OverlapCircle({x, y}, r, many));
        // Two edges of one chain at the same distance with different points: a tie.
        if (a && a.distance == 0) ++*tiesSeen;
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 61 * 9);
}

TEST(PhysicsQueries, FewCollidersFromTheLayerListsAnswerAsTheBroadPhaseDoes) {
  Runtime rt;
  constexpr int kGround = 3, kFiller = 4;
  const LayerMask few = LayerBit(kGround), many = LayerBit(kGround) | LayerBit(kFiller);
  Chain("saw", Sawtooth(12, -1), kGround);
  Chain("saw above", Sawtooth(3, 2), kGround)->transform().SetPosition({0, 1.2f});
  StaticBox("crate", {5, 0.8f}, {0.6f, 0.6f}, kGround);
  StaticCircle("stone", {9, 0.9f}, 0.3f, kGround);
  GameObject* ball = Ball("ball", {7, 1}, 0.25f);
  ball->layer = kGround;
  ball->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  // A trigger, a chain on a moving body, and one on a body out of the simulation.
  StaticCircle("sensor", {3.2f, 0.6f}, 0.35f, kGround)->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
  GameObject* moving = Chain("moving saw", Sawtooth(2, 6), kGround);
  moving->transform().SetPosition({0, 0.4f});
  moving->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* off = Chain("off saw", Sawtooth(2, 0), kGround);
  off->transform().SetPosition({0, 0.3f});
  off->AddComponent<Rigidbody2D>()->SetSimulated(false);
  for (int i = 0; i < 30; ++i) StaticBox("filler", {100.0f + 2.0f * static_cast<float>(i), 50}, {1, 1}, kFiller);
  Physics2D::SyncTransforms();
  int ties = 0;
  ExpectListsAgreeWithBroadPhase(few, many, &ties);
  EXPECT_GT(ties, 20);  // the table does reach the case that needs the broad phase's order
  Physics2D::SetQueriesHitTriggers(false);
  ExpectListsAgreeWithBroadPhase(few, many, &ties);
  Physics2D::SetQueriesHitTriggers(true);

  // Moved, and reshaped where it stands: the lists see the chains where they are now.
  GameObject::Find("saw above")->transform().SetPosition({-1.5f, 0.9f});
  Physics2D::SyncTransforms();
  GameObject::Find("saw")->GetComponent<ChainCollider2D>()->SetPoints(Sawtooth(12, -2));
  EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0.95f}, 0.1f, few),
            GameObject::Find("saw above")->GetComponent<ChainCollider2D>());
  EXPECT_TRUE(Physics2D::RaycastAny({-1.9f, -0.2f}, {0, 1}, 0.4f, few));
  ExpectListsAgreeWithBroadPhase(few, many, &ties);
}

}  // namespace
