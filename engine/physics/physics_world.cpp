// The physics world over Box2D 2.4: the world itself, its step, and the sync
// between transforms and bodies; Physics2D, the running runtime's world.
// Bodies, shapes, contacts, queries and the layer filter each have their own
// file (listed in physics_world_impl.h).
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// With Box2D's limit of 2 m this comes to 1.8 m, leaving a margin so that a move done through
// velocity is not cut short by the solver.
constexpr float kMaxTravelPerStep = 0.9f * b2_maxTranslation;

// Absolute tolerance on each of the six entries, so rounding noise does not rebuild shapes. A NaN
// entry fails its comparison and counts as a difference.
bool Near(const Affine2& x, const Affine2& y) {
  constexpr float e = 1e-5f;
  return std::fabs(x.a - y.a) <= e && std::fabs(x.b - y.b) <= e && std::fabs(x.c - y.c) <= e &&
         std::fabs(x.d - y.d) <= e && std::fabs(x.tx - y.tx) <= e && std::fabs(x.ty - y.ty) <= e;
}

}  // namespace

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
PhysicsWorld::Impl::Impl(PhysicsWorld* owner) : self(owner), world(b2Vec2(0.0f, -9.81f)) {
  // Box2D keeps these two as raw pointers, so the Impl must stay at one address for as long as its
  // world lives.
  world.SetContactListener(this);
  world.SetContactFilter(this);
  std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
}

// Components can outlive the world, so their pointers into its state are cleared. A body without a
// Rigidbody2D has a null rb; a collider state has an owner in every case.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b->rb) b->rb->state_ = nullptr;
  for (auto& c : colliders) c->owner->state_ = nullptr;
}

// Learns from the runtime that owns this world when a scene is torn down.
void PhysicsWorld::Impl::EnsureHooked() {
  // Can be called again and again: it does nothing until the current runtime is the one that owns
  // this world, then registers exactly once. The hook captures both raw pointers, so it must not
  // run after either is gone.
  if (hooked) return;
  Runtime* rt = Runtime::TryCurrent();
  if (!rt || &rt->physics() != self) return;
  hooked = true;
  rt->AddSceneUnloadHook([this, rt] { unloadingScene = &rt->activeScene(); });
  rt->AddSystem<SceneLoadedSignal>(this);
}

// These three stamps name the moment of the last sync; EnsureSynced compares all of them, so a new
// frame, a new step or a switch between the two makes the next query sync again.
void PhysicsWorld::Impl::MarkSynced() {
  syncFrame = Time::frameCount();
  syncStep = Time::fixedStepCount();
  syncFixed = Time::inFixedTimeStep();
}

// Syncs once per stamp, not per query: a transform moved between two raycasts of the same frame is
// seen by the second only if SyncTransforms is called in between.
void PhysicsWorld::Impl::EnsureSynced() {
  if (!self->autoSyncTransforms_) return;
  const TimeState& now = Time::state();
  if (syncFrame == now.frameCount && syncStep == now.fixedStepCount && syncFixed == now.inFixedStep) return;
  SyncAll();
}

// Tests run from cheap to costly. A dirty body needs the sync even when no transform moved;
// otherwise anyMoved spares the walks up the hierarchy.
bool PhysicsWorld::Impl::NeedsSync(const BodyState& b, bool anyMoved) const {
  if (b.dirty) return true;
  if (!anyMoved) return false;
  const Transform& t = *b.transform;
  // ownWrite exempts the pose WriteOne stored itself. With syncClock 100 and a write-back at
  // version 105, ownWrite is 105 and the body is passed over; a later set by code at 108 brings it
  // back.
  if (t.version() > syncClock && t.version() != b.ownWrite) return true;
  // A moved ancestor changes the world pose without touching this transform's own version. There
  // is no ownWrite exemption here: a parent carried by its own body still moves this one.
  for (const Transform* p = t.parent(); p; p = p->parent())
    if (p->version() > syncClock) return true;
  // Each collider's chain is walked up to the body's transform, as a change at any link alters the
  // shape's placement relative to the body.
  for (const ColliderState* cs : b.colliders)
    for (const Transform* x = cs->transform; x && x != &t; x = x->parent())
      if (x->version() > syncClock) return true;
  return false;
}

// An object's layer is a plain field: it is read at every sync.
void PhysicsWorld::Impl::SyncLayers(BodyState& b) {
  // An out-of-range object layer never equals cs->layer, so it goes on to LayerOf; the second
  // comparison then avoids a SetLayer at every sync when the result is the layer already in use.
  for (ColliderState* cs : b.colliders) {
    if (cs->object->layer == cs->layer) continue;  // (cs->layer is always in range)
    int layer = LayerOf(*cs);
    if (layer != cs->layer) SetLayer(*cs, layer, true);
  }
}

