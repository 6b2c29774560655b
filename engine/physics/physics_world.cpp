// The physics world over Box2D 2.4: bodies and shapes for the scene's
// Rigidbody2D and Collider2D components, the transform sync, the layer matrix,
// contact bookkeeping and reports, and the queries.
//
// Box2D facts this file leans on (measured on 2.4.1):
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
#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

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

// The behaviours of one object, kept while its components stay the same
// (same count, none destroyed).
struct ReceiverCache {
  const GameObject* object = nullptr;
  std::vector<Handle<Component>> snapshot;
  std::vector<Behaviour*> behaviours;

  const std::vector<Behaviour*>& For(GameObject& go) {
    if (!Valid(go)) Refresh(go);
    return behaviours;
  }
  bool Valid(const GameObject& go) const {
    if (&go != object || go.components().size() != snapshot.size()) return false;
    for (const auto& h : snapshot)
      if (!h.alive()) return false;
    return true;
  }
  void Refresh(GameObject& go) {
    object = &go;
    snapshot.clear();
    behaviours.clear();
    for (const auto& c : go.components()) {
      snapshot.emplace_back(c.get());
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    }
  }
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
  BodyState* body = nullptr;
  b2Fixture* fixtures[2] = {nullptr, nullptr};  // [0] is the one queries look at
  int fixtureCount = 0;
  Affine2 builtRel;  // collider local space → body space when the shape was built
  bool built = false;
  int layer = 0;
  size_t index = 0;
  bool warnedShape = false;
  bool warnedLayer = false;
  ReceiverCache ownReceivers;   // behaviours on the collider's object
  ReceiverCache bodyReceivers;  // behaviours on its body's object
};

}  // namespace physics_detail

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::ReceiverCache;
using physics_detail::ReceiverList;
using physics_detail::ReportData;

