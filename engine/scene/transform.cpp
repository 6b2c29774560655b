/*
 * Stores each transform's pose relative to its parent and works out world values on demand by
 * walking up the parent chain; no matrix is cached. The world setters convert back to local values
 * through the same chain. They advance the shared body clock when a marked transform's value
 * differs, then store it and stamp the transform. Re-parenting combines these steps: it reads the
 * world pose, relinks, restores the pose and passes on any activity change.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

// The right operand applies first: (m * o).Apply(p) is m.Apply(o.Apply(p)), so a parent's matrix
// goes on the left.
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  r.tz = o.tz + tz;
  return r;
}

// A near-zero determinant, as from an x or y scale of 0, has no inverse; the result then only
// undoes the translation.
Affine2 Affine2::Inverse() const {
  float det = Determinant();
  Affine2 r;
  if (std::fabs(det) < 1e-12f) {
    r.tx = -tx;
    r.ty = -ty;
    r.tz = -tz;
    return r;
  }
  float inv = 1.0f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.tz = -tz;
  return r;
}

// Scales, then rotates, then translates: at 90 degrees with scale (2, 1) the x axis becomes (0, 2)
// and the y axis (-1, 0).
Affine2 Transform::LocalMatrix() const {
  float rad = localRotation_ * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine2 m;
  m.a = cs * localScale_.x;
  m.b = sn * localScale_.x;
  m.c = -sn * localScale_.y;
  m.d = cs * localScale_.y;
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  m.tz = localPosition_.z;
  return m;
}

Affine2 Transform::LocalToWorld() const {
  Affine2 m = LocalMatrix();
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->LocalToWorld().Apply(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
  const Vec3 local = parent_ ? parent_->WorldToLocal().Apply(world) : world;
  // The comparison has to come before the assignment, which overwrites the old value.
  if (feeds_ && !SameBits(local, localPosition_)) ++bodyClock_;
  localPosition_ = local;
  Touch();
}

float Transform::rotation() const {
  float r = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) {
    // A mirrored parent turns its children the other way.
    bool mirrored = (p->localScale_.x < 0) != (p->localScale_.y < 0);
    // Local 30 under a parent turned by 10 with scale (-1, 1) gives -30 + 10 = -20. The sum is not
    // wrapped to one turn.
    r = mirrored ? -r : r;
    r += p->localRotation_;
  }
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  float parentRot = parent_ ? parent_->rotation() : 0.0f;
  bool mirrored = false;
  // Two mirrored ancestors cancel out, so only an odd number flips the sign. Reversing the example
  // in rotation(): -20 - 10 = -30, negated to 30.
  for (const Transform* p = parent_; p; p = p->parent_) mirrored ^= (p->localScale_.x < 0) != (p->localScale_.y < 0);
  float local = worldDegrees - parentRot;
  if (mirrored) local = -local;
  if (feeds_ && !SameBits(local, localRotation_)) ++bodyClock_;
  localRotation_ = local;
  Touch();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) {
    s.x *= p->localScale_.x;
    s.y *= p->localScale_.y;
    s.z *= p->localScale_.z;
  }
  return s;
}

Vec2 Transform::TransformDirection(Vec2 localDir) const {
  float rad = rotation() * kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * localDir.x - sn * localDir.y, sn * localDir.x + cs * localDir.y};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->IsChildOf(this))) return;  // no cycles
  const bool wasActive = owner_->activeInHierarchy();
  // World values must be read while the old parent is still linked.
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  Touch();
  if (feeds_) {
    ++bodyClock_;
    // The new ancestors inherit the mark, so moving them later also ticks the body clock.
    for (Transform* p = parent_; p; p = p->parent_) p->feeds_ = p->feedsBelow_ = true;
  }
  if (parent_) parent_->children_.push_back(this);
  owner_->RefreshActiveInHierarchy();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent scale of 4 gives local 0.5; a parent scale near 0 leaves the
    // world value undivided.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    if (feeds_) ++bodyClock_;
    Touch();
  }
  const bool nowActive = owner_->activeInHierarchy();
  if (wasActive != nowActive) owner_->PropagateActivation(nowActive);
  owner_->OnParentChanged();
}

void Transform::MarkFeedsBody() {
  feeds_ = true;
  for (Transform* p = parent_; p; p = p->parent_) p->feeds_ = p->feedsBelow_ = true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Tries every child with a matching name, so "a/b" still succeeds when only the second of two
// children named "a" has a "b".
Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name == head) {
      if (slash == std::string_view::npos) return c;
      if (Transform* r = c->Find(path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace engine
