#pragma once
// Inside the physics world: the records kept per body and per collider, the
// Box2D conversions they share, and PhysicsWorld::Impl, whose members live in
// the file of their concept (as Box2D splits world, body, fixture, contact
// and callbacks):
//   physics_world.cpp         the world, its step and the transform sync
//   physics_bodies.cpp        bodies and Rigidbody2D
//   physics_shapes.cpp        shapes (fixtures) and the colliders
//   physics_contacts.cpp      contact bookkeeping and the reports
//   physics_queries.cpp       casts and overlaps
//   physics_layer_filter.cpp  the 32-layer collision matrix
// Only these files include it (and Box2D with it).
//
// Box2D facts these files lean on (measured on 2.4.1):
// - Its filter bits are 16-bit, so the 32-layer matrix lives in our own
//   b2ContactFilter and queries filter in their own loop.
// - b2ShapeCast disagrees with itself on an initial overlap and b2TestOverlap
//   counts the 0.01 polygon skin, so casts and overlaps are done here with
//   b2Distance on the bare shapes (conservative advancement).
// - Chain edges collide from one side only; a chain is made of two fixtures,
//   one per winding, so both sides collide and inner corners stay smooth.
// - Sensor contacts have no manifold points.
// - The library is built with assertions on: shapes are checked before they
//   are handed over (degenerate boxes, chain points too close together).
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"

namespace engine {

// ---------------------------------------------------------------------------
// Internal records
// ---------------------------------------------------------------------------
namespace physics_detail {

struct BodyState {
  PhysicsWorld::Impl* world = nullptr;
  b2Body* body = nullptr;
  Transform* transform = nullptr;
  Rigidbody2D* rb = nullptr;  // nullptr: the body of one static collider
  std::vector<ColliderState*> colliders;
  Vec2 lastPos;       // the transform's world pose as last written to or read from the body
  float lastRot = 0;  // degrees
  size_t index = 0;
  int depth = 0;
  bool moveQueued = false;
  Vec2 moveTarget;
  bool rotateQueued = false;
  float rotateTarget = 0;
  bool restoreVelocity = false;
  bool warnedPose = false;
  // The sync looks again at a body only when something it reads may have changed: a
  // transform on its chain or on its colliders' chains stamped after the last sync (see
  // Transform::version), or its colliders (`dirty`). `ownWrite`: the stamp the step's
  // write-back left on a root transform, which the body is already at.
  bool dirty = true;
  bool poseSkipped = false;  // the last look found a pose that is not finite
  std::uint64_t ownWrite = 0;
  // No other body and no collider of another body is on the body's transform (see
  // PhysicsWorld::Impl::FindSoleReaders).
  bool soleReader = false;
  // The last write-back under a parent noted a position the sync would read back a little
  // otherwise (position() and the world matrix may round apart): a set of the transform
  // to the values it holds is then still a look that moves the body, so the body is
  // looked at by its stamps even when the body clock stood still.
  bool looseRead = false;
  b2Vec2 savedVelocity{0, 0};
  float savedAngular = 0;
};

// Contact data of a report, pair-oriented: normals from the pair's first
// collider toward its second, the second's velocity relative to the first.
struct ReportData {
  bool ready = false;
  Vec2 relVel;
  Vec2 normal;
  ContactPoint2D points[Collision2D::kMaxContacts];
  int pointCount = 0;
};

// The behaviours of one object, kept while its components stay the same (none added, none
// gone: the object's components stamp).
struct ReceiverCache {
  const GameObject* object = nullptr;
  std::uint64_t stamp = 0;  // the object's components stamp when read
  std::vector<Behaviour*> behaviours;
  // The hooks known missing on every one of them (see PhysicsWorld::Impl::NoneHears).
  unsigned char missing = 0;
  // One of them was already destroyed (retired, not yet removed) when the list was read; none
  // dies later without a new stamp.
  bool anyGone = false;