namespace {

constexpr float kCastTolerance = 5e-5f;  // a gap this small counts as touching
constexpr int kCastIterations = 50;
constexpr float kMinBoxEdge = 0.01f;
// No shape reaches further from its body than this; beyond it a float cannot hold a box's
// corners 1 cm apart.
constexpr float kMaxShapeReach = 100000.0f;

// Whether Box2D can make a polygon of these four corners as they are stored (floats): every
// corner inside the reach, edges and area clearly above Box2D's welding distance. A box
// that fails is refused, never handed to Box2D (which would stop the game on an assertion).
bool BoxCornersSound(const b2Vec2 (&v)[4]) {
  for (const b2Vec2& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kMaxShapeReach ||
        std::fabs(p.y) > kMaxShapeReach)
      return false;
  for (int i = 0; i < 4; ++i) {
    const b2Vec2 edge = v[(i + 1) % 4] - v[i];
    if (edge.Length() < 0.5f * kMinBoxEdge) return false;
  }
  const b2Vec2 a = v[1] - v[0], b = v[3] - v[0];
  return std::fabs(b2Cross(a, b)) >= 0.25f * kMinBoxEdge * kMinBoxEdge;
}
constexpr float kChainWeld = 0.006f;
constexpr float kMaxTravelPerStep = 0.9f * b2_maxTranslation;  // Box2D needs chain points more than 5 mm apart

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

ColliderState* StateOf(b2Fixture* f) {
  return reinterpret_cast<ColliderState*>(f->GetUserData().pointer);
}

Affine2 Rotation(float degrees) {
  float rad = degrees * kDeg2Rad;
  float c = std::cos(rad), s = std::sin(rad);
  Affine2 m;
  m.a = c;
  m.b = s;
  m.c = -s;
  m.d = c;
  return m;
}

Affine2 LinearPart(const Affine2& m) {
  Affine2 r = m;
  r.tx = r.ty = r.tz = 0;
  return r;
}

bool Near(const Affine2& x, const Affine2& y) {
  constexpr float e = 1e-5f;
  return std::fabs(x.a - y.a) <= e && std::fabs(x.b - y.b) <= e && std::fabs(x.c - y.c) <= e &&
         std::fabs(x.d - y.d) <= e && std::fabs(x.tx - y.tx) <= e && std::fabs(x.ty - y.ty) <= e;
}

float MaxAxisScale(const Affine2& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Keeps points at least kChainWeld apart (and the loop's end off its start).
std::vector<b2Vec2> CleanChain(const std::vector<Vec2>& pts, bool loop) {
  std::vector<b2Vec2> out;
  out.reserve(pts.size());
  for (Vec2 p : pts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!out.empty() && Vec2::Distance(FromB2(out.back()), p) < kChainWeld) continue;
    out.push_back(ToB2(p));
  }
  if (loop)
    while (out.size() > 1 && Vec2::Distance(FromB2(out.back()), FromB2(out.front())) < kChainWeld) out.pop_back();
  return out;
}

struct ProxyCollector {
  const b2BroadPhase* broadPhase;
  std::vector<b2FixtureProxy*>* out;
  bool QueryCallback(int32 id) {
    out->push_back(static_cast<b2FixtureProxy*>(broadPhase->GetUserData(id)));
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

// Conservative advancement of `mover` from xfB along dir (unit or zero) up to
// maxDist against `target`. Both proxies are the bare shapes; the radii are
// the circles' own. The distance along a straight sweep between two convex
// shapes is convex, so stepping by gap ÷ closing speed never passes the first
// contact. An overlap at the start is a hit at t = 0.
bool CastPair(const b2DistanceProxy& target, float rTarget, const b2Transform& xfA, const b2DistanceProxy& mover,
              float rMover, b2Transform xfB, b2Vec2 dir, float maxDist, CastResult* out) {
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceInput in;
  in.proxyA = target;
  in.proxyB = mover;
  in.transformA = xfA;
  in.useRadii = false;
  const b2Vec2 start = xfB.p;
  const float rSum = rTarget + rMover;
  float t = 0;
  for (int iter = 0; iter < kCastIterations; ++iter) {
    xfB.p = start + t * dir;
    in.transformB = xfB;
    b2DistanceOutput o;
    b2Distance(&o, &cache, &in);
    float gap = o.distance - rSum;
    if (gap <= kCastTolerance) {
      b2Vec2 n;
      if (o.distance > 1e-6f) {
        n = (1.0f / o.distance) * (o.pointB - o.pointA);
      } else if (dir.LengthSquared() > 0) {
        n = -dir;
      } else {
        n.Set(0, 1);
      }
      out->t = t;
      out->normal = n;
      out->point = o.pointA + rTarget * n;
      return true;
    }
    if (maxDist <= 0) return false;
    b2Vec2 n = (1.0f / o.distance) * (o.pointB - o.pointA);
    float closing = -b2Dot(n, dir);
    if (closing <= 1e-7f) return false;
    t += gap / closing;
    if (t > maxDist) return false;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// World implementation
// ---------------------------------------------------------------------------
struct PhysicsWorld::Impl final : public b2ContactListener, public b2ContactFilter {
  struct PairKey {
    std::uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  struct Pair {
    Handle<Collider2D> a, b;  // a has the smaller instance id
    std::vector<b2Contact*> contacts;
    bool reported = false;        // enter queued or delivered, exit not yet
    bool reportedTrigger = false;
    bool enteredA = false, enteredB = false;  // which sides have seen the enter
    bool touchedSinceDispatch = false;
    int sensorContacts = 0;   // of `contacts`, those with a trigger
    bool freshEnter = false;  // `enter` was captured at the first touch since the pair went quiet
    bool triggerAtEnter = false;
    std::uint32_t epoch = 0;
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

  explicit Impl(PhysicsWorld* owner) : self(owner), world(b2Vec2(0.0f, -9.81f)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
  }

  ~Impl() override {
    for (auto& b : bodies)
      if (b->rb) b->rb->state_ = nullptr;
    for (auto& c : colliders) c->owner->state_ = nullptr;
  }

  PhysicsWorld* self;
  b2World world;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<BodyState*> ordered;  // bodies of rigidbodies, parents first
  bool orderDirty = true;
  LayerMask matrix[kLayerCount];
  std::map<PairKey, Pair> pairs;
  std::vector<Event> events;
  bool dispatching = false;
  bool hooked = false;
  const Scene* unloadingScene = nullptr;  // its objects get no reports while it is torn down
  std::vector<Handle<Rigidbody2D>> moveQueue;
  std::vector<b2FixtureProxy*> scratchProxies;
  // Stamp of the last sync (frame, step, inside a step).
  std::uint64_t syncFrame = ~0ull, syncStep = ~0ull;
  bool syncFixed = false;

  // --- layers -------------------------------------------------------------
  int LayerOf(ColliderState& cs) {
    int layer = cs.owner->gameObject().layer;
    if (layer < 0 || layer >= kLayerCount) {
      if (!cs.warnedLayer) {
        Log::Warning("layer " + std::to_string(layer) + " of \"" + cs.owner->gameObject().name +
                     "\" is outside 0..31; its collider uses layer 0");
        cs.warnedLayer = true;
      }
      return 0;
    }
    return layer;
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    ColliderState* a = StateOf(fa);
    ColliderState* b = StateOf(fb);
    if (!a || !b) return true;
    return ((matrix[a->layer] >> b->layer) & 1u) != 0;
  }

  void RefilterAll() {
    for (auto& c : colliders)
      for (int i = 0; i < c->fixtureCount; ++i) c->fixtures[i]->Refilter();
  }

  // Learns from the runtime that owns this world when a scene is torn down.
  void EnsureHooked() {
    if (hooked) return;
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || &rt->physics() != self) return;
    hooked = true;
    rt->AddSceneUnloadHook([this, rt] { unloadingScene = &rt->activeScene(); });
    rt->AddSystem<SceneLoadedSignal>(this);
  }

  class SceneLoadedSignal final : public RuntimeSystem {
   public:
    explicit SceneLoadedSignal(Impl* w) : world_(w) {}
    void OnSceneLoaded() override { world_->unloadingScene = nullptr; }

   private:
    Impl* world_;
  };

  // --- bodies -------------------------------------------------------------
  BodyState* CreateBody(Transform& t, Rigidbody2D* rb) {
    auto s = std::make_unique<BodyState>();
    s->world = this;
    s->transform = &t;
    s->rb = rb;
    Affine2 m = t.LocalToWorld();
    float rot = t.rotation();
    if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || !std::isfinite(rot)) {
      Log::Warning("\"" + t.gameObject().name + "\" has a position or rotation that is not finite; its body starts at the origin");
      m.tx = m.ty = 0;
      rot = 0;
      s->warnedPose = true;
    }
    b2BodyDef def;
    def.type = rb ? ToB2(rb->type_) : b2_staticBody;
    def.position.Set(m.tx, m.ty);
    def.angle = rot * kDeg2Rad;
    if (rb) {
      def.linearVelocity = ToB2(rb->pendingVelocity_);
      def.angularVelocity = rb->pendingAngularVelocity_ * kDeg2Rad;
      def.linearDamping = rb->drag_;
      def.angularDamping = rb->angularDrag_;
      def.fixedRotation = rb->freezeRotation_;
      def.gravityScale = rb->gravityScale_;
      def.enabled = rb->simulated_;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(s.get());
    s->body = world.CreateBody(&def);
    s->lastPos = {m.tx, m.ty};
    s->lastRot = rot;
    s->depth = DepthOf(t);
    s->index = bodies.size();
    BodyState* raw = s.get();
    bodies.push_back(std::move(s));
    if (rb) orderDirty = true;
    return raw;
  }

  void DestroyBody(BodyState* s) {
    world.DestroyBody(s->body);
    size_t i = s->index;
    if (i + 1 != bodies.size()) {
      std::swap(bodies[i], bodies.back());
      bodies[i]->index = i;
    }
    if (s->rb) orderDirty = true;
    bodies.pop_back();  // frees s
  }

  void ApplyMass(BodyState& b) {
    if (!b.rb || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    if (b.rb->useAutoMass_) return;
    b2MassData md;
    b.body->GetMassData(&md);
    float target = std::max(b.rb->mass_, 1e-4f);
    if (md.mass > 0) {
      md.I *= target / md.mass;
    } else {
      md.I = 0;
    }
    md.mass = target;
    b.body->SetMassData(&md);
  }

  // Wakes what a teleported body touched and what it now overlaps (Box2D
  // leaves sleeping bodies alone, even when a static shape moves into them).
  void WakeAround(BodyState& b) {
    if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
    for (b2ContactEdge* ce = b.body->GetContactList(); ce; ce = ce->next)
      if (ce->other->GetType() != b2_staticBody) ce->other->SetAwake(true);
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    scratchProxies.clear();
    ProxyCollector collect{&bp, &scratchProxies};
    if (b.body->IsEnabled())
      for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) bp.Query(&collect, f->GetAABB(i));
    for (b2FixtureProxy* p : scratchProxies) {
      b2Body* other = p->fixture->GetBody();
      if (other != b.body && other->GetType() != b2_staticBody) other->SetAwake(true);
    }
  }

  // --- colliders ----------------------------------------------------------
  BodyState* FindBodyFor(Collider2D& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
      for (const auto& comp : t->gameObject().components())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_)
          return rb->state_;
    return nullptr;
  }

  // The body's transform with its rotation taken out: what is left of the
  // transform's matrix in the body's own frame (its scale, also through
  // parents). Exact for a root transform.
  static Affine2 BodyBase(const Transform& bt, const Affine2* worldMatrix) {
    if (!bt.parent()) {
      Vec3 sc = bt.localScale();
      Affine2 m;
      m.a = sc.x;
      m.d = sc.y;
      return m;
    }
    Affine2 m = worldMatrix ? *worldMatrix : bt.LocalToWorld();
    return Rotation(-bt.rotation()) * LinearPart(m);
  }

  // Collider local space → body space, with the body placed at its
  // transform's pose (the pose the next sync gives it).
  Affine2 RelativeToBody(ColliderState& cs) {
    const Transform& bt = *cs.body->transform;
    return BodyBase(bt, nullptr) * ChainBelow(bt, cs.owner->transform());
  }

  static Affine2 ChainBelow(const Transform& bodyT, const Transform& colT) {
    Affine2 chain;
    const Transform* t = &colT;
    for (; t && t != &bodyT; t = t->parent()) chain = t->LocalMatrix() * chain;
    return chain;
  }

  void DestroyFixtures(ColliderState& cs) {
    for (int i = 0; i < cs.fixtureCount; ++i) {
      cs.body->body->DestroyFixture(cs.fixtures[i]);
      cs.fixtures[i] = nullptr;
    }
    cs.fixtureCount = 0;
  }

  void WarnShape(ColliderState& cs, const std::string& what) {
    if (cs.warnedShape) return;
    cs.warnedShape = true;
    Log::Warning("collider on \"" + cs.owner->gameObject().name + "\" " + what);
  }

  void Build(ColliderState& cs, const Affine2& rel) {
    DestroyFixtures(cs);
    cs.builtRel = rel;
    cs.built = true;
    Collider2D& c = *cs.owner;
    if (!std::isfinite(rel.a) || !std::isfinite(rel.b) || !std::isfinite(rel.c) || !std::isfinite(rel.d) ||
        !std::isfinite(rel.tx) || !std::isfinite(rel.ty)) {
      WarnShape(cs, "is placed or scaled by values that are not finite; it has no shape");
      ApplyMass(*cs.body);
      return;
    }
    ColliderGeometry g = c.LocalGeometry();
    b2FixtureDef fd;
    fd.friction = std::max(0.0f, c.material_.friction);
    fd.restitution = std::max(0.0f, c.material_.bounciness);
    fd.density = c.isTrigger_ ? 0.0f : std::max(0.0f, c.density_);
    fd.isSensor = c.isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
    b2Body* body = cs.body->body;
    switch (g.kind) {
      case ColliderGeometry::Kind::Circle: {
        b2CircleShape shape;
        shape.m_p = ToB2(rel.Apply(Vec3(g.center)).xy());
        shape.m_radius = std::max(0.0f, g.radius * MaxAxisScale(rel));
        if (!std::isfinite(shape.m_p.x) || !std::isfinite(shape.m_p.y) || !(shape.m_radius <= kMaxShapeReach) ||
            std::fabs(shape.m_p.x) > kMaxShapeReach || std::fabs(shape.m_p.y) > kMaxShapeReach) {
          WarnShape(cs, "has a circle too large or too far out to be a sound shape; it has no shape");
          break;
        }
        fd.shape = &shape;
        cs.fixtures[cs.fixtureCount++] = body->CreateFixture(&fd);
        break;
      }
      case ColliderGeometry::Kind::Polygon: {
        if (g.points.size() != 4) {
          WarnShape(cs, "has a polygon that is not a box; it has no shape");
          break;
        }
        // A box: centre and two edge vectors, kept from collapsing.
        Vec2 p0 = rel.Apply(Vec3(g.points[0])).xy();
        Vec2 e1 = rel.Apply(Vec3(g.points[1])).xy() - p0;
        Vec2 e2 = rel.Apply(Vec3(g.points[3])).xy() - p0;
        Vec2 center = p0 + (e1 + e2) * 0.5f;
        if (!std::isfinite(center.x) || !std::isfinite(center.y)) {
          WarnShape(cs, "has a box that is not finite; it has no shape");
          break;
        }
        if (std::max(std::fabs(center.x), std::fabs(center.y)) + 0.5f * (e1.magnitude() + e2.magnitude()) >
            kMaxShapeReach) {
          WarnShape(cs, "has a box too large or too far out to be a sound shape; it has no shape");
          break;
        }
        bool fixed = false;
        if (e1.magnitude() < kMinBoxEdge) {
          e1 = (e2.magnitude() >= kMinBoxEdge ? Perp(e2).normalized() * -1.0f : Vec2{1, 0}) * kMinBoxEdge;
          fixed = true;
        }
        if (e2.magnitude() < kMinBoxEdge) {
          e2 = Perp(e1).normalized() * kMinBoxEdge;
          fixed = true;
        }
        if (std::fabs(Cross(e1, e2)) < kMinBoxEdge * kMinBoxEdge) {
          e2 = Perp(e1).normalized() * std::max(kMinBoxEdge, e2.magnitude());
          fixed = true;
        }
        if (fixed) WarnShape(cs, "has a box thinner than 1 cm; it is widened to 1 cm");
        Vec2 h1 = e1 * 0.5f, h2 = e2 * 0.5f;
        b2Vec2 v[4] = {ToB2(center - h1 - h2), ToB2(center + h1 - h2), ToB2(center + h1 + h2),
                       ToB2(center - h1 + h2)};
        if (!BoxCornersSound(v)) {
          WarnShape(cs, "has a box too large or too far out to be a sound shape; it has no shape");
          break;
        }
        b2PolygonShape shape;
        shape.Set(v, 4);
        fd.shape = &shape;
        cs.fixtures[cs.fixtureCount++] = body->CreateFixture(&fd);
        break;
      }
      case ColliderGeometry::Kind::Chain: {
        std::vector<Vec2> pts;
        pts.reserve(g.points.size());
        for (Vec2 p : g.points) pts.push_back(rel.Apply(Vec3(p)).xy());
        std::vector<b2Vec2> fwd = CleanChain(pts, g.loop);
        size_t need = g.loop ? 3 : 2;
        if (fwd.size() < need) {
          WarnShape(cs, std::string("needs at least ") + (g.loop ? "3" : "2") +
                            " points more than 6 mm apart; it has no shape");
          break;
        }
        std::vector<b2Vec2> rev(fwd.rbegin(), fwd.rend());
        for (const std::vector<b2Vec2>* list : {&fwd, &rev}) {
          const auto& l = *list;
          b2ChainShape shape;
          if (g.loop) {
            shape.CreateLoop(l.data(), static_cast<int32>(l.size()));
          } else {
            b2Vec2 prev = l[0] + (l[0] - l[1]);
            b2Vec2 next = l.back() + (l.back() - l[l.size() - 2]);
            shape.CreateChain(l.data(), static_cast<int32>(l.size()), prev, next);
          }
          fd.shape = &shape;
          cs.fixtures[cs.fixtureCount++] = body->CreateFixture(&fd);
        }
        break;
      }
    }
    ApplyMass(*cs.body);
  }

  void Attach(ColliderState& cs, BodyState& b) {
    cs.body = &b;
    b.colliders.push_back(&cs);
    Build(cs, RelativeToBody(cs));
  }

  // Takes the shape off its body (a static collider's own body goes too).
  void Detach(ColliderState& cs) {
    BodyState* b = cs.body;
    if (!b) return;
    DestroyFixtures(cs);
    auto& list = b->colliders;
    list.erase(std::remove(list.begin(), list.end(), &cs), list.end());
    cs.body = nullptr;
    cs.built = false;
    if (!b->rb)
      DestroyBody(b);
    else
      ApplyMass(*b);
  }

  void AttachToBest(ColliderState& cs) {
    BodyState* b = FindBodyFor(*cs.owner);
    if (!b) b = CreateBody(cs.owner->transform(), nullptr);
    Attach(cs, *b);
  }

  void AddCollider(Collider2D& c) {
    EnsureHooked();
    auto s = std::make_unique<ColliderState>();
    s->world = this;
    s->owner = &c;
    s->index = colliders.size();
    ColliderState* cs = s.get();
    colliders.push_back(std::move(s));
    c.state_ = cs;
    cs->layer = LayerOf(*cs);
    AttachToBest(*cs);
  }

  // `report`: exits go out now (false only when the collider is being freed).
  void RemoveCollider(Collider2D& c, bool report = true) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    Rigidbody2D* rb = cs->body ? cs->body->rb : nullptr;
    Detach(*cs);
    c.state_ = nullptr;
    size_t i = cs->index;
    if (i + 1 != colliders.size()) {
      std::swap(colliders[i], colliders.back());
      colliders[i]->index = i;
    }
    std::unique_ptr<ColliderState> doomed = std::move(colliders.back());
    colliders.pop_back();
    if (report) FlushExits(c, doomed.get(), rb);  // a hook may enable the collider again: a new state
  }

  void ReattachIfMoved(Collider2D& c) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    BodyState* best = FindBodyFor(c);
    if (cs->body && best == cs->body) return;
    if (!best && cs->body && !cs->body->rb && cs->body->transform == &c.transform()) return;
    Detach(*cs);
    AttachToBest(*cs);
  }

  void Rebuild(Collider2D& c) {
    ColliderState* cs = c.state_;
    if (!cs || !cs->body) return;
    Build(*cs, RelativeToBody(*cs));
  }

  void AddBody(Rigidbody2D& rb) {
    EnsureHooked();
    BodyState* s = CreateBody(rb.transform(), &rb);
    rb.state_ = s;
    ApplyMass(*s);
    // Shapes below that now belong to this body move over to it.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) {
      ColliderState* cs = c->state_;
      if (!cs || cs->body == s) continue;
      if (FindBodyFor(*c) != s) continue;
      Detach(*cs);
      Attach(*cs, *s);
    }
  }

  void RemoveBody(Rigidbody2D& rb) {
    BodyState* s = rb.state_;
    if (!s) return;
    std::vector<ColliderState*> moving = s->colliders;
    for (ColliderState* cs : moving) {
      DestroyFixtures(*cs);
      cs->body = nullptr;
      cs->built = false;
    }
    s->colliders.clear();
    rb.state_ = nullptr;
    DestroyBody(s);
    // Shapes that stay in the simulation fall back to the next body up, or static.
    for (ColliderState* cs : moving) {
      Collider2D& c = *cs->owner;
      if (!c.isActiveAndEnabled() || c.destroyRequested() || c.gameObject().destroyRequested()) continue;
      AttachToBest(*cs);
    }
  }

  // --- sync ---------------------------------------------------------------
  void MarkSynced() {
    syncFrame = Time::frameCount();
    syncStep = Time::fixedStepCount();
    syncFixed = Time::inFixedTimeStep();
  }

  void EnsureSynced() {
    if (!self->autoSyncTransforms_) return;
    if (syncFrame == Time::frameCount() && syncStep == Time::fixedStepCount() &&
        syncFixed == Time::inFixedTimeStep())
      return;
    SyncAll();
  }

  void SyncAll() {
    MarkSynced();
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyState& b = *bodies[i];
      Transform& t = *b.transform;
      Vec2 pos;
      float rot;
      Affine2 m;
      const bool root = !t.parent();
      if (root) {
        pos = t.localPosition().xy();
        rot = t.localRotation();
      } else {
        m = t.LocalToWorld();
        pos = {m.tx, m.ty};
        rot = t.rotation();
      }
      if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(rot)) {
        if (!b.warnedPose) {
          b.warnedPose = true;
          Log::Warning("\"" + t.gameObject().name + "\" has a position or rotation that is not finite; its body stays where it was");
        }
        continue;
      }
      if (pos != b.lastPos || rot != b.lastRot) {
        Vec2 moved = pos - b.lastPos;
        float turned = rot - b.lastRot;
        b.body->SetTransform(ToB2(pos), rot * kDeg2Rad);
        b.lastPos = pos;
        b.lastRot = rot;
        if (moved.sqrMagnitude() > 1e-10f || std::fabs(turned) > 1e-4f) WakeAround(b);
      }
      if (b.colliders.empty()) continue;
      const Affine2 base = BodyBase(t, root ? nullptr : &m);
      for (size_t k = 0; k < b.colliders.size(); ++k) {
        ColliderState& cs = *b.colliders[k];
        int layer = LayerOf(cs);
        if (layer != cs.layer) {
          cs.layer = layer;
          for (int f = 0; f < cs.fixtureCount; ++f) cs.fixtures[f]->Refilter();
        }
        const Transform& ct = cs.owner->transform();
        Affine2 rel = (&ct == &t) ? base : base * ChainBelow(t, ct);
        if (!cs.built || !Near(rel, cs.builtRel)) Build(cs, rel);
      }
    }
  }

  void RebuildOrder() {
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

  void ApplyQueuedMoves(float dt) {
    if (moveQueue.empty() || dt <= 0) return;
    for (auto& h : moveQueue) {
      Rigidbody2D* rb = h.get();
      if (!rb || !rb->state_) continue;
      BodyState& b = *rb->state_;
      if (!b.restoreVelocity) {
        b.savedVelocity = b.body->GetLinearVelocity();
        b.savedAngular = b.body->GetAngularVelocity();
      }
      if (b.moveQueued) {
        b2Vec2 delta = ToB2(b.moveTarget) - b.body->GetPosition();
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
        float w = (b.rotateTarget * kDeg2Rad - b.body->GetAngle()) / dt;
        b.body->SetAngularVelocity(w);
        b.body->SetAwake(true);
      }
      b.moveQueued = b.rotateQueued = false;
      b.restoreVelocity = true;
    }
  }

  void WriteBack() {
    if (orderDirty) RebuildOrder();
    for (BodyState* bp : ordered) {
      BodyState& b = *bp;
      b2Body* body = b.body;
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
      if (body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
      b2Vec2 p = body->GetPosition();
      WriteOne(b, p, body->GetAngle() * kRad2Deg);
    }
    moveQueue.clear();
  }

  // The body's pose to its transform (world pose kept under any parent).
  static void WriteOne(BodyState& b, b2Vec2 p, float a) {
    if (p.x == b.lastPos.x && p.y == b.lastPos.y && a == b.lastRot) return;
    Transform& t = *b.transform;
    if (!t.parent()) {
      Vec3 lp = t.localPosition();
      t.SetLocalPosition({p.x, p.y, lp.z});
      t.SetLocalRotation(a);
      b.lastPos = {p.x, p.y};
      b.lastRot = a;
    } else {
      t.SetPosition({p.x, p.y, t.position().z});
      t.SetRotation(a);
      b.lastPos = t.position().xy();
      b.lastRot = t.rotation();
    }
  }

  // --- contacts -----------------------------------------------------------
  // Orders the contact's two colliders as in their pair; false if either is gone.
  static bool Orient(b2Contact* c, ColliderState** first, ColliderState** second, bool* swapped) {
    ColliderState* sa = StateOf(c->GetFixtureA());
    ColliderState* sb = StateOf(c->GetFixtureB());
    if (!sa || !sb) return false;
    *swapped = sa->owner->instanceId() > sb->owner->instanceId();
    *first = *swapped ? sb : sa;
    *second = *swapped ? sa : sb;
    return true;
  }

  // Appends the contact's points (normal a → b); on the first point found
  // also sets the normal and b's velocity relative to a there.
  static void ReadContact(b2Contact* c, bool swapped, ReportData* d, bool* haveNormal) {
    const b2Manifold* m = c->GetManifold();
    if (m->pointCount == 0) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    b2Vec2 n = swapped ? -wm.normal : wm.normal;
    b2Vec2 mid(0, 0);
    for (int i = 0; i < m->pointCount; ++i) {
      if (d->pointCount < Collision2D::kMaxContacts)
        d->points[d->pointCount++] = {FromB2(wm.points[i]), FromB2(n), wm.separations[i]};
      mid += wm.points[i];
    }
    if (*haveNormal) return;
    *haveNormal = true;
    mid *= 1.0f / static_cast<float>(m->pointCount);
    d->normal = FromB2(n);
    b2Vec2 vA = c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(mid);
    b2Vec2 vB = c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(mid);
    d->relVel = FromB2(swapped ? (vA - vB) : (vB - vA));
  }

  void BeginContact(b2Contact* c) override {
    ColliderState *a, *b;
    bool swapped;
    if (!Orient(c, &a, &b, &swapped)) return;
    Pair& p = pairs[PairKey{a->owner->instanceId(), b->owner->instanceId()}];
    if (!p.a.alive()) {
      p.a = a->owner;
      p.b = b->owner;
    }
    p.contacts.push_back(c);
    if (IsSensor(c)) ++p.sensorContacts;
    p.touchedSinceDispatch = true;
    // The enter is described by the first touch since the pair last went
    // quiet, before the step resolves it.
    if (p.contacts.size() == 1 && !p.reported && !p.freshEnter) {
      p.freshEnter = true;
      p.triggerAtEnter = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
      p.enter = ReportData{};
      p.enter.ready = true;
      bool have = false;
      ReadContact(c, swapped, &p.enter, &have);
      if (!have) {  // sensors have no manifold: centre velocities
        b2Vec2 rel = c->GetFixtureB()->GetBody()->GetLinearVelocity() -
                     c->GetFixtureA()->GetBody()->GetLinearVelocity();
        p.enter.relVel = FromB2(swapped ? -rel : rel);
      }
    }
  }

  void EndContact(b2Contact* c) override {
    ColliderState *a, *b;
    bool swapped;
    if (!Orient(c, &a, &b, &swapped)) return;
    auto it = pairs.find(PairKey{a->owner->instanceId(), b->owner->instanceId()});
    if (it == pairs.end()) return;
    auto& list = it->second.contacts;
    auto pos = std::find(list.begin(), list.end(), c);
    if (pos != list.end()) {
      *pos = list.back();
      list.pop_back();
      if (IsSensor(c)) --it->second.sensorContacts;
    }
  }

  static bool IsSensor(b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }

  static bool PairIsTrigger(const Pair& p) { return p.sensorContacts > 0; }

  static bool PairAwake(const Pair& p) {
    for (b2Contact* c : p.contacts)
      if (c->GetFixtureA()->GetBody()->IsAwake() || c->GetFixtureB()->GetBody()->IsAwake()) return true;
    return false;
  }

  static Vec2 CentreRelVel(const Pair& p) {
    auto vel = [](const Handle<Collider2D>& h) {
      Collider2D* c = h.get();
      if (!c || !c->state_ || !c->state_->body) return Vec2{};
      return FromB2(c->state_->body->body->GetLinearVelocity());
    };
    return vel(p.b) - vel(p.a);
  }

  // What a report says, worked out when the first behaviour is about to get it.
  void Prepare(const Event& e, ReportData* d) {
    if (d->ready) return;
    d->ready = true;
    const Pair& p = *e.pair;
    if (e.kind == EventKind::Exit) {
      d->relVel = CentreRelVel(p);
      return;
    }
    if (e.kind == EventKind::Enter && e.useEnterData) {
      *d = p.enter;
      return;
    }
    bool have = false;
    for (b2Contact* c : p.contacts) {
      ColliderState *x, *y;
      bool swapped;
      if (Orient(c, &x, &y, &swapped)) ReadContact(c, swapped, d, &have);
    }
    if (!have) d->relVel = CentreRelVel(p);
  }

  void DispatchAll() {
    dispatching = true;
    events.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
      Pair& p = it->second;
      if (!p.a.alive() || !p.b.alive()) {
        it = pairs.erase(it);
        continue;
      }
      const bool touching = !p.contacts.empty();
      const bool trig = touching ? PairIsTrigger(p) : p.reportedTrigger;
      const bool wasReported = p.reported;
      bool queued = false;
      if (p.reported && (!touching || trig != p.reportedTrigger)) {
        p.reported = false;
        events.push_back({EventKind::Exit, p.reportedTrigger, &p, p.epoch, false});
        queued = true;
      }
      if (touching && !p.reported) {
        events.push_back({EventKind::Enter, trig, &p, p.epoch, p.freshEnter && p.triggerAtEnter == trig});
        p.reported = true;
        p.reportedTrigger = trig;
        queued = true;
      } else if (touching && !trig && PairAwake(p)) {
        events.push_back({EventKind::Stay, false, &p, p.epoch, false});
        queued = true;
      } else if (!touching && !wasReported && p.touchedSinceDispatch) {
        // Touched and let go within one step: both reports, in order.
        events.push_back({EventKind::Enter, p.triggerAtEnter, &p, p.epoch, true});
        events.push_back({EventKind::Exit, p.triggerAtEnter, &p, p.epoch, false});
        p.reportedTrigger = p.triggerAtEnter;
        queued = true;
      }
      p.touchedSinceDispatch = false;
      if (!queued) p.freshEnter = false;
      if (!touching && !p.reported && !queued && !p.enteredA && !p.enteredB) {
        it = pairs.erase(it);
        continue;
      }
      ++it;
    }
    // Pairs stay where they are until the next dispatch: events point at them.
    std::vector<Event> run;
    run.swap(events);
    for (const Event& e : run) Deliver(e);
    for (const Event& e : run) e.pair->freshEnter = false;
    run.clear();
    events.swap(run);
    dispatching = false;
  }

  void Deliver(const Event& e) {
    Pair& p = *e.pair;
    if (e.kind == EventKind::Exit) {
      DeliverExit(p, e.trigger, nullptr, nullptr, nullptr);
      return;
    }
    std::optional<ReportData> data;
    std::optional<Collision2D> col;
    for (int side = 0; side < 2; ++side) {
      if (p.epoch != e.epoch) return;  // flushed meanwhile
      Collider2D* a = p.a.get();
      Collider2D* b = p.b.get();
      if (!a || !b) return;
      bool& entered = side == 0 ? p.enteredA : p.enteredB;
      if (e.kind == EventKind::Enter)
        entered = true;
      else if (!entered)
        continue;
      Collider2D& me = side == 0 ? *a : *b;
      Collider2D& other = side == 0 ? *b : *a;
      CallSide(me, me.state_, other, e, &data, &col, side == 0, AttachedRb(me), AttachedRb(other));
    }
  }

  // Exit to each side that saw the enter. `gone`: a collider that has just
  // left the simulation, with its last state and body.
  void DeliverExit(Pair& p, bool trigger, Collider2D* gone, ColliderState* goneState, Rigidbody2D* goneRb) {
    const bool sides[2] = {p.enteredA, p.enteredB};
    p.enteredA = p.enteredB = false;
    Event e{EventKind::Exit, trigger, &p, p.epoch, false};
    std::optional<ReportData> data;
    std::optional<Collision2D> col;
    for (int side = 0; side < 2; ++side) {
      if (!sides[side]) continue;
      Collider2D* a = p.a.get();
      Collider2D* b = p.b.get();
      if (!a || !b) return;
      Collider2D& me = side == 0 ? *a : *b;
      Collider2D& other = side == 0 ? *b : *a;
      ColliderState* meState = &me == gone ? goneState : me.state_;
      Rigidbody2D* meRb = &me == gone ? goneRb : AttachedRb(me);
      Rigidbody2D* otherRb = &other == gone ? goneRb : AttachedRb(other);
      CallSide(me, meState, other, e, &data, &col, side == 0, meRb, otherRb);
    }
  }

  // Exit reports for a collider that has left the simulation just now.
  void FlushExits(Collider2D& c, ColliderState* cs, Rigidbody2D* rb) {
    const std::uint64_t id = c.instanceId();
    std::vector<Pair*> hit;
    for (auto& [key, p] : pairs)
      if ((key.a == id || key.b == id) && p.contacts.empty() && p.reported) hit.push_back(&p);
    for (Pair* p : hit) {
      if (!p->contacts.empty() || !p->reported) continue;
      p->reported = false;
      ++p->epoch;  // cancels an enter or stay still queued in this dispatch
      DeliverExit(*p, p->reportedTrigger, &c, cs, rb);
    }
    if (dispatching) return;
    for (auto it = pairs.begin(); it != pairs.end();) {
      const Pair& p = it->second;
      if ((it->first.a == id || it->first.b == id) && p.contacts.empty() && !p.reported && !p.enteredA &&
          !p.enteredB)
        it = pairs.erase(it);
      else
        ++it;
    }
  }

  void FlushExits(Collider2D& c, Rigidbody2D* rb) { FlushExits(c, c.state_, rb); }

  // Still enabled but without a body (its body just went away with it).
  static bool LeftSimulation(Collider2D& c) { return !c.state_ || !c.state_->body; }

  static Rigidbody2D* AttachedRb(Collider2D& c) {
    return c.state_ && c.state_->body ? c.state_->body->rb : nullptr;
  }

  static bool Receives(Behaviour& b) {
    return !b.destroyRequested() && !b.gameObject().destroyRequested() && b.isActiveAndEnabled();
  }

  static bool Alive(const Object& o) { return o.token()->target != nullptr; }

  // The report as `me` sees it. Built once per event and turned around for
  // the second side.
  void Describe(Collider2D& me, Collider2D& other, const Event& e, std::optional<ReportData>* dataSlot,
                std::optional<Collision2D>* col, bool meIsA, Rigidbody2D* meRb, Rigidbody2D* otherRb) {
    GameObject* otherObject = otherRb ? &otherRb->gameObject() : &other.gameObject();
    if (!*col) {
      if (!*dataSlot) dataSlot->emplace();
      ReportData* data = &**dataSlot;
      Prepare(e, data);
      Collision2D& c = col->emplace();
      c.collider = &other;
      c.otherCollider = &me;
      c.rigidbody = otherRb;
      c.otherRigidbody = meRb;
      c.gameObject = otherObject;
      const float s = meIsA ? -1.0f : 1.0f;  // data normals point from a to b
      c.relativeVelocity = data->relVel * -s;
      c.normal = data->normal * s;
      c.contactCount = data->pointCount;
      for (int i = 0; i < data->pointCount; ++i) {
        c.contacts[i] = data->points[i];
        c.contacts[i].normal = data->points[i].normal * s;
      }
      return;
    }
    Collision2D& c = **col;
    if (c.otherCollider.get() == &me) return;  // already this side's
    std::swap(c.collider, c.otherCollider);
    std::swap(c.rigidbody, c.otherRigidbody);
    if (c.rigidbody.get() != otherRb) c.rigidbody = otherRb;
    if (c.otherRigidbody.get() != meRb) c.otherRigidbody = meRb;
    if (c.gameObject.get() != otherObject) c.gameObject = otherObject;
    c.relativeVelocity = c.relativeVelocity * -1.0f;
    c.normal = c.normal * -1.0f;
    for (int i = 0; i < c.contactCount; ++i) c.contacts[i].normal = c.contacts[i].normal * -1.0f;
  }

  // Calls the hooks of the behaviours on `me`'s object and on its body's object.
  void CallSide(Collider2D& me, ColliderState* meState, Collider2D& other, const Event& e,
                std::optional<ReportData>* data, std::optional<Collision2D>* col, bool meIsA, Rigidbody2D* meRb, Rigidbody2D* otherRb) {
    GameObject* targets[2] = {&me.gameObject(), nullptr};
    if (meRb && &meRb->gameObject() != targets[0]) targets[1] = &meRb->gameObject();
    for (int t = 0; t < 2; ++t) {
      GameObject* go = targets[t];
      if (!go || (unloadingScene && go->scene() == unloadingScene)) continue;
      // A copy: a hook may cause reports that refresh the cache.
      ReceiverList list;
      if (meState)
        list.Assign((t == 0 ? meState->ownReceivers : meState->bodyReceivers).For(*go));
      else
        list.Assign(ReceiverCache{}.For(*go));
      for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!Alive(*b) || !Alive(other) || !Alive(me)) return;
        if (!Receives(*b)) continue;
        if (e.trigger) {
          PhysicsWorld::CallTrigger(*b, e.kind != EventKind::Exit, other);
          continue;
        }
        Describe(me, other, e, data, col, meIsA, meRb, otherRb);
        PhysicsWorld::CallCollision(*b, static_cast<int>(e.kind), **col);
      }
    }
  }

