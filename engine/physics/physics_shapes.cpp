// Shapes: the fixtures of each collider, built in its body's frame from the
// collider's geometry and the transforms between them, and the colliders' own
// operations.
//
// - Chain edges collide from one side only; a chain is made of two fixtures,
//   one per winding, so both sides collide and inner corners stay smooth.
// - The library is built with assertions on: shapes are checked before they
//   are handed over (degenerate boxes, chain points too close together).
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {

// In metres. Build widens box edges shorter than this, and BoxCornersSound derives its limits from
// it: 0.005 for an edge and 0.000025 for the area.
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
    // Half the minimum leaves room for rounding: near 100000 floats lie about 0.0078 apart, so a 1
    // cm edge along an axis may be stored as 0.0078.
    if (edge.Length() < 0.5f * kMinBoxEdge) return false;
  }
  const b2Vec2 a = v[1] - v[0], b = v[3] - v[0];
  // The cross product of two adjacent sides is the area. It catches corners whose edges are long
  // enough but nearly parallel.
  return std::fabs(b2Cross(a, b)) >= 0.25f * kMinBoxEdge * kMinBoxEdge;
}
constexpr float kChainWeld = 0.006f;  // Box2D needs chain points more than 5 mm apart

// (a, b) is where the x axis goes and (c, d) where the y axis goes. At 90 degrees they are (0, 1)
// and (-1, 0), a counter-clockwise turn.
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