  const std::vector<Behaviour*>& For(GameObject& go) {
    if (!Valid(go)) Refresh(go);
    return behaviours;
  }
  bool Valid(const GameObject& go) const { return &go == object && go.componentsStamp() == stamp; }
  void Refresh(GameObject& go) {
    object = &go;
    stamp = go.componentsStamp();
    behaviours.clear();
    missing = 0;
    anyGone = false;
    for (const auto& c : go.components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        behaviours.push_back(b);
        anyGone = anyGone || !b->token()->target;
      }
    }
  }
};

// Room for a value made on first use, as std::optional without clearing its bytes up front
// (GCC clears the whole storage: a report's data and collision are ~500 bytes, made for
// most events only on one side, if at all).
template <class T>
class LateValue {
 public:
  LateValue() {}  // NOLINT: the bytes stay as they are
  ~LateValue() { Drop(); }
  LateValue(const LateValue&) = delete;
  LateValue& operator=(const LateValue&) = delete;
  explicit operator bool() const { return made_; }
  T& emplace() {
    Drop();
    ::new (static_cast<void*>(bytes_)) T();
    made_ = true;
    return **this;
  }
  T& operator*() { return *std::launder(reinterpret_cast<T*>(bytes_)); }

 private:
  void Drop() {
    if (made_) (**this).~T();
    made_ = false;
  }
  alignas(T) unsigned char bytes_[sizeof(T)];
  bool made_ = false;
};

// A short copy of a receiver list, on the stack when it fits.
class ReceiverList {
 public:
  void Assign(const std::vector<Behaviour*>& from) {
    size_ = from.size();
    if (size_ <= kInline) {
      std::copy(from.begin(), from.end(), inline_);
      data_ = inline_;
    } else {
      heap_ = from;
      data_ = heap_.data();
    }
  }
  size_t size() const { return size_; }
  Behaviour* operator[](size_t i) const { return data_[i]; }

 private:
  static constexpr size_t kInline = 16;
  Behaviour* inline_[kInline];
  std::vector<Behaviour*> heap_;
  Behaviour** data_ = inline_;
  size_t size_ = 0;
};

struct ColliderState {
  PhysicsWorld::Impl* world = nullptr;
  Collider2D* owner = nullptr;
  const GameObject* object = nullptr;  // owner's object and transform (a component keeps both for life)
  const Transform* transform = nullptr;
  BodyState* body = nullptr;
  b2Fixture* fixtures[2] = {nullptr, nullptr};  // [0] is the one queries look at
  int fixtureCount = 0;
  Affine2 builtRel;  // collider local space → body space when the shape was built
  bool built = false;
  int layer = 0;
  size_t index = 0;
  int layerSlot = -1;  // place in the world's list of its layer's colliders
  bool warnedShape = false;
  bool warnedLayer = false;
  ReceiverCache ownReceivers;   // behaviours on the collider's object
  ReceiverCache bodyReceivers;  // behaviours on its body's object
  // A shape of several children (a chain) on a static body: the box around its children's
  // boxes, kept while the body stays where it was (a static body's fixture boxes are those of
  // its shape at its transform; they change only when it is moved, re-typed or rebuilt).
  b2AABB childrenBox;
  b2Transform childrenBoxAt;
  bool childrenBoxKept = false;
};

// Conversions and small shared pieces.
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

inline ColliderState* StateOf(b2Fixture* f) { return reinterpret_cast<ColliderState*>(f->GetUserData().pointer); }

inline int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

struct ProxyCollector {
  const b2BroadPhase* broadPhase;
  std::vector<b2FixtureProxy*>* out;
  bool QueryCallback(int32 id) {
    out->push_back(static_cast<b2FixtureProxy*>(broadPhase->GetUserData(id)));
    return true;
  }
};

// A fixture's child a query looks at.
struct Candidate {
  b2Fixture* fixture;
  int child;
};

// Keeps, in the broad phase's order, the proxies a sweep would test: a collider's first
// fixture, on a layer of the mask, a trigger only when queries hit triggers, whose own box
// (which holds the shape where its body is; the broad phase tests a fattened one) meets
// the sweep's box.
struct CandidateCollector {
  const b2BroadPhase* broadPhase;
  std::vector<Candidate>* out;
  LayerMask mask;
  bool hitTriggers;
  b2AABB box;
  bool QueryCallback(int32 id) {
    auto* p = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(id));
    if (!b2TestOverlap(p->aabb, box)) return true;
    const ColliderState* cs = StateOf(p->fixture);
    if (!cs || p->fixture != cs->fixtures[0] || ((mask >> cs->layer) & 1u) == 0) return true;
    if (!hitTriggers && p->fixture->IsSensor()) return true;
    out->push_back({p->fixture, p->childIndex});
    return true;
  }
};