  // --- queries ------------------------------------------------------------
  struct QueryHit {
    ColliderState* cs;
    CastResult r;
  };

  std::vector<QueryHit> Sweep(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                              LayerMask mask) {
    EnsureSynced();
    std::vector<QueryHit> hits;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return hits;
    float len = direction.magnitude();
    b2Vec2 dir(0, 0);
    if (!(distance > 0) || !std::isfinite(len) || len < 1e-6f) {
      distance = 0;
    } else {
      dir.Set(direction.x / len, direction.y / len);
      distance = std::min(distance, kMaxCastDistance);
    }
    b2Transform xf(ToB2(origin), b2Rot(shape.angle));
    b2AABB box;
    box.lowerBound = box.upperBound = b2Mul(xf, shape.verts[0]);
    for (int i = 1; i < shape.count; ++i) {
      b2Vec2 v = b2Mul(xf, shape.verts[i]);
      box.lowerBound = b2Min(box.lowerBound, v);
      box.upperBound = b2Max(box.upperBound, v);
    }
    b2Vec2 pad(shape.radius + 1e-3f, shape.radius + 1e-3f);
    box.lowerBound -= pad;
    box.upperBound += pad;
    b2Vec2 travel = distance * dir;
    box.lowerBound = b2Min(box.lowerBound, box.lowerBound + travel);
    box.upperBound = b2Max(box.upperBound, box.upperBound + travel);

    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    scratchProxies.clear();
    ProxyCollector collect{&bp, &scratchProxies};
    bp.Query(&collect, box);
    const std::vector<b2FixtureProxy*>& proxies = scratchProxies;  // nothing below queries again

    b2DistanceProxy mover;
    mover.Set(shape.verts, shape.count, 0.0f);
    const bool hitTriggers = self->queriesHitTriggers_;
    for (b2FixtureProxy* fp : proxies) {
      b2Fixture* f = fp->fixture;
      ColliderState* cs = StateOf(f);
      if (!cs || f != cs->fixtures[0]) continue;
      if (((mask >> cs->layer) & 1u) == 0) continue;
      if (f->IsSensor() && !hitTriggers) continue;
      const b2Shape* s = f->GetShape();
      b2DistanceProxy target;
      target.Set(s, fp->childIndex);
      float rTarget = s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
      CastResult r;
      if (!CastPair(target, rTarget, f->GetBody()->GetTransform(), mover, shape.radius, xf, dir, distance, &r))
        continue;
      auto same = std::find_if(hits.begin(), hits.end(), [cs](const QueryHit& h) { return h.cs == cs; });
      if (same == hits.end())
        hits.push_back({cs, r});
      else if (r.t < same->r.t)
        same->r = r;
    }
    std::sort(hits.begin(), hits.end(), [](const QueryHit& x, const QueryHit& y) {
      if (x.r.t != y.r.t) return x.r.t < y.r.t;
      return x.cs->owner->instanceId() < y.cs->owner->instanceId();
    });
    return hits;
  }