// A circle cannot become an ellipse, so it takes the longer of the two scaled axes: under scale
// (2, 3) a radius of 0.5 becomes 1.5.
float MaxAxisScale(const Affine2& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

// A quarter turn counter-clockwise: (1, 0) becomes (0, 1). Cross(v, Perp(v)) is therefore never
// negative, which Build uses to keep a box's winding.
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Keeps points at least kChainWeld apart (and the loop's end off its start).
std::vector<b2Vec2> CleanChain(const std::vector<Vec2>& pts, bool loop) {
  std::vector<b2Vec2> out;
  out.reserve(pts.size());
  for (Vec2 p : pts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Compares with the last point kept, not the last one read, so a run of close points cannot
    // vanish altogether: x = 0, 0.004, 0.008 keeps 0 and 0.008.
    if (!out.empty() && Vec2::Distance(FromB2(out.back()), p) < kChainWeld) continue;
    out.push_back(ToB2(p));
  }
  // The end is trimmed rather than the start, and at least one point stays. Build checks
  // afterwards whether enough are left.
  if (loop)
    while (out.size() > 1 && Vec2::Distance(FromB2(out.back()), FromB2(out.front())) < kChainWeld) out.pop_back();
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
BodyState* PhysicsWorld::Impl::FindBodyFor(Collider2D& c) {
  // Climbs from the collider's own object towards the root, so the nearest Rigidbody2D wins. One
  // without a state has no body to offer and is passed over. Null tells AttachToBest to create a
  // body without one.
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_) return rb->state_;
  return nullptr;
}

// The body's transform with its rotation taken out: what is left of the
// transform's matrix in the body's own frame (its scale, also through
// parents). Exact for a root transform.
Affine2 PhysicsWorld::Impl::BodyBase(const Transform& bt, const Affine2* worldMatrix) {
  if (!bt.parent()) {
    Vec3 sc = bt.localScale();
    Affine2 m;
    m.a = sc.x;
    m.d = sc.y;
    return m;
  }
  // A caller that already has the world matrix can pass it in; null has it computed here.
  Affine2 m = worldMatrix ? *worldMatrix : bt.LocalToWorld();
  // The translation is dropped because the body itself carries the position, and the turn back is
  // applied on the left to undo the body's world rotation.
  return Rotation(-bt.rotation()) * LinearPart(m);
}

// Collider local space → body space, with the body placed at its
// transform's pose (the pose the next sync gives it).
Affine2 PhysicsWorld::Impl::RelativeToBody(ColliderState& cs) {
  const Transform& bt = *cs.body->transform;
  // Applied right to left: up from the collider to the body's local space, then the body's scale.
  // With the body scaled by 2, a child at (1, 0) ends up at (2, 0).
  return BodyBase(bt, nullptr) * ChainBelow(bt, cs.owner->transform());
}

Affine2 PhysicsWorld::Impl::ChainBelow(const Transform& bodyT, const Transform& colT) {
  Affine2 chain;
  const Transform* t = &colT;
  // Each parent is multiplied on the left, so the collider's own matrix acts first. The body's
  // matrix is left out, since BodyBase accounts for it; a collider on the body's own object gets
  // the identity.
  for (; t && t != &bodyT; t = t->parent()) chain = t->LocalMatrix() * chain;
  return chain;
}

// Needs cs.body while any fixture exists, so Detach calls it before clearing that pointer.
void PhysicsWorld::Impl::DestroyFixtures(ColliderState& cs) {
  for (int i = 0; i < cs.fixtureCount; ++i) {
    cs.body->body->DestroyFixture(cs.fixtures[i]);
    cs.fixtures[i] = nullptr;
  }
  cs.fixtureCount = 0;
  // The box kept for the sweeps was combined from the fixtures just destroyed; ChildrenBox must
  // compute it afresh.
  cs.childrenBoxKept = false;
}

void PhysicsWorld::Impl::WarnShape(ColliderState& cs, const std::string& what) {
  // One flag covers every kind of shape warning, so a collider state logs only the first of them.
  if (cs.warnedShape) return;
  cs.warnedShape = true;
  Log::Warning("collider on \"" + cs.owner->gameObject().name + "\" " + what);
}

void PhysicsWorld::Impl::Build(ColliderState& cs, const Affine2& rel) {
  // The old fixtures go before any check, so a refused geometry leaves the collider without a
  // shape rather than with an outdated one.
  DestroyFixtures(cs);
  // Recorded even when the shape is refused below: built means that this placement was tried, not
  // that fixtures exist.
  cs.builtRel = rel;
  cs.built = true;
  Collider2D& c = *cs.owner;
  if (!std::isfinite(rel.a) || !std::isfinite(rel.b) || !std::isfinite(rel.c) || !std::isfinite(rel.d) ||
      !std::isfinite(rel.tx) || !std::isfinite(rel.ty)) {
    WarnShape(cs, "is placed or scaled by values that are not finite; it has no shape");
    // Mass is applied on this path too, because the fixtures removed above may have contributed to
    // it.
    ApplyMass(*cs.body);
    return;
  }
  ColliderGeometry g = c.LocalGeometry();
  b2FixtureDef fd;
  // With 0 as the first argument std::max also turns a NaN into 0, as its comparison with NaN is
  // false. The same holds for the other clamps here.
  fd.friction = std::max(0.0f, c.material_.friction);
  fd.restitution = std::max(0.0f, c.material_.bounciness);
  // A trigger adds no mass to its body.
  fd.density = c.isTrigger_ ? 0.0f : std::max(0.0f, c.density_);
  fd.isSensor = c.isTrigger_;
  // The fixture holds the address of its state, so the state must stay in place and outlive it.
  // That is why colliders holds the states through unique_ptr.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
  b2Body* body = cs.body->body;
  switch (g.kind) {
    case ColliderGeometry::Kind::Circle: {
      b2CircleShape shape;
      shape.m_p = ToB2(rel.Apply(Vec3(g.center)).xy());
      // A radius of zero is accepted and still gets a fixture.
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
      // Points 1 and 3 are the neighbours of point 0. Point 2 is not needed, since an affine map
      // keeps the box a parallelogram and its corner is p0 + e1 + e2.
      Vec2 e1 = rel.Apply(Vec3(g.points[1])).xy() - p0;
      Vec2 e2 = rel.Apply(Vec3(g.points[3])).xy() - p0;
      Vec2 center = p0 + (e1 + e2) * 0.5f;
      if (!std::isfinite(center.x) || !std::isfinite(center.y)) {
        WarnShape(cs, "has a box that is not finite; it has no shape");
        break;
      }
      // Half the sum of the edge lengths is at least half of either diagonal, so this never
      // underestimates how far the corners reach.
      if (std::max(std::fabs(center.x), std::fabs(center.y)) + 0.5f * (e1.magnitude() + e2.magnitude()) >
          kMaxShapeReach) {
        WarnShape(cs, "has a box too large or too far out to be a sound shape; it has no shape");
        break;
      }
      bool fixed = false;
      if (e1.magnitude() < kMinBoxEdge) {
        // The replacement is set at right angles to e2, with the sign that keeps Cross(e1, e2)
        // positive: e2 = (0, 2) gives e1 = (0.01, 0). If both edges have collapsed, the x axis is
        // used and e2 is rebuilt from it next.
        e1 = (e2.magnitude() >= kMinBoxEdge ? Perp(e2).normalized() * -1.0f : Vec2{1, 0}) * kMinBoxEdge;
        fixed = true;
      }
      if (e2.magnitude() < kMinBoxEdge) {
        // e1 is long enough to normalize here, because the step above has already repaired it.
        e2 = Perp(e1).normalized() * kMinBoxEdge;
        fixed = true;
      }
      // Both edges can be long enough and still be almost parallel, for example after a strong
      // shear; e2 is then stood upright on e1.
      if (std::fabs(Cross(e1, e2)) < kMinBoxEdge * kMinBoxEdge) {
        e2 = Perp(e1).normalized() * std::max(kMinBoxEdge, e2.magnitude());
        fixed = true;
      }
      if (fixed) WarnShape(cs, "has a box thinner than 1 cm; it is widened to 1 cm");
      Vec2 h1 = e1 * 0.5f, h2 = e2 * 0.5f;
      b2Vec2 v[4] = {ToB2(center - h1 - h2), ToB2(center + h1 - h2), ToB2(center + h1 + h2), ToB2(center - h1 + h2)};
      // The finished corners are checked, not the edge vectors, because adding a small half edge
      // to a distant centre can round it away.
      if (!BoxCornersSound(v)) {
        WarnShape(cs, "has a box too large or too far out to be a sound shape; it has no shape");
        break;
      }
      b2PolygonShape shape;
      // Set builds the convex hull of the points itself, so corners that a negative scale has put
      // in clockwise order are accepted.
      shape.Set(v, 4);
      fd.shape = &shape;
      cs.fixtures[cs.fixtureCount++] = body->CreateFixture(&fd);
      break;
    }
    case ColliderGeometry::Kind::Chain: {
      std::vector<Vec2> pts;
      pts.reserve(g.points.size());
      for (Vec2 p : g.points) pts.push_back(rel.Apply(Vec3(p)).xy());
      // Cleaned after the transform, because the spacing counts in body space: points 0.01 apart
      // under a scale of 0.5 are only 0.005 apart and merge.
      std::vector<b2Vec2> fwd = CleanChain(pts, g.loop);
      // CreateLoop asserts at least three points and CreateChain two. The open case below also
      // reads l[1].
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
          // The neighbours beyond the ends continue the end edges straight: points (0, 0) and (1,
          // 0) give prev = (-1, 0) and next = (2, 0). Box2D then sees no corner at either end.
          b2Vec2 prev = l[0] + (l[0] - l[1]);
          b2Vec2 next = l.back() + (l.back() - l[l.size() - 2]);
          shape.CreateChain(l.data(), static_cast<int32>(l.size()), prev, next);
        }
        fd.shape = &shape;
        // CreateFixture copies the shape, so the local one may go out of scope. The forward
        // winding becomes fixtures[0], the only one the queries test, so a chain is not cast
        // against twice.
        cs.fixtures[cs.fixtureCount++] = body->CreateFixture(&fd);
      }
      break;
    }
  }
  // Refused shapes break out of the switch and arrive here as well, so the body's mass matches the
  // fixtures it now has.
  ApplyMass(*cs.body);
}

