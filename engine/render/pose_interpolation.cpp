#include "engine/render/pose_interpolation.h"

#include <cmath>
#include <unordered_set>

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

void PoseInterpolation::EndStep() {
  std::vector<Entry> next;
  std::unordered_map<const GameObject*, std::size_t> nextIndex;
  Runtime* rt = Runtime::TryCurrent();
  if (rt && enabled) {
    // Only objects whose body the world simulates can pass the test below (an enabled body
    // on an active object is in the world): the walk skips the rest without a component search.
    std::unordered_set<const GameObject*> simulated;
    for (const Rigidbody2D* rb : rt->physics().rigidbodies()) simulated.insert(&rb->gameObject());
    for (Scene* scene : {&rt->activeScene(), &rt->persistentScene()}) {
      for (const auto& goPtr : scene->objects()) {
        GameObject* go = goPtr.get();
        if (go->destroyRequested() || !simulated.count(go) || !go->activeInHierarchy()) continue;
        const Rigidbody2D* body = go->GetComponent<Rigidbody2D>();
        if (!body || !body->enabled() || body->bodyType() == RigidbodyType2D::Static) continue;
        const Transform& t = go->transform();
        Entry e;
        e.object = go;
        e.parent = t.parent();
        e.curr = t.localPosition();
        e.currRot = t.localRotation();
        auto it = index_.find(go);
        if (it != index_.end()) {
          const Entry& old = entries_[it->second];
          if (old.object.get() == go && old.parent == e.parent && (e.curr - old.curr).magnitude() <= maxBlendTravel) {
            e.prev = old.curr;
            e.prevRot = old.currRot;
            e.hasPrev = true;
          }
        }
        nextIndex[go] = next.size();
        next.push_back(e);
      }
    }
  }
  entries_ = std::move(next);
  index_ = std::move(nextIndex);
}

void PoseInterpolation::Apply() {
  if (applyDepth_++ > 0 || !enabled) return;
  const float a = fraction_ < 0 ? 0 : (fraction_ > 1 ? 1 : fraction_);
  for (Entry& e : entries_) {
    e.applied = false;
    GameObject* go = e.object.get();
    if (!go || !e.hasPrev) continue;
    Transform& t = go->transform();
    // Moved by code after the last step: drawn where code put it.
    if (t.parent() != e.parent || !Same(t.localPosition(), e.curr) || t.localRotation() != e.currRot) continue;
    e.savedPos = t.localPosition();
    e.savedRot = t.localRotation();
    e.applied = true;
    t.SetLocalPosition(e.prev + (e.curr - e.prev) * a);
    t.SetLocalRotation(e.currRot - TurnBetween(e.currRot, e.prevRot) * (1 - a));
  }
}

void PoseInterpolation::Restore() {
  if (applyDepth_ <= 0) return;
  if (--applyDepth_ > 0) return;
  for (Entry& e : entries_) {
    if (!e.applied) continue;
    e.applied = false;
    if (GameObject* go = e.object.get()) {
      go->transform().SetLocalPosition(e.savedPos);
      go->transform().SetLocalRotation(e.savedRot);
    }
  }
}

Vec3 PoseInterpolation::DrawnPosition(const Transform& t) {
  Scope scope(this);
  return t.position();
}

}  // namespace engine