  static RaycastHit2D ToHit(const QueryHit& h, Vec2 origin, Vec2 direction, float requested) {
    RaycastHit2D out;
    out.collider = h.cs->owner;
    out.rigidbody = h.cs->body ? h.cs->body->rb : nullptr;
    out.point = FromB2(h.r.point);
    out.normal = FromB2(h.r.normal);
    out.distance = h.r.t;
    out.centroid = origin + direction.normalized() * h.r.t;
    out.fraction = (std::isfinite(requested) && requested > 0) ? h.r.t / requested : 0.0f;
    return out;
  }

  std::vector<RaycastHit2D> CastAll(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                                    LayerMask mask, bool firstOnly) {
    std::vector<QueryHit> hits = Sweep(shape, origin, direction, distance, mask);
    if (firstOnly && hits.size() > 1) hits.resize(1);
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (const QueryHit& h : hits) out.push_back(ToHit(h, origin, direction, distance));
    return out;
  }

  std::vector<Collider2D*> Overlaps(const MovingShape& shape, Vec2 point, LayerMask mask) {
    std::vector<QueryHit> hits = Sweep(shape, point, {}, 0, mask);
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (const QueryHit& h : hits) out.push_back(h.cs->owner);
    return out;  // all at distance 0: in creation order
  }

