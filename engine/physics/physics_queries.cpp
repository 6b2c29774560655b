// Queries: casts and overlaps. b2ShapeCast disagrees with itself on an initial
// overlap and b2TestOverlap counts the 0.01 polygon skin, so both are done here
// with b2Distance on the bare shapes (conservative advancement).
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kCastTolerance = 5e-5f;  // a gap this small counts as touching
constexpr int kCastIterations = 50;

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

bool SameBits(float a, float b) {
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

bool SameBits(const b2Transform& a, const b2Transform& b) {
  return SameBits(a.p.x, b.p.x) && SameBits(a.p.y, b.p.y) && SameBits(a.q.s, b.q.s) && SameBits(a.q.c, b.q.c);
}

}  // namespace

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
// Sweeps gather their candidates from the layers' lists while the mask selects at most this
// many colliders (each costs a box test, a chain one more per child near the sweep), else
// from the broad phase.
constexpr size_t kListedColliders = 24;

void PhysicsWorld::Impl::BroadPhaseCandidates(const b2AABB& box, LayerMask mask) {
  candidates.clear();
  const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
  CandidateCollector collect{&bp, &candidates, mask, self->queriesHitTriggers_, box};
  bp.Query(&collect, box);
}

inline const b2AABB& PhysicsWorld::Impl::ChildrenBox(ColliderState& cs) {
  const b2Body* body = cs.fixtures[0]->GetBody();
  if (cs.childrenBoxKept && body->GetType() == b2_staticBody && SameBits(body->GetTransform(), cs.childrenBoxAt))
    return cs.childrenBox;
  return FreshChildrenBox(cs);
}

const b2AABB& PhysicsWorld::Impl::FreshChildrenBox(ColliderState& cs) {
  b2Fixture* f = cs.fixtures[0];
  const b2Body* body = f->GetBody();
  const b2Transform& xf = body->GetTransform();
  const bool fixed = body->GetType() == b2_staticBody;
  const int32 n = f->GetShape()->GetChildCount();
  b2AABB all = f->GetAABB(0);
  for (int32 i = 1; i < n; ++i) all.Combine(f->GetAABB(i));
  cs.childrenBox = all;
  cs.childrenBoxAt = xf;
  cs.childrenBoxKept = fixed;
  return cs.childrenBox;
}

// How many colliders the mask's layers list, or more than kListedColliders once past it.
size_t PhysicsWorld::Impl::ListedCount(LayerMask mask) const {
  size_t selected = 0;
  for (LayerMask m = mask; m; m &= m - 1) {
    selected += layerColliders[std::countr_zero(m)].size();
    if (selected > kListedColliders) return selected;
  }
  return selected;
}

// The broad phase hands out every proxy whose fattened box meets the sweep's box, and the
// collector keeps those whose own box meets it; a proxy's own box is its fixture's box of
// that child. So testing the fixtures' boxes finds the same set, only not in the broad
// phase's order. `visit(fixture, child)` is told each; it returns true to stop the walk.
template <class Visit>
bool PhysicsWorld::Impl::WalkListed(const b2AABB& box, LayerMask mask, Visit&& visit) {
  const bool hitTriggers = self->queriesHitTriggers_;
  for (LayerMask m = mask; m; m &= m - 1) {
    for (ColliderState* cs : layerColliders[std::countr_zero(m)]) {
      if (cs->fixtureCount == 0 || !cs->body || !cs->body->body->IsEnabled()) continue;  // not in the broad phase
      b2Fixture* f = cs->fixtures[0];
      if (!hitTriggers && f->IsSensor()) continue;
      const b2Shape* shape = f->GetShape();
      if (shape->GetType() != b2Shape::e_chain) {
        if (b2TestOverlap(f->GetAABB(0), box) && visit(cs, f, 0)) return true;
        continue;
      }
      if (!b2TestOverlap(ChildrenBox(*cs), box)) continue;
      const int32 n = shape->GetChildCount();
      for (int32 i = 0; i < n; ++i)
        if (b2TestOverlap(f->GetAABB(i), box) && visit(cs, f, i)) return true;
    }
  }
  return false;
}