// A dry run of SyncAll's decisions for one body, used to check skipped bodies. Its reads and
// comparisons have to stay the same as those in SyncAll, or the stale count loses its meaning.
bool PhysicsWorld::Impl::WouldChange(const BodyState& b) {
  if (!NeedsSync(b, true)) return false;
  const Transform& t = *b.transform;
  const Affine2 m = t.LocalToWorld();
  const Vec2 pos = t.parent() ? Vec2{m.tx, m.ty} : t.localPosition().xy();
  const float rot = t.parent() ? t.rotation() : t.localRotation();
  const bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(rot);
  // For a pose that is not finite, a sync only marks the body as skipped, so it is a change just
  // the first time.
  if (!finite) return !b.poseSkipped;
  if (b.poseSkipped || pos != b.lastPos || rot != b.lastRot) return true;
  const Affine2 base = BodyBase(t, t.parent() ? &m : nullptr);
  for (ColliderState* cs : b.colliders) {
    const Transform& ct = *cs->transform;
    const Affine2 rel = (&ct == &t) ? base : base * ChainBelow(t, ct);
    if (!cs->built || !Near(rel, cs->builtRel)) return true;
  }
  return false;
}

// Transform to body: for each body that needs it, the pose is read, compared exactly with the last
// known one and pushed to Box2D, then each collider's layer and placement are checked. Bodies
// passed over still get their layers read.
void PhysicsWorld::Impl::SyncAll() {
  MarkSynced();
  // No change a body or a collider could see since the last sync (same-value sets and the
  // write-back of a body nothing else reads do not count).
  const bool anyMoved = Transform::bodyClock() != syncBodyClock;
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyState& b = *bodies[i];
    // looseRead lifts the anyMoved gate for this one body, so its versions are compared even while
    // the global body clock stands still.
    if (!NeedsSync(b, anyMoved || b.looseRead)) {
      // Nothing it reads changed: its pose and shapes would come out as they are.
      if (checkSkips && !anyMoved) {
        ++checkedSkips;
        if (WouldChange(b)) ++staleSkips;
      }
      if (!b.poseSkipped) SyncLayers(b);
      continue;
    }
    // Cleared before the pose is judged, so a body with a bad pose is not retried at every sync,
    // only once something it reads changes or it is marked dirty again.
    b.dirty = false;
    b.looseRead = false;
    Transform& t = *b.transform;
    Vec2 pos;
    float rot;
    Affine2 m;
    const bool root = !t.parent();
    // A root's local pose is its world pose. Reading it directly gives back the very bits WriteOne
    // stored, so the exact comparison below finds no false move.
    if (root) {
      pos = t.localPosition().xy();
      rot = t.localRotation();
    } else {
      m = t.LocalToWorld();
      pos = {m.tx, m.ty};
      rot = t.rotation();
    }
    // A NaN or infinity handed to Box2D would spread through the solver to other bodies. The
    // warning is given once per body, not at each sync.
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(rot)) {
      if (!b.warnedPose) {
        b.warnedPose = true;
        Log::Warning("\"" + t.gameObject().name +
                     "\" has a position or rotation that is not finite; its body stays where it was");
      }
      b.poseSkipped = true;
      continue;
    }
    b.poseSkipped = false;
    if (pos != b.lastPos || rot != b.lastRot) {
      Vec2 moved = pos - b.lastPos;
      float turned = rot - b.lastRot;
      b.body->SetTransform(ToB2(pos), rot * kDeg2Rad);
      b.lastPos = pos;
      b.lastRot = rot;
      // Only a move beyond 0.00001 m (1e-10 squared) or a turn beyond 0.0001 degrees wakes the
      // surroundings; smaller corrections still set the pose but let sleeping bodies sleep.
      if (moved.sqrMagnitude() > 1e-10f || std::fabs(turned) > 1e-4f) WakeAround(b);
    }
    if (b.colliders.empty()) continue;
    const Affine2 base = BodyBase(t, root ? nullptr : &m);
    for (size_t k = 0; k < b.colliders.size(); ++k) {
      ColliderState& cs = *b.colliders[k];
      int layer = LayerOf(cs);
      if (layer != cs.layer) SetLayer(cs, layer, true);
      const Transform& ct = *cs.transform;
      // Placement is relative to the body, so carrying the whole object along rebuilds nothing: an
      // unscaled, unrotated child 1 m to the right keeps a tx of 1 whether the body is at x 0 or
      // 5. Moving the child or scaling it does rebuild.
      Affine2 rel = (&ct == &t) ? base : base * ChainBelow(t, ct);
      if (!cs.built || !Near(rel, cs.builtRel)) Build(cs, rel);
    }
  }
  // Taken last, so everything up to this point counts as seen; versions above syncClock are the
  // changes for the next sync.
  syncClock = Transform::clock();
  syncBodyClock = Transform::bodyClock();
}