  static MovingShape Point() { return MovingShape{}; }
  static MovingShape Circle(float r) {
    MovingShape s;
    s.radius = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
    return s;
  }
  static MovingShape Box(Vec2 size, float angleDeg) {
    MovingShape s;
    float hx = std::max(std::fabs(size.x) * 0.5f, 1e-4f);
    float hy = std::max(std::fabs(size.y) * 0.5f, 1e-4f);
    if (!std::isfinite(hx)) hx = 1e-4f;
    if (!std::isfinite(hy)) hy = 1e-4f;
    s.verts[0].Set(-hx, -hy);
    s.verts[1].Set(hx, -hy);
    s.verts[2].Set(hx, hy);
    s.verts[3].Set(-hx, hy);
    s.count = 4;
    s.angle = std::isfinite(angleDeg) ? angleDeg * kDeg2Rad : 0.0f;
    return s;
  }
};

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SyncTransformsToBodies() { impl_->SyncAll(); }

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0)) return;
  impl_->ApplyQueuedMoves(dt);
  impl_->world.Step(dt, velocityIterations, positionIterations);
}

void PhysicsWorld::SyncBodiesToTransforms() {
  impl_->WriteBack();
  impl_->MarkSynced();
}

void PhysicsWorld::DispatchCallbacks() { impl_->DispatchAll(); }

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::CallTrigger(Behaviour& b, bool enter, Collider2D& other) {
  if (enter)
    b.OnTriggerEnter2D(other);
  else
    b.OnTriggerExit2D(other);
}