// A shape swept by a query, in its own frame at the origin.
struct MovingShape {
  b2Vec2 verts[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};  // b2Vec2 does not initialise itself
  int count = 1;
  float radius = 0;
  float angle = 0;  // radians
};

struct CastResult {
  float t = 0;
  b2Vec2 point{0, 0};
  b2Vec2 normal{0, 0};
};

// What a sweep's caller reads of its hits.
enum class SweepNeeds {
  Hits,       // every hit collider with its nearest point, normal and distance
  Colliders,  // the hit colliders only (overlaps: all at distance 0)
  Any,        // whether anything is hit
};

}  // namespace physics_detail

using physics_detail::BodyState;
using physics_detail::Candidate;
using physics_detail::CandidateCollector;
using physics_detail::CastResult;
using physics_detail::ColliderState;
using physics_detail::DepthOf;
using physics_detail::FromB2;
using physics_detail::LateValue;
using physics_detail::MovingShape;
using physics_detail::ProxyCollector;
using physics_detail::ReceiverCache;
using physics_detail::ReceiverList;
using physics_detail::ReportData;
using physics_detail::StateOf;
using physics_detail::SweepNeeds;
using physics_detail::ToB2;

struct PhysicsWorld::Impl final : public b2ContactListener, public b2ContactFilter {
  struct PairKey {
    std::uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  struct Pair {
    Handle<Collider2D> a, b;  // a has the smaller instance id
    std::vector<b2Contact*> contacts;
    bool reported = false;  // enter queued or delivered, exit not yet
    bool reportedTrigger = false;
    bool enteredA = false, enteredB = false;  // which sides have seen the enter
    bool touchedSinceDispatch = false;
    int sensorContacts = 0;   // of `contacts`, those with a trigger
    bool freshEnter = false;  // `enter` was captured at the first touch since the pair went quiet
    bool triggerAtEnter = false;
    std::uint32_t epoch = 0;
    // Neither side has a behaviour with a stay hook: so found when the components clock and
    // the world's attach clock read these (0: not found, or found out of date).
    std::uint64_t deafStayComponents = 0, deafStayAttach = 0;
    ReportData enter;
  };
  enum class EventKind { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    bool trigger;
    Pair* pair;
    std::uint32_t epoch;
    bool useEnterData;
  };

  explicit Impl(PhysicsWorld* owner);

  ~Impl() override;

  PhysicsWorld* self;
  b2World world;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<BodyState*> ordered;  // bodies of rigidbodies, parents first
  bool orderDirty = true;
  LayerMask matrix[kLayerCount];
  std::map<PairKey, Pair> pairs;
  std::vector<Event> events;
  // Moves whenever a collider joins or leaves a body, or a body is made: what a pair's
  // receivers are depends on it (a body's behaviours hear its colliders' reports).
  std::uint64_t attachClock = 1;
  bool dispatching = false;
  bool hooked = false;
  const Scene* unloadingScene = nullptr;  // its objects get no reports while it is torn down
  std::vector<Handle<Rigidbody2D>> moveQueue;
  std::vector<b2FixtureProxy*> scratchProxies;
  // Stamp of the last sync (frame, step, inside a step).
  std::uint64_t syncFrame = ~0ull, syncStep = ~0ull;
  bool syncFixed = false;

