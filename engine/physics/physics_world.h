#pragma once
// The 2D physics world of a runtime (Box2D underneath).
namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Frame-loop entry points, in this order for each physics step.
  void SyncTransformsToBodies();
  void Step(float dt);
  void SyncBodiesToTransforms();
  void DispatchCallbacks();
};

}  // namespace engine