void PhysicsWorld::Impl::Attach(ColliderState& cs, BodyState& b) {
  readersDirty = true;
  // Must be set before Build, as RelativeToBody and Build both reach the body through cs.
  cs.body = &b;
  ++attachClock;
  b.colliders.push_back(&cs);
  b.dirty = true;
  Build(cs, RelativeToBody(cs));
}

// Takes the shape off its body (a static collider's own body goes too).
void PhysicsWorld::Impl::Detach(ColliderState& cs) {
  BodyState* b = cs.body;
  if (!b) return;
  readersDirty = true;
  DestroyFixtures(cs);
  auto& list = b->colliders;
  list.erase(std::remove(list.begin(), list.end(), &cs), list.end());
  b->dirty = true;
  cs.body = nullptr;
  ++attachClock;
  cs.built = false;
  // A body without a Rigidbody2D was created by AttachToBest for this collider alone, so it is
  // destroyed with the shape; b must not be used after that. A shared body stays and only has its
  // mass updated.
  if (!b->rb)
    DestroyBody(b);
  else
    ApplyMass(*b);
}

void PhysicsWorld::Impl::AttachToBest(ColliderState& cs) {
  BodyState* b = FindBodyFor(*cs.owner);
  if (!b) b = CreateBody(cs.owner->transform(), nullptr);
  Attach(cs, *b);
}