void PhysicsWorld::Impl::ListedCandidates(const b2AABB& box, LayerMask mask) {
  candidates.clear();
  WalkListed(box, mask, [this](ColliderState*, b2Fixture* f, int child) {
    candidates.push_back({f, child});
    return false;
  });
}

bool PhysicsWorld::Impl::CastCandidates(const MovingShape& shape, const b2Transform& xf, b2Vec2 dir, float distance,
                                        LayerMask mask, bool firstOnly) {
  b2DistanceProxy mover;
  mover.Set(shape.verts, shape.count, 0.0f);
  const bool hitTriggers = self->queriesHitTriggers_;
  bool ordered = true;
  for (const Candidate& c : candidates) {
    b2Fixture* f = c.fixture;
    ColliderState* cs = StateOf(f);
    if (!cs || f != cs->fixtures[0]) continue;
    if (((mask >> cs->layer) & 1u) == 0) continue;
    if (f->IsSensor() && !hitTriggers) continue;
    const b2Shape* s = f->GetShape();
    b2DistanceProxy target;
    target.Set(s, c.child);
    float rTarget = s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
    CastResult r;
    if (!CastPair(target, rTarget, f->GetBody()->GetTransform(), mover, shape.radius, xf, dir, distance, &r)) continue;
    if (std::isnan(r.t)) ordered = false;
    auto same = std::find_if(hits.begin(), hits.end(), [cs](const QueryHit& h) { return h.cs == cs; });
    if (same == hits.end()) {
      hits.push_back({cs, r, false});
      if (firstOnly) break;
    } else if (r.t < same->r.t) {
      same->r = r;
      same->tied = false;
    } else if (r.t == same->r.t && std::memcmp(&r, &same->r, sizeof r) != 0) {
      same->tied = true;  // the broad phase's order decides which child's point and normal stay
    }
  }
  return ordered;
}

void PhysicsWorld::Impl::Sweep(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                               LayerMask mask, SweepNeeds needs) {
  EnsureSynced();
  hits.clear();
  const size_t selected = ListedCount(mask);
  if (selected == 0) return;  // no collider on the mask's layers
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  float len = direction.magnitude();
  b2Vec2 dir(0, 0);
  if (!(distance > 0) || !std::isfinite(len) || len < 1e-6f) {
    distance = 0;
  } else {
    dir.Set(direction.x / len, direction.y / len);
    distance = std::min(distance, kMaxCastDistance);
  }
  b2Rot turn;
  if (SameBits(shape.angle, 0.0f))
    turn.SetIdentity();  // what sine and cosine of +0 give; every circle and point is unturned
  else
    turn.Set(shape.angle);
  b2Transform xf(ToB2(origin), turn);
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

  // Nothing below syncs or queries the world again.
  const bool listed = selected <= kListedColliders;
  if (listed && needs == SweepNeeds::Any) {
    // Whether anything is hit does not hang on the order: each is cast as it is found, up
    // to the first hit.
    b2DistanceProxy mover;
    mover.Set(shape.verts, shape.count, 0.0f);
    WalkListed(box, mask, [&](ColliderState* cs, b2Fixture* f, int child) {
      const b2Shape* s = f->GetShape();
      b2DistanceProxy target;
      target.Set(s, child);
      const float rTarget = s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
      CastResult r;
      if (!CastPair(target, rTarget, f->GetBody()->GetTransform(), mover, shape.radius, xf, dir, distance, &r))
        return false;
      hits.push_back({cs, r, false});
      return true;
    });
    return;
  }
  if (listed)
    ListedCandidates(box, mask);
  else
    BroadPhaseCandidates(box, mask);
  if (candidates.empty()) return;
  const bool ordered = CastCandidates(shape, xf, dir, distance, mask, needs == SweepNeeds::Any);
  if (needs == SweepNeeds::Any) return;
  // Where one collider's children tie, the first the broad phase hands out keeps its point
  // and normal: that sweep is done again in its order.
  bool redo = listed && !ordered;
  if (listed && needs == SweepNeeds::Hits)
    for (const QueryHit& h : hits) redo = redo || h.tied;
  if (redo) {
    BroadPhaseCandidates(box, mask);
    hits.clear();
    CastCandidates(shape, xf, dir, distance, mask, false);
  }
  if (hits.size() < 2) return;
  std::sort(hits.begin(), hits.end(), [](const QueryHit& x, const QueryHit& y) {
    if (x.r.t != y.r.t) return x.r.t < y.r.t;
    return x.cs->owner->instanceId() < y.cs->owner->instanceId();
  });
}

