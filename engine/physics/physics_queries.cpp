// Queries: casts and overlaps. b2ShapeCast disagrees with itself on an initial
// overlap and b2TestOverlap counts the 0.01 polygon skin, so both are done here
// with b2Distance on the bare shapes (conservative advancement).
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

}  // namespace

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
// Colliders a mask may select before its layers' lists are walked in place of the broad
// phase. Only single-shape colliders are taken that way: a sweep keeps, of a chain's edges
// that tie, the first the broad phase gives, so chains always go through it.
constexpr size_t kDirectCandidates = 16;

void PhysicsWorld::Impl::Candidates(const b2AABB& box, LayerMask mask) {
  candidates.clear();
  size_t selected = 0;
  bool direct = true;
  for (LayerMask m = mask; m && direct; m &= m - 1) {
    const int l = std::countr_zero(m);
    selected += layerColliders[l].size();
    if (selected > kDirectCandidates) {
      direct = false;
      break;
    }
    for (const ColliderState* cs : layerColliders[l])
      if (cs->fixtureCount > 0 && cs->fixtures[0]->GetShape()->GetChildCount() != 1) direct = false;
  }
  if (!direct) {
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    CandidateCollector collect{&bp, &candidates, mask, self->queriesHitTriggers_, box};
    bp.Query(&collect, box);
    return;
  }
  // A fixture's own box holds its shape where its body is, and the broad phase tests a
  // box fattened around that one: the margin only adds candidates, which the sweep then
  // tests on the shapes themselves.
  b2AABB wide = box;
  const b2Vec2 margin(2 * b2_aabbExtension, 2 * b2_aabbExtension);
  wide.lowerBound -= margin;
  wide.upperBound += margin;
  for (LayerMask m = mask; m; m &= m - 1) {
    for (const ColliderState* cs : layerColliders[std::countr_zero(m)]) {
      if (cs->fixtureCount == 0 || !cs->body || !cs->body->body->IsEnabled()) continue;  // not in the broad phase
      b2Fixture* f = cs->fixtures[0];
      if (b2TestOverlap(f->GetAABB(0), wide)) candidates.push_back({f, 0});
    }
  }
}

void PhysicsWorld::Impl::Sweep(const MovingShape& shape, Vec2 origin, Vec2 direction, float distance,
                               LayerMask mask) {
  EnsureSynced();
  hits.clear();
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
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

  Candidates(box, mask);  // nothing below queries again

  b2DistanceProxy mover;
  mover.Set(shape.verts, shape.count, 0.0f);
  const bool hitTriggers = self->queriesHitTriggers_;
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

std::vector<Collider2D*> PhysicsWorld::Impl::Overlaps(const MovingShape& shape, Vec2 point, LayerMask mask) {
  Sweep(shape, point, {}, 0, mask);
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (const QueryHit& h : hits) out.push_back(h.cs->owner);
  return out;  // all at distance 0: in creation order
}

Collider2D* PhysicsWorld::Impl::OverlapFirst(const MovingShape& shape, Vec2 point, LayerMask mask) {
  Sweep(shape, point, {}, 0, mask);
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

// ---------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
