#include "engine/physics/physics_world.h"

namespace engine {
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::SyncTransformsToBodies() {}
void PhysicsWorld::Step(float) {}
void PhysicsWorld::SyncBodiesToTransforms() {}
void PhysicsWorld::DispatchCallbacks() {}
}  // namespace engine