RaycastHit2D PhysicsWorld::Impl::ToHit(const QueryHit& h, Vec2 origin, Vec2 direction, float requested) {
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

std::vector<RaycastHit2D> PhysicsWorld::Impl::CastAll(const MovingShape& shape, Vec2 origin, Vec2 direction,
                                                      float distance, LayerMask mask, bool firstOnly) {
  Sweep(shape, origin, direction, distance, mask);
  std::vector<RaycastHit2D> out;
  const size_t n = firstOnly ? std::min<size_t>(hits.size(), 1) : hits.size();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(ToHit(hits[i], origin, direction, distance));
  return out;
}

RaycastHit2D PhysicsWorld::Impl::CastFirst(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                                           LayerMask mask) {
  Sweep(shape, origin, direction, distance, mask);
  return hits.empty() ? RaycastHit2D{} : ToHit(hits.front(), origin, direction, distance);
}

bool PhysicsWorld::Impl::CastHits(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                                  LayerMask mask) {
  Sweep(shape, origin, direction, distance, mask, SweepNeeds::Any);
  return !hits.empty();
}

std::vector<Collider2D*> PhysicsWorld::Impl::Overlaps(const MovingShape& shape, Vec2 point, LayerMask mask) {
  Sweep(shape, point, {}, 0, mask, SweepNeeds::Colliders);
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (const QueryHit& h : hits) out.push_back(h.cs->owner);
  return out;  // all at distance 0: in creation order
}

Collider2D* PhysicsWorld::Impl::OverlapFirst(const MovingShape& shape, Vec2 point, LayerMask mask) {
  Sweep(shape, point, {}, 0, mask, SweepNeeds::Colliders);
  return hits.empty() ? nullptr : hits.front().cs->owner;
}

MovingShape PhysicsWorld::Impl::Circle(float r) {
  MovingShape s;
  s.radius = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
  return s;
}

MovingShape PhysicsWorld::Impl::Box(Vec2 size, float angleDeg) {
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

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastFirst(Impl::Point(), origin, direction, distance, mask);
}
std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastAll(Impl::Point(), origin, direction, distance, mask, false);
}
RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastFirst(Impl::Circle(radius), origin, direction, distance, mask);
}
std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                      LayerMask mask) {
  return impl_->CastAll(Impl::Circle(radius), origin, direction, distance, mask, false);
}
RaycastHit2D PhysicsWorld::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                   LayerMask mask) {
  return impl_->CastFirst(Impl::Box(size, angle), origin, direction, distance, mask);
}
std::vector<RaycastHit2D> PhysicsWorld::BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                                   LayerMask mask) {
  return impl_->CastAll(Impl::Box(size, angle), origin, direction, distance, mask, false);
}
Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, LayerMask mask) {
  return impl_->OverlapFirst(Impl::Circle(radius), point, mask);
}
std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, LayerMask mask) {
  return impl_->Overlaps(Impl::Circle(radius), point, mask);
}
Collider2D* PhysicsWorld::OverlapBox(Vec2 point, Vec2 size, float angle, LayerMask mask) {
  return impl_->OverlapFirst(Impl::Box(size, angle), point, mask);
}
std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 point, Vec2 size, float angle, LayerMask mask) {
  return impl_->Overlaps(Impl::Box(size, angle), point, mask);
}
Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
  return impl_->OverlapFirst(Impl::Point(), point, mask);
}
bool PhysicsWorld::RaycastAny(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastHits(Impl::Point(), origin, direction, distance, mask);
}
bool PhysicsWorld::CircleCastAny(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastHits(Impl::Circle(radius), origin, direction, distance, mask);
}
bool PhysicsWorld::BoxCastAny(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask) {
  return impl_->CastHits(Impl::Box(size, angle), origin, direction, distance, mask);
}

// ---------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