// Marks the bodies whose transform is read by no other body or foreign collider, which lets
// WriteOne hide its write from the body clock. Sorting by address puts bodies on one transform
// side by side: for A, B, B the first stays a sole reader and the other two do not.
void PhysicsWorld::Impl::FindSoleReaders() {
  readersDirty = false;
  std::vector<std::pair<const Transform*, BodyState*>> at;
  at.reserve(bodies.size());
  for (auto& b : bodies) {
    b->soleReader = true;
    at.emplace_back(b->transform, b.get());
  }
  // std::less gives a total order over unrelated pointers, which plain < does not promise; the
  // lower_bound below must use the same order.
  std::sort(at.begin(), at.end(), [](const auto& x, const auto& y) { return std::less<>()(x.first, y.first); });
  for (size_t i = 1; i < at.size(); ++i)
    if (at[i].first == at[i - 1].first) at[i].second->soleReader = at[i - 1].second->soleReader = false;
  for (auto& c : colliders) {
    auto it = std::lower_bound(at.begin(), at.end(), c->transform,
                               [](const auto& x, const Transform* t) { return std::less<>()(x.first, t); });
    // A collider on this transform but attached to another body also reads it, so the body here is
    // no longer alone.
    if (it != at.end() && it->first == c->transform && c->body != it->second) it->second->soleReader = false;
  }
}

// Only bodies with a Rigidbody2D are written back. Sorting by depth puts parents first: a child
// written earlier would be carried off again by its parent's write. The list holds raw pointers
// and cached depths, so orderDirty must be set when either goes out of date.
void PhysicsWorld::Impl::RebuildOrder() {
  ordered.clear();
  for (auto& b : bodies)
    if (b->rb) {
      b->depth = DepthOf(*b->transform);
      ordered.push_back(b.get());
    }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
  orderDirty = false;
}

// Turns queued moves into velocities that reach the target in one step, so the body meets contacts
// on its way. WriteBack puts the saved velocities back afterwards.
void PhysicsWorld::Impl::ApplyQueuedMoves(float dt) {
  if (moveQueue.empty() || dt <= 0) return;
  for (auto& h : moveQueue) {
    Rigidbody2D* rb = h.get();
    if (!rb || !rb->state_) continue;
    BodyState& b = *rb->state_;
    // A body may be queued more than once. By the second entry it already carries the travel
    // velocity, which must not overwrite the saved one.
    if (!b.restoreVelocity) {
      b.savedVelocity = b.body->GetLinearVelocity();
      b.savedAngular = b.body->GetAngularVelocity();
    }
    if (b.moveQueued) {
      b2Vec2 delta = ToB2(b.moveTarget) - b.body->GetPosition();
      // At a step of 0.02 s a target 0.5 m away gives 25 m/s; one 3 m away is over the 1.8 m limit
      // and is set directly, with the linear velocity left alone.
      if (delta.Length() > kMaxTravelPerStep) {
        // Box2D moves a body at most 2 m per step: farther targets are a teleport.
        b.body->SetTransform(ToB2(b.moveTarget), b.body->GetAngle());
        WakeAround(b);
      } else {
        b.body->SetLinearVelocity((1.0f / dt) * delta);
        b.body->SetAwake(true);
      }
    }
    if (b.rotateQueued) {
      // Targets are in degrees, Box2D angles in radians: 9 degrees in 0.02 s is 0.157 / 0.02,
      // about 7.85 rad/s.
      float w = (b.rotateTarget * kDeg2Rad - b.body->GetAngle()) / dt;
      b.body->SetAngularVelocity(w);
      b.body->SetAwake(true);
    }
    b.moveQueued = b.rotateQueued = false;
    b.restoreVelocity = true;
  }
}

