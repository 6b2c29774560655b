#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody2D on its object
// or its ancestors (placed relative to that body through the transform
// hierarchy, sized by the lossy scale); without one it is static ground that
// still follows its transform when code moves it.
//
// Changing a shape value, the trigger flag, the material or the enabled flag
// rebuilds the shape at once. A rebuilt shape keeps its running contacts: a
// pair that still touches after the next step reports neither exit nor enter.
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

namespace physics_detail {
struct ColliderState;
}

// A collider's shape in its own local space (offset applied), before the
// transform: a circle, a convex polygon, or a polyline.
struct ColliderGeometry {
  enum class Kind { Circle, Polygon, Chain };
  Kind kind = Kind::Circle;
  Vec2 center;
  float radius = 0;
  std::vector<Vec2> points;
  bool loop = false;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 value);

  PhysicsMaterial2D material() const { return material_; }
  void SetMaterial(PhysicsMaterial2D value);
  float friction() const { return material_.friction; }
  void SetFriction(float value);
  float bounciness() const { return material_.bounciness; }
  void SetBounciness(float value);
  float density() const { return density_; }  // used for automatic mass
  void SetDensity(float value);

  // The body this collider is attached to; nullptr for static shapes and
  // while the collider is disabled.
  Rigidbody2D* attachedRigidbody() const;
  // World-space box around the shape as the transform places it now.
  Bounds2D bounds() const;
  // True while the shape takes part in the simulation (enabled on an active object).
  bool inSimulation() const { return state_ != nullptr; }

  virtual ColliderGeometry LocalGeometry() const = 0;

 protected:
  Collider2D() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  physics_detail::ColliderState* state_ = nullptr;
  bool isTrigger_ = false;
  Vec2 offset_{};
  PhysicsMaterial2D material_{};
  float density_ = 1.0f;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float value);
  ColliderGeometry LocalGeometry() const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 value);
  ColliderGeometry LocalGeometry() const override;

 private:
  Vec2 size_{1, 1};
};

// A polyline (or closed outline) of ground. Both sides collide, and bodies
// slide across its inner corners without catching. Points closer than 6 mm to
// the previous one are dropped; fewer than two (three for a loop) leave the
// collider without a shape, with a warning.
class ChainCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  bool loop() const { return loop_; }
  void SetLoop(bool value);
  ColliderGeometry LocalGeometry() const override;

 private:
  std::vector<Vec2> points_;
  bool loop_ = false;
};

// An open polyline of ground: a chain that is never closed.
class EdgeCollider2D : public Collider2D {
 public:
  EdgeCollider2D() : points_{{-0.5f, 0.0f}, {0.5f, 0.0f}} {}
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  ColliderGeometry LocalGeometry() const override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace engine