  // --- layers -------------------------------------------------------------
  // The colliders of each layer, in no order, for queries whose mask selects few.
  std::vector<ColliderState*> layerColliders[kLayerCount];

  int LayerOf(ColliderState& cs);

  // Moves the collider to `layer` (its list and its fixtures' filtering).
  void SetLayer(ColliderState& cs, int layer, bool refilter);

  void ListInLayer(ColliderState& cs);

  void UnlistFromLayer(ColliderState& cs);

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

  void RefilterAll();

  void EnsureHooked();

  class SceneLoadedSignal final : public RuntimeSystem {
   public:
    explicit SceneLoadedSignal(Impl* w) : world_(w) {}
    void OnSceneLoaded() override { world_->unloadingScene = nullptr; }

   private:
    Impl* world_;
  };

  // --- bodies -------------------------------------------------------------
  BodyState* CreateBody(Transform& t, Rigidbody2D* rb);

  void DestroyBody(BodyState* s);

  void ApplyMass(BodyState& b);

  void WakeAround(BodyState& b);

  // --- colliders ----------------------------------------------------------
  BodyState* FindBodyFor(Collider2D& c);

  static Affine2 BodyBase(const Transform& bt, const Affine2* worldMatrix);

  Affine2 RelativeToBody(ColliderState& cs);

  static Affine2 ChainBelow(const Transform& bodyT, const Transform& colT);

  void DestroyFixtures(ColliderState& cs);

  void WarnShape(ColliderState& cs, const std::string& what);

  void Build(ColliderState& cs, const Affine2& rel);

  void Attach(ColliderState& cs, BodyState& b);

  void Detach(ColliderState& cs);

  void AttachToBest(ColliderState& cs);

  void AddCollider(Collider2D& c);

  void RemoveCollider(Collider2D& c, bool report = true);

  void ReattachIfMoved(Collider2D& c);

  void Rebuild(Collider2D& c);

  void AddBody(Rigidbody2D& rb);

  void RemoveBody(Rigidbody2D& rb);

  // --- sync ---------------------------------------------------------------
  std::uint64_t syncClock = 0;      // Transform::clock() at the end of the last sync
  std::uint64_t syncBodyClock = 0;  // Transform::bodyClock() then
  bool readersDirty = true;         // bodies or colliders came or went since FindSoleReaders

  // Sets each body's `soleReader`.
  void FindSoleReaders();

  // Whether the full look at this body would change its pose or its shapes (layers are
  // looked at either way): for the check of syncs that passed over it.
  bool WouldChange(const BodyState& b);
  // Looks the check made for syncs that passed over a body, and those that would have
  // changed something.
  int checkedSkips = 0;
  int staleSkips = 0;
  bool checkSkips = false;

  bool NeedsSync(const BodyState& b, bool anyMoved) const;

  // Whether the body's own transform holds no change the sync has not seen.
  bool TransformSynced(const BodyState& b) const {
    const std::uint64_t v = b.transform->version();
    return !b.poseSkipped && (v <= syncClock || v == b.ownWrite);
  }

  void SyncLayers(BodyState& b);

  void MarkSynced();

  void EnsureSynced();

  void SyncAll();

  void RebuildOrder();

  void ApplyQueuedMoves(float dt);

  void WriteBack();

  static void WriteOne(BodyState& b, b2Vec2 p, float a);

  // --- contacts -----------------------------------------------------------
  static bool Orient(b2Contact* c, ColliderState** first, ColliderState** second, bool* swapped);

  static void ReadContact(b2Contact* c, bool swapped, ReportData* d, bool* haveNormal);

  void BeginContact(b2Contact* c) override;

  void EndContact(b2Contact* c) override;

  static bool IsSensor(b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }

  static bool PairIsTrigger(const Pair& p) { return p.sensorContacts > 0; }

  static bool PairAwake(const Pair& p);

  static Vec2 CentreRelVel(const Pair& p);

  void Prepare(const Event& e, ReportData* d);