void PhysicsWorld::Impl::WriteBack() {
  if (orderDirty) RebuildOrder();
  if (readersDirty) FindSoleReaders();
  for (BodyState* bp : ordered) {
    BodyState& b = *bp;
    b2Body* body = b.body;
    // Comes before the filter below, so a body that was moved is written even if it is kinematic
    // or has gone to sleep. What the solver did to its velocity in this step is dropped.
    if (b.restoreVelocity) {
      // After the step: MovePosition's travel velocity gives way to the body's own.
      b2Vec2 p = body->GetPosition();
      float a = body->GetAngle();
      WriteOne(b, p, a * kRad2Deg);
      body->SetLinearVelocity(b.savedVelocity);
      body->SetAngularVelocity(b.savedAngular);
      b.restoreVelocity = false;
      continue;
    }
    // The step does not move static, disabled or sleeping bodies, so their transforms are left
    // untouched and their versions do not rise.
    if (body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
    b2Vec2 p = body->GetPosition();
    WriteOne(b, p, body->GetAngle() * kRad2Deg);
  }
  moveQueue.clear();
}

// The body's pose to its transform (world pose kept under any parent).
void PhysicsWorld::Impl::WriteOne(BodyState& b, b2Vec2 p, float a) {
  // An exact match leaves the transform alone, so a body that is awake but still causes no work in
  // the next sync. The angle is in degrees.
  if (p.x == b.lastPos.x && p.y == b.lastPos.y && a == b.lastRot) return;
  Transform& t = *b.transform;
  // A write the body is at afterwards, of a transform no other body or collider reads, is
  // nothing a sync needs to see.
  const std::uint64_t clockBefore = Transform::bodyClock();
  const bool alone = b.soleReader && !t.feedsBelow();
  if (!t.parent()) {
    // A root body is at its transform's pose once it is written (and its shapes do not
    // depend on that pose), unless code moved the transform since the last sync.
    const bool wasSynced = b.world->TransformSynced(b);
    // The physics knows no z, so the transform's own is carried over.
    Vec3 lp = t.localPosition();
    t.SetLocalPosition({p.x, p.y, lp.z});
    t.SetLocalRotation(a);
    b.lastPos = {p.x, p.y};
    b.lastRot = a;
    if (wasSynced) {
      // Read after both setters, since each may raise the version. If code had moved the transform
      // before this write, ownWrite stays old and the next sync looks at the body.
      b.ownWrite = t.version();
      // With the clock put back, anyMoved can stay false in the next sync although bodies moved,
      // and every body is passed over quickly.
      if (alone) Transform::TakeBackBodyClock(clockBefore);
    }
  } else {
    // Under a root parent the sync reads the pose back by the same arithmetic as
    // position() here, and with the local rotation kept to the bit its shapes come out
    // the same too: such a write leaves the body synced. (Deeper chains multiply in
    // another order, so the sync looks at them again.)
    const bool wasSynced = b.world->TransformSynced(b) && !t.parent()->parent();
    const float localRot = t.localRotation();
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(a);
    // The pose is read back rather than copied from p: going through the parent's space can change
    // the last bits, and the next sync compares with what the transform returns.
    b.lastPos = t.position().xy();
    b.lastRot = t.rotation();
    const Affine2 m = t.LocalToWorld();
    // SyncAll takes the position from the matrix, not from position(). When the two differ in
    // rounding, the flag asks for a look at this body.
    b.looseRead = Vec2{m.tx, m.ty} != b.lastPos;
    const float nowRot = t.localRotation();
    // Compares bits, not values: 0 and -0 are equal as floats but would not count as an unchanged
    // rotation here.
    if (wasSynced && std::memcmp(&localRot, &nowRot, sizeof localRot) == 0) {
      b.ownWrite = t.version();
      if (alone) Transform::TakeBackBodyClock(clockBefore);
    }
  }
}

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SyncTransformsToBodies() { impl_->SyncAll(); }

void PhysicsWorld::Step(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps. Queued moves
  // then wait for the next real step.
  if (!(dt > 0)) return;
  impl_->ApplyQueuedMoves(dt);
  impl_->world.Step(dt, velocityIterations, positionIterations);
}

// After the write-back, bodies and transforms agree, so the moment is stamped as synced and
// queries made from the callbacks of this step do not start a full sync.
void PhysicsWorld::SyncBodiesToTransforms() {
  impl_->WriteBack();
  impl_->MarkSynced();
}

void PhysicsWorld::DispatchCallbacks() { impl_->DispatchAll(); }

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
  impl_->world.SetGravity(ToB2(g));
  // Box2D applies no gravity to sleeping bodies; without the wake-up a resting body would ignore
  // the new value until something touched it.
  for (auto& b : impl_->bodies)
    if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

// Includes the bodies that have no Rigidbody2D, so it can exceed the size of rigidbodies().
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }
std::vector<Rigidbody2D*> PhysicsWorld::rigidbodies() const {
  std::vector<Rigidbody2D*> out;
  out.reserve(impl_->bodies.size());
  for (const auto& b : impl_->bodies)
    if (b->rb) out.push_back(b->rb);
  return out;
}
void PhysicsWorld::CollectRigidbodies(std::vector<Rigidbody2D*>& out) const {
  // clear keeps the capacity, so a vector that is reused stops allocating once it has grown large
  // enough.
  out.clear();
  for (const auto& b : impl_->bodies)
    if (b->rb) out.push_back(b->rb);
}
std::uint64_t PhysicsWorld::lastSyncClock() const { return impl_->syncClock; }
void PhysicsWorld::SetCheckSkippedLooks(bool on) { impl_->checkSkips = on; }
int PhysicsWorld::checkedSkippedLooks() const { return impl_->checkedSkips; }
int PhysicsWorld::staleSkippedLooks() const { return impl_->staleSkips; }
b2World& PhysicsWorld::nativeWorld() { return impl_->world; }
int PhysicsWorld::touchingPairCount() const {
  int n = 0;
  // A pair can remain in the map with no contacts left, so the size of the map would count too
  // many.
  for (const auto& [key, p] : impl_->pairs)
    if (!p.contacts.empty()) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Physics2D (the running runtime's world)
// ---------------------------------------------------------------------------
namespace {
// Looked up at each call and never cached, so the calls follow whichever runtime is current.
PhysicsWorld& W() { return Runtime::Current().physics(); }
}  // namespace

Vec2 Physics2D::gravity() { return W().gravity(); }
void Physics2D::SetGravity(Vec2 g) { W().SetGravity(g); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { W().IgnoreLayerCollision(a, b, ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return W().GetIgnoreLayerCollision(a, b); }
LayerMask Physics2D::GetLayerCollisionMask(int layer) { return W().GetLayerCollisionMask(layer); }
bool Physics2D::queriesHitTriggers() { return W().queriesHitTriggers(); }
void Physics2D::SetQueriesHitTriggers(bool value) { W().SetQueriesHitTriggers(value); }
void Physics2D::SyncTransforms() { W().SyncTransforms(); }
RaycastHit2D Physics2D::Raycast(Vec2 o, Vec2 d, float dist, LayerMask m) { return W().Raycast(o, d, dist, m); }
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 o, Vec2 d, float dist, LayerMask m) {
  return W().RaycastAll(o, d, dist, m);
}
RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, LayerMask m) {
  // The direction is passed unnormalised and the length separately: from (1, 1) to (4, 5) it is
  // (3, 4) with distance 5. Equal ends give distance 0, an overlap test at that point.
  return W().Raycast(start, end - start, (end - start).magnitude(), m);
}
std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, LayerMask m) {
  return W().RaycastAll(start, end - start, (end - start).magnitude(), m);
}
RaycastHit2D Physics2D::CircleCast(Vec2 o, float r, Vec2 d, float dist, LayerMask m) {
  return W().CircleCast(o, r, d, dist, m);
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 o, float r, Vec2 d, float dist, LayerMask m) {
  return W().CircleCastAll(o, r, d, dist, m);
}
RaycastHit2D Physics2D::BoxCast(Vec2 o, Vec2 s, float a, Vec2 d, float dist, LayerMask m) {
  return W().BoxCast(o, s, a, d, dist, m);
}
std::vector<RaycastHit2D> Physics2D::BoxCastAll(Vec2 o, Vec2 s, float a, Vec2 d, float dist, LayerMask m) {
  return W().BoxCastAll(o, s, a, d, dist, m);
}
Collider2D* Physics2D::OverlapCircle(Vec2 p, float r, LayerMask m) { return W().OverlapCircle(p, r, m); }
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 p, float r, LayerMask m) {
  return W().OverlapCircleAll(p, r, m);
}
Collider2D* Physics2D::OverlapBox(Vec2 p, Vec2 s, float a, LayerMask m) { return W().OverlapBox(p, s, a, m); }
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 p, Vec2 s, float a, LayerMask m) {
  return W().OverlapBoxAll(p, s, a, m);
}
Collider2D* Physics2D::OverlapPoint(Vec2 p, LayerMask m) { return W().OverlapPoint(p, m); }
bool Physics2D::RaycastAny(Vec2 o, Vec2 d, float dist, LayerMask m) { return W().RaycastAny(o, d, dist, m); }
bool Physics2D::CircleCastAny(Vec2 o, float r, Vec2 d, float dist, LayerMask m) {
  return W().CircleCastAny(o, r, d, dist, m);
}
bool Physics2D::BoxCastAny(Vec2 o, Vec2 s, float a, Vec2 d, float dist, LayerMask m) {
  return W().BoxCastAny(o, s, a, d, dist, m);
}

}  // namespace engine