void PhysicsWorld::Impl::AddCollider(Collider2D& c) {
  EnsureHooked();
  auto s = std::make_unique<ColliderState>();
  s->world = this;
  s->owner = &c;
  s->object = &c.gameObject();
  s->transform = &c.transform();
  c.transform().MarkFeedsBody();
  // The position in colliders, kept current by RemoveCollider so that removal needs no search.
  s->index = colliders.size();
  ColliderState* cs = s.get();
  colliders.push_back(std::move(s));
  c.state_ = cs;
  // The layer has to be known before listing, because ListInLayer picks the list by it.
  cs->layer = LayerOf(*cs);
  ListInLayer(*cs);
  AttachToBest(*cs);
}

// `report`: exits go out now (false only when the collider is being freed).
void PhysicsWorld::Impl::RemoveCollider(Collider2D& c, bool report) {
  ColliderState* cs = c.state_;
  // Makes a repeated removal harmless, such as the destructor running after OnDisable.
  if (!cs) return;
  // Read before Detach, which clears cs->body; FlushExits still needs it.
  Rigidbody2D* rb = cs->body ? cs->body->rb : nullptr;
  Detach(*cs);
  UnlistFromLayer(*cs);
  c.state_ = nullptr;
  size_t i = cs->index;
  // The last state takes the freed place: removing index 1 of 5 moves the state at 4 to 1 and
  // rewrites its index.
  if (i + 1 != colliders.size()) {
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
  }
  // Keeps the state alive until FlushExits is done, although the collider and the list have
  // already let go of it.
  std::unique_ptr<ColliderState> doomed = std::move(colliders.back());
  colliders.pop_back();
  if (report) FlushExits(c, doomed.get(), rb);  // a hook may enable the collider again: a new state
}

void PhysicsWorld::Impl::ReattachIfMoved(Collider2D& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  BodyState* best = FindBodyFor(c);
  if (cs->body && best == cs->body) return;
  // FindBodyFor never returns a body made for a lone collider, so that case is recognised here:
  // with no Rigidbody2D above and its own body in use, the collider stays as it is.
  if (!best && cs->body && !cs->body->rb && cs->body->transform == &c.transform()) return;
  Detach(*cs);
  AttachToBest(*cs);
}

void PhysicsWorld::Impl::Rebuild(Collider2D& c) {
  ColliderState* cs = c.state_;
  if (!cs || !cs->body) return;
  // The geometry may have changed while the body stayed put, so the body is marked dirty
  // explicitly.
  cs->body->dirty = true;
  Build(*cs, RelativeToBody(*cs));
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
  // ShapeChanged destroys and recreates the fixtures, so setting the same value again is skipped.
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 value) {
  // A value that is not finite is ignored and the previous offset stays.
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
  offset_ = value;
  ShapeChanged();
}

void Collider2D::SetMaterial(PhysicsMaterial2D value) {
  material_ = value;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  // Stored as given; a negative value is only clamped when Build fills in the fixture definition.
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

// Null while the collider is disabled, and also when it sits on a body of its own without a
// Rigidbody2D.
Rigidbody2D* Collider2D::attachedRigidbody() const { return state_ && state_->body ? state_->body->rb : nullptr; }

// Computed from the geometry and the world matrix, not from the fixtures, so it also works while
// the collider is disabled. It does not include the widening Build gives to thin boxes.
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
  // Returned as centre and full size: corners (1, 1) and (3, 5) give centre (2, 3) and size (2,
  // 4).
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
  // Corners go round in order, which Build relies on when it takes points 1 and 3 as the
  // neighbours of point 0. Size (2, 1) without offset gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1,
  // 0.5).
  g.points = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
  return g;
}

void ChainCollider2D::SetPoints(std::vector<Vec2> points) {
  // Points are kept unfiltered; close or non-finite ones are dropped only in the copy that Build
  // cleans.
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
  // An edge shares the chain kind, so Build gives it the same pair of fixtures.
  g.kind = ColliderGeometry::Kind::Chain;
  g.points.reserve(points_.size());
  for (Vec2 p : points_) g.points.push_back(p + offset());
  return g;
}

}  // namespace engine