  void DispatchAll();

  void Deliver(const Event& e);

  // Whether no behaviour on either side's objects has a stay hook (the caches brought up to date).
  bool StayDeaf(Collider2D& a, Collider2D& b);

  void DeliverExit(Pair& p, bool trigger, Collider2D* gone, ColliderState* goneState, Rigidbody2D* goneRb);

  void FlushExits(Collider2D& c, ColliderState* cs, Rigidbody2D* rb);

  void FlushExits(Collider2D& c, Rigidbody2D* rb) { FlushExits(c, c.state_, rb); }

  // Still enabled but without a body (its body just went away with it).
  static bool LeftSimulation(Collider2D& c) { return !c.state_ || !c.state_->body; }

  static Rigidbody2D* AttachedRb(Collider2D& c);

  static bool Receives(Behaviour& b);

  // Whether no behaviour of the (valid) cache has the hook of `bit`.
  static bool NoneHears(ReceiverCache& cache, unsigned char bit);

  static bool Alive(const Object& o) { return o.token()->target != nullptr; }

  void Describe(Collider2D& me, Collider2D& other, const Event& e, LateValue<ReportData>* dataSlot,
                LateValue<Collision2D>* col, bool meIsA, Rigidbody2D* meRb, Rigidbody2D* otherRb);

  void CallSide(Collider2D& me, ColliderState* meState, Collider2D& other, const Event& e,
                LateValue<ReportData>* data, LateValue<Collision2D>* col, bool meIsA, Rigidbody2D* meRb,
                Rigidbody2D* otherRb);

  // --- queries ------------------------------------------------------------
  struct QueryHit {
    ColliderState* cs;
    CastResult r;
    bool tied;  // another child of cs gave a different result at the same distance
  };

  std::vector<QueryHit> hits;  // of the last sweep, nearest first (for SweepNeeds::Any: at most one)

  // Fills `hits`.
  void Sweep(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance, LayerMask mask,
             SweepNeeds needs = SweepNeeds::Hits);

  std::vector<Candidate> candidates;

  // The fixtures a sweep's box may touch, into `candidates`, in the broad phase's order.
  void BroadPhaseCandidates(const b2AABB& box, LayerMask mask);

  // How many colliders the mask's layers list (once past the most a sweep walks, some number
  // above it).
  size_t ListedCount(LayerMask mask) const;

  // The same fixtures from the layers' lists, in no set order: for a mask whose ListedCount
  // is at most the most a sweep walks.
  void ListedCandidates(const b2AABB& box, LayerMask mask);

  // Walks those fixtures' children, telling each to `visit(state, fixture, child)` until it
  // returns true; whether it did.
  template <class Visit>
  bool WalkListed(const b2AABB& box, LayerMask mask, Visit&& visit);

  // Casts the shape against every candidate into `hits` (unsorted); stops at the first hit
  // when `firstOnly`. False when a distance came out NaN (no order holds then).
  bool CastCandidates(const MovingShape& shape, const b2Transform& xf, b2Vec2 dir, float distance, LayerMask mask,
                      bool firstOnly);

  static const b2AABB& ChildrenBox(ColliderState& cs);
  static const b2AABB& FreshChildrenBox(ColliderState& cs);  // builds it anew

  RaycastHit2D CastFirst(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance, LayerMask mask);

  Collider2D* OverlapFirst(const MovingShape& shape, Vec2 point, LayerMask mask);

  static RaycastHit2D ToHit(const QueryHit& h, Vec2 origin, Vec2 direction, float requested);

  std::vector<RaycastHit2D> CastAll(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                                    LayerMask mask, bool firstOnly);

  std::vector<Collider2D*> Overlaps(const MovingShape& shape, Vec2 point, LayerMask mask);

  bool CastHits(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance, LayerMask mask);

  static MovingShape Point() { return MovingShape{}; }
  static MovingShape Circle(float r);
  static MovingShape Box(Vec2 size, float angleDeg);
};

}  // namespace engine
