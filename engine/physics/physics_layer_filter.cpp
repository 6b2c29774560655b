// The 32-layer collision matrix. Box2D's own filter bits are 16-bit, so the
// matrix is applied in our b2ContactFilter; queries filter in their own loop.
#include "engine/physics/physics_world_impl.h"

#include <string>

#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------------------
// PhysicsWorld::Impl
// ---------------------------------------------------------------------------
int PhysicsWorld::Impl::LayerOf(ColliderState& cs) {
  int layer = cs.owner->gameObject().layer;
  if (layer < 0 || layer >= kLayerCount) {
    // The warning is given once per collider state, so a bad layer that is read again does not
    // fill the log.
    if (!cs.warnedLayer) {
      Log::Warning("layer " + std::to_string(layer) + " of \"" + cs.owner->gameObject().name +
                   "\" is outside 0..31; its collider uses layer 0");
      cs.warnedLayer = true;
    }
    // Falling back to 0 keeps the result usable as an index into layerColliders and matrix and as
    // a shift count in ShouldCollide.
    return 0;
  }
  return layer;
}

void PhysicsWorld::Impl::ListInLayer(ColliderState& cs) {
  auto& list = layerColliders[cs.layer];
  cs.layerSlot = static_cast<int>(list.size());
  list.push_back(&cs);
}

void PhysicsWorld::Impl::UnlistFromLayer(ColliderState& cs) {
  if (cs.layerSlot < 0) return;
  auto& list = layerColliders[cs.layer];
  const auto slot = static_cast<size_t>(cs.layerSlot);
  // The last entry fills the gap: with three entries and slot 0 removed, entry 2 moves to slot 0
  // and the list shrinks to two. If cs is itself the last, it is assigned to itself, which is why
  // its slot is set to -1 only at the end.
  list[slot] = list.back();
  list[slot]->layerSlot = static_cast<int>(slot);
  list.pop_back();
  cs.layerSlot = -1;
}

void PhysicsWorld::Impl::SetLayer(ColliderState& cs, int layer, bool refilter) {
  // Must come before cs.layer changes, because the list to remove from is looked up by the old
  // layer.
  UnlistFromLayer(cs);
  cs.layer = layer;
  ListInLayer(cs);
  if (refilter)
    for (int f = 0; f < cs.fixtureCount; ++f) cs.fixtures[f]->Refilter();
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  ColliderState* a = StateOf(fa);
  ColliderState* b = StateOf(fb);
  // A fixture without a collider state is outside the matrix and collides with everything.
  if (!a || !b) return true;
  // One row is enough because IgnoreLayerCollision writes both. With matrix[a] ending in binary
  // 101, layers 0 and 2 collide with a and layer 1 does not.
  return ((matrix[a->layer] >> b->layer) & 1u) != 0;
}

void PhysicsWorld::Impl::RefilterAll() {
  for (auto& c : colliders)
    for (int i = 0; i < c->fixtureCount; ++i) c->fixtures[i]->Refilter();
}

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " + std::to_string(b) + ")");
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
  // Contacts that already exist were filtered by the old matrix; refiltering makes Box2D ask
  // ShouldCollide again.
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

int PhysicsWorld::NativeFixtureLayer(const b2Fixture* fixture) const {
  const ColliderState* cs = StateOf(const_cast<b2Fixture*>(fixture));  // Box2D has no const GetUserData
  return cs ? cs->layer : -1;
}

}  // namespace engine