void PhysicsWorld::CallCollision(Behaviour& b, int kind, const Collision2D& c) {
  switch (static_cast<Impl::EventKind>(kind)) {
    case Impl::EventKind::Enter:
      b.OnCollisionEnter2D(c);
      break;
    case Impl::EventKind::Stay:
      b.OnCollisionStay2D(c);
      break;
    case Impl::EventKind::Exit:
      b.OnCollisionExit2D(c);
      break;
  }
}

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
  impl_->world.SetGravity(ToB2(g));
  for (auto& b : impl_->bodies)
    if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " + std::to_string(b) +
               ")");
    return;
  }
  LayerMask* m = impl_->matrix;
  if (ignore) {
    m[a] &= ~LayerBit(b);
    m[b] &= ~LayerBit(a);
  } else {
    m[a] |= LayerBit(b);
    m[b] |= LayerBit(a);
  }
  impl_->RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->matrix[a] & LayerBit(b)) == 0;
}

LayerMask PhysicsWorld::GetLayerCollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return impl_->matrix[layer];
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }
int PhysicsWorld::touchingPairCount() const {
  int n = 0;
  for (const auto& [key, p] : impl_->pairs)
    if (!p.contacts.empty()) ++n;
  return n;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  auto hits = impl_->CastAll(Impl::Point(), origin, direction, distance, mask, true);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastAll(Impl::Point(), origin, direction, distance, mask, false);
}
RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
  auto hits = impl_->CastAll(Impl::Circle(radius), origin, direction, distance, mask, true);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                      LayerMask mask) {
  return impl_->CastAll(Impl::Circle(radius), origin, direction, distance, mask, false);
}
RaycastHit2D PhysicsWorld::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                   LayerMask mask) {
  auto hits = impl_->CastAll(Impl::Box(size, angle), origin, direction, distance, mask, true);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> PhysicsWorld::BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                                   float distance, LayerMask mask) {
  return impl_->CastAll(Impl::Box(size, angle), origin, direction, distance, mask, false);
}
Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, LayerMask mask) {
  auto all = impl_->Overlaps(Impl::Circle(radius), point, mask);
  return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, LayerMask mask) {
  return impl_->Overlaps(Impl::Circle(radius), point, mask);
}
Collider2D* PhysicsWorld::OverlapBox(Vec2 point, Vec2 size, float angle, LayerMask mask) {
  auto all = impl_->Overlaps(Impl::Box(size, angle), point, mask);
  return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 point, Vec2 size, float angle, LayerMask mask) {
  return impl_->Overlaps(Impl::Box(size, angle), point, mask);
}
Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
  auto all = impl_->Overlaps(Impl::Point(), point, mask);
  return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------------------
