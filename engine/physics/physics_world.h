#pragma once
// The 2D physics world of a runtime (Box2D underneath), and Physics2D, the
// static entry points the game uses (they act on the running runtime's world).
//
// Per physics step (see engine/runtime.h):
//   SyncTransformsToBodies: transforms moved by code (also through a parent)
//     carry their bodies; shapes whose size or placement changed are rebuilt.
//   Step: Box2D step. Contacts are recorded, nothing is called.
//   SyncBodiesToTransforms: moving bodies write their pose to their transforms
//     (parents before children).
//   DispatchCallbacks: contact and trigger reports to behaviours.
//
// Reports. Each collider pair reports enter once, stay on every later step
// while touching (collisions only, and only while one of the bodies is awake),
// and exit once, however many Box2D contacts (chain segments, fixtures) make
// up the pair. They go to the enabled behaviours on the collider's object and,
// if different, on its body's object (the older collider's side first); never
// to an object or behaviour whose destruction was asked for, nor to objects of
// a scene that is being unloaded. When a collider is disabled or destroyed, or
// its body stops being simulated, its pairs report exit right then (to both
// parties that are still enabled), so the other party can forget it. A body
// turned kinematic or static reports exit after the next step if the contact
// is gone.
//
// Queries. Casts and overlaps test the shapes exactly (no polygon skin). A
// shape that overlaps the cast shape at the start is a hit at distance 0, for
// rays and line casts too. A cast of distance 0 is an overlap test. Triggers
// are hit while queriesHitTriggers is true (the default). Before the first
// query of each frame and of each physics step, transforms moved by code are
// synced to their bodies (autoSyncTransforms, default true).
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class b2World;
class b2Fixture;

namespace engine {

namespace physics_detail {
struct BodyState;
struct ColliderState;
}  // namespace physics_detail

class Behaviour;
class Collider2D;
class Rigidbody2D;

// Unlimited casts are cut at this length (world units are metres).
constexpr float kMaxCastDistance = 1000.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Frame-loop entry points, in this order for each physics step.
  void SyncTransformsToBodies();
  void Step(float dt);
  void SyncBodiesToTransforms();
  void DispatchCallbacks();

  // Settings.
  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  LayerMask GetLayerCollisionMask(int layer) const;
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
  bool autoSyncTransforms() const { return autoSyncTransforms_; }
  void SetAutoSyncTransforms(bool value) { autoSyncTransforms_ = value; }
  int velocityIterations = 8;
  int positionIterations = 3;

  // Carries code-moved transforms to their bodies now.
  void SyncTransforms();

  // Queries (see above).
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask);
  std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask);
  RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask);
  std::vector<RaycastHit2D> BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                       LayerMask mask);
  Collider2D* OverlapCircle(Vec2 point, float radius, LayerMask mask);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, LayerMask mask);
  Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle, LayerMask mask);
  std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle, LayerMask mask);
  Collider2D* OverlapPoint(Vec2 point, LayerMask mask);
  // Whether the cast hits anything: what `static_cast<bool>` of the first hit says, without
  // finding the nearest.
  bool RaycastAny(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  bool CircleCastAny(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask);
  bool BoxCastAny(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask);

  // Counters (tests and benchmarks).
  int bodyCount() const;
  int contactCount() const;       // Box2D contacts, touching or not
  int touchingPairCount() const;  // collider pairs currently touching
  // Every Rigidbody2D the world simulates (enabled, on an active object), in no set order.
  std::vector<Rigidbody2D*> rigidbodies() const;
  // The same, into `out` (cleared first), so a caller every step allocates nothing.
  void CollectRigidbodies(std::vector<Rigidbody2D*>& out) const;
  // Transform::clock() when transforms were last synced to bodies.
  std::uint64_t lastSyncClock() const;
  // A check for tests: every sync that passes over a body because no transform it reads
  // changed (by Transform::bodyClock()) also makes the full look without acting on it, and
  // counts the looks that would have changed the body or its shapes.
  void SetCheckSkippedLooks(bool on);
  int checkedSkippedLooks() const;  // the looks passed over while the check was on
  int staleSkippedLooks() const;    // of those, the ones that would have changed something

  // For benchmarks that compare with bare Box2D: the Box2D world underneath,
  // and the collision layer of one of its fixtures (-1: not a collider's).
  b2World& nativeWorld();
  int NativeFixtureLayer(const b2Fixture* fixture) const;

  struct Impl;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  // Behaviour's contact hooks are protected; the world is its friend.
  static void CallTrigger(Behaviour& b, bool enter, Collider2D& other);
  // False once b's type is known to have no hook for such a report.
  static bool Hears(const Behaviour& b, int kind, bool trigger);
  // The Behaviour::kNo… bit of such a report's hook (0: none), and b's hooks known missing.
  static unsigned char HookBit(int kind, bool trigger);
  static unsigned char MissingHooks(const Behaviour& b);
  static void CallCollision(Behaviour& b, int kind, const Collision2D& c);
  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = true;
  bool autoSyncTransforms_ = true;
};

// Static entry points on the running runtime's world.
class Physics2D {
 public:
  static Vec2 gravity();
  static void SetGravity(Vec2 g);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static LayerMask GetLayerCollisionMask(int layer);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  static void SyncTransforms();

  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity, LayerMask mask = kAllLayers);
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                              LayerMask mask = kAllLayers);
  static RaycastHit2D Linecast(Vec2 start, Vec2 end, LayerMask mask = kAllLayers);
  static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, LayerMask mask = kAllLayers);
  static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                 LayerMask mask = kAllLayers);
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                                 LayerMask mask = kAllLayers);
  static RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance = kInfinity,
                              LayerMask mask = kAllLayers);
  static std::vector<RaycastHit2D> BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                              float distance = kInfinity, LayerMask mask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 point, float radius, LayerMask mask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, LayerMask mask = kAllLayers);
  static Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle, LayerMask mask = kAllLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle, LayerMask mask = kAllLayers);
  static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = kAllLayers);
  static bool RaycastAny(Vec2 origin, Vec2 direction, float distance = kInfinity, LayerMask mask = kAllLayers);
  static bool CircleCastAny(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                            LayerMask mask = kAllLayers);
  static bool BoxCastAny(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance = kInfinity,
                         LayerMask mask = kAllLayers);
};

}  // namespace engine
