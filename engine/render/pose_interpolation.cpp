#include "engine/render/pose_interpolation.h"

#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The shortest turn from a to b, in degrees.
float TurnBetween(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

PoseInterpolation* PoseInterpolation::current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &rt->poses() : nullptr;
}

void PoseInterpolation::BeginStep() {
  // A transform that code moved since the last step starts its blend from
  // where code put it.
  for (Entry& e : entries_) {
    GameObject* go = e.object.get();
    if (!go) continue;
    const Transform& t = go->transform();
    if (t.parent() != e.parent || !Same(t.localPosition(), e.curr) || t.localRotation() != e.currRot) {
      e.parent = t.parent();
      e.curr = t.localPosition();
      e.currRot = t.localRotation();
      e.hasPrev = false;
    }
  }
}

// The last step's entries are mostly met again in the same order (the world's
// body order), so each is looked for at the cursor first.
PoseInterpolation::Entry* PoseInterpolation::Previous(const GameObject* go, std::size_t& cursor) {
  if (cursor < spare_.size() && spare_[cursor].key == go) return &spare_[cursor++];
  if (!indexed_) {
    index_.clear();
    for (std::size_t i = 0; i < spare_.size(); ++i) index_[spare_[i].key] = i;
    indexed_ = true;
  }
  auto it = index_.find(go);
  if (it == index_.end()) return nullptr;
  cursor = it->second + 1;
  return &spare_[it->second];
}

namespace {

// Whether GetComponent<Rigidbody2D>() gives rb: the components before it are asked, not
// rb itself (the walk runs every step over every body). No class derives from a body, so
// the exact type tells what a cast would, without a failed cast's walk of the hierarchy.
static_assert(std::is_final_v<Rigidbody2D>);
bool IsFirstBody(const GameObject& go, const Rigidbody2D* rb) {
  for (const auto& owned : go.components()) {
    const Component& c = *owned;
    if (c.destroyRequested()) continue;
    if (&c == rb) return true;
    if (typeid(c) == typeid(Rigidbody2D)) return false;
  }
  return false;
}

}  // namespace

void PoseInterpolation::EndStep() {
  spare_.swap(entries_);
  entries_.clear();
  indexed_ = false;
  Runtime* rt = Runtime::TryCurrent();
  if (rt && enabled) {
    // Only objects whose body the world simulates can be blended (an enabled body on an
    // active object is in the world): the world's bodies are walked, not the scenes' objects.
    rt->physics().CollectRigidbodies(bodies_);
    std::size_t cursor = 0;
    for (Rigidbody2D* rb : bodies_) {
      GameObject* go = &rb->gameObject();
      if (go->destroyRequested() || !go->activeInHierarchy()) continue;
      // An object with two bodies is taken once, by its first (asked last: it casts components).
      if (!rb->enabled() || rb->bodyType() == RigidbodyType2D::Static || !IsFirstBody(*go, rb)) continue;
      const Transform& t = go->transform();
      Entry e;
      e.key = go;
      e.parent = t.parent();
      e.curr = t.localPosition();
      e.currRot = t.localRotation();
      Entry* old = Previous(go, cursor);
      if (old && old->object.get() == go) {
        e.object = std::move(old->object);  // the same handle, kept without another count
        if (old->parent == e.parent && (e.curr - old->curr).magnitude() <= maxBlendTravel) {
          e.prev = old->curr;
          e.prevRot = old->currRot;
          e.hasPrev = true;
        }
      } else {
        e.object = go;
      }
      entries_.push_back(std::move(e));
    }
  }
  spare_.clear();
}

void PoseInterpolation::Apply() {
  if (applyDepth_++ > 0 || !enabled) return;
  Blend(nullptr);
}

namespace {
bool OnChain(const Transform& t, const Transform* chain) {
  for (const Transform* p = chain; p; p = p->parent())
    if (p == &t) return true;
  return false;
}
}  // namespace

// Blends the tracked transforms: all of them, or (with `chain`) only that transform and
// its parents, the only ones its world pose reads.
void PoseInterpolation::Blend(const Transform* chain) {
  const float a = fraction_ < 0 ? 0 : (fraction_ > 1 ? 1 : fraction_);
  applyClock_ = Transform::clock();
  applyBodyClock_ = Transform::bodyClock();
  for (Entry& e : entries_) {
    e.applied = false;
    GameObject* go = e.object.get();
    if (!go || !e.hasPrev) continue;
    Transform& t = go->transform();
    if (chain && !OnChain(t, chain)) continue;
    // Moved by code after the last step: drawn where code put it.
    if (t.parent() != e.parent || !Same(t.localPosition(), e.curr) || t.localRotation() != e.currRot) continue;
    e.savedPos = t.localPosition();
    e.savedRot = t.localRotation();
    e.savedVersion = t.version();
    e.applied = true;
    t.SetLocalPosition(e.prev + (e.curr - e.prev) * a);
    t.SetLocalRotation(e.currRot - TurnBetween(e.currRot, e.prevRot) * (1 - a));
  }
  ownBodyTicks_ = Transform::bodyClock() - applyBodyClock_;
}

void PoseInterpolation::Restore() {
  if (applyDepth_ <= 0) return;
  if (--applyDepth_ > 0) return;
  // The exact poses go back, and with them their change stamps, so the physics sync does
  // not take the drawn moment for a move by code; unless transforms were synced to bodies
  // while the blend was on (the sync saw the blended poses: they did change for it).
  Runtime* rt = Runtime::TryCurrent();
  const bool unseen = rt && rt->physics().lastSyncClock() <= applyClock_;
  const std::uint64_t beforeUndo = Transform::bodyClock();
  for (Entry& e : entries_) {
    if (!e.applied) continue;
    e.applied = false;
    if (GameObject* go = e.object.get()) {
      go->transform().SetLocalPosition(e.savedPos);
      go->transform().SetLocalRotation(e.savedRot);
      if (unseen) go->transform().RestoreVersion(e.savedVersion);
    }
  }
  // Likewise the body clock, when nothing but the blend and its undoing moved it.
  const std::uint64_t undoTicks = Transform::bodyClock() - beforeUndo;
  if (unseen && Transform::bodyClock() - applyBodyClock_ == ownBodyTicks_ + undoTicks)
    Transform::TakeBackBodyClock(applyBodyClock_);
}

Vec3 PoseInterpolation::DrawnPosition(const Transform& t) {
  // Within a blend, or with none, the pose as it stands.
  if (applyDepth_ > 0 || !enabled) return t.position();
  ++applyDepth_;
  Blend(&t);
  const Vec3 p = t.position();
  Restore();
  return p;
}

}  // namespace engine