// Physics2D (the running runtime's world)
// ---------------------------------------------------------------------------
namespace {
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

// ---------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }
Transform* Collision2D::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
const std::string& Collision2D::tag() const {
  static const std::string kNone;
  return gameObject ? gameObject->tag : kNone;
}

// ---------------------------------------------------------------------------
// Rigidbody2D
// ---------------------------------------------------------------------------
Rigidbody2D::~Rigidbody2D() {
  if (state_) state_->world->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { Runtime::Current().physics().impl_->AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (!state_) return;
  PhysicsWorld::Impl* w = state_->world;
  std::vector<Collider2D*> mine;
  for (ColliderState* cs : state_->colliders) mine.push_back(cs->owner);
  w->RemoveBody(*this);
  // Shapes that left the simulation with the body report their exits.
  for (Collider2D* c : mine)
    if (w->LeftSimulation(*c)) w->FlushExits(*c, this);
}

void Rigidbody2D::OnTransformParentChanged() {
  if (state_) state_->world->orderDirty = true;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  if (!state_) return;
  state_->body->SetType(ToB2(type));
  state_->world->ApplyMass(*state_);
}

Vec2 Rigidbody2D::velocity() const {
  return state_ ? FromB2(state_->body->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    Log::Warning("velocity of \"" + gameObject().name + "\" is not finite; ignored");
    return;
  }
  pendingVelocity_ = v;
  if (!state_) return;
  state_->body->SetLinearVelocity(ToB2(v));
  if (state_->restoreVelocity) state_->savedVelocity = ToB2(v);
}

float Rigidbody2D::angularVelocity() const {
  return state_ ? state_->body->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (!std::isfinite(w)) return;
  pendingAngularVelocity_ = w;
  if (!state_) return;
  state_->body->SetAngularVelocity(w * kDeg2Rad);
  if (state_->restoreVelocity) state_->savedAngular = w * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!state_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
  if (mode == ForceMode2D::Impulse)
    state_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    state_->body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!state_ || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse)
    state_->body->ApplyAngularImpulse(torque, true);
  else
    state_->body->ApplyTorque(torque, true);
}

float Rigidbody2D::mass() const {
  if (state_ && state_->body->GetType() == b2_dynamicBody) return state_->body->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float m) {
  if (!(m > 0) || !std::isfinite(m)) {
    Log::Warning("mass of \"" + gameObject().name + "\" must be above 0; kept " + std::to_string(mass_));
    return;
  }
  mass_ = std::max(m, 1e-4f);
  if (state_) state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
  useAutoMass_ = value;
  if (state_) state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (!state_) return;
  state_->body->SetGravityScale(scale);
  state_->body->SetAwake(true);
}

void Rigidbody2D::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  if (state_) state_->body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (state_) state_->body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (!state_) return;
  state_->body->SetFixedRotation(value);
  state_->world->ApplyMass(*state_);
}

void Rigidbody2D::SetSimulated(bool value) {
  if (simulated_ == value) return;
  simulated_ = value;
  if (!state_) return;
  state_->body->SetEnabled(value);
  if (!value) {
    std::vector<Collider2D*> mine;
    for (ColliderState* cs : state_->colliders) mine.push_back(cs->owner);
    for (Collider2D* c : mine) state_->world->FlushExits(*c, this);
  }
}

bool Rigidbody2D::IsSleeping() const { return !state_ || !state_->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (state_) state_->body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  if (state_) state_->body->SetAwake(false);
}

Vec2 Rigidbody2D::position() const {
  return state_ ? FromB2(state_->body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
  return state_ ? state_->body->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::MovePosition(Vec2 target) {
  if (!state_ || !std::isfinite(target.x) || !std::isfinite(target.y)) return;
  if (!state_->moveQueued && !state_->rotateQueued) state_->world->moveQueue.emplace_back(this);
  state_->moveQueued = true;
  state_->moveTarget = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!state_ || !std::isfinite(degrees)) return;
  if (!state_->moveQueued && !state_->rotateQueued) state_->world->moveQueue.emplace_back(this);
  state_->rotateQueued = true;
  state_->rotateTarget = degrees;
}

// ---------------------------------------------------------------------------
// Colliders
// ---------------------------------------------------------------------------
Collider2D::~Collider2D() {
  if (state_) state_->world->RemoveCollider(*this, false);
}

void Collider2D::OnEnable() { Runtime::Current().physics().impl_->AddCollider(*this); }

void Collider2D::OnDisable() {
  if (state_) state_->world->RemoveCollider(*this);
}

void Collider2D::OnTransformParentChanged() {
  if (state_) state_->world->ReattachIfMoved(*this);
}

void Collider2D::ShapeChanged() {
  if (state_) state_->world->Rebuild(*this);
}

void Collider2D::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
  offset_ = value;
  ShapeChanged();
}

void Collider2D::SetMaterial(PhysicsMaterial2D value) {
  material_ = value;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  material_.friction = value;
  ShapeChanged();
}

void Collider2D::SetBounciness(float value) {
  material_.bounciness = value;
  ShapeChanged();
}

void Collider2D::SetDensity(float value) {
  density_ = std::max(0.0f, value);
  ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return state_ && state_->body ? state_->body->rb : nullptr;
}

Bounds2D Collider2D::bounds() const {
  ColliderGeometry g = LocalGeometry();
  Affine2 m = transform().LocalToWorld();
  Vec2 lo, hi;
  if (g.kind == ColliderGeometry::Kind::Circle) {
    Vec2 c = m.Apply(Vec3(g.center)).xy();
    float r = g.radius * MaxAxisScale(m);
    lo = c - Vec2{r, r};
    hi = c + Vec2{r, r};
  } else {
    if (g.points.empty()) return {transform().position().xy(), {}};
    lo = hi = m.Apply(Vec3(g.points[0])).xy();
    for (Vec2 p : g.points) {
      Vec2 w = m.Apply(Vec3(p)).xy();
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

void CircleCollider2D::SetRadius(float value) {
  if (!std::isfinite(value)) return;
  radius_ = std::max(0.0f, value);
  ShapeChanged();
}

ColliderGeometry CircleCollider2D::LocalGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Circle;
  g.center = offset();
  g.radius = radius_;
  return g;
}

void BoxCollider2D::SetSize(Vec2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
  size_ = {std::fabs(value.x), std::fabs(value.y)};
  ShapeChanged();
}

ColliderGeometry BoxCollider2D::LocalGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Polygon;
  Vec2 h = size_ * 0.5f, o = offset();
  g.points = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
  return g;
}

void ChainCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void ChainCollider2D::SetLoop(bool value) {
  if (loop_ == value) return;
  loop_ = value;
  ShapeChanged();
}

ColliderGeometry ChainCollider2D::LocalGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Chain;
  g.loop = loop_;
  g.points.reserve(points_.size());
  for (Vec2 p : points_) g.points.push_back(p + offset());
  return g;
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

ColliderGeometry EdgeCollider2D::LocalGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Chain;
  g.points.reserve(points_.size());
  for (Vec2 p : points_) g.points.push_back(p + offset());
  return g;
}

}  // namespace engine
