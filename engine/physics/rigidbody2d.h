#pragma once
// A 2D rigid body: the physics moves the object's transform (dynamic), or code
// does (kinematic). Colliders on the object and its descendants (up to the next
// Rigidbody2D below) are its shapes.
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {

namespace physics_detail {
struct BodyState;
}

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  // Body type. Kinematic bodies ignore gravity and forces and are moved by
  // code (transform, velocity, MovePosition); dynamic bodies push against them.
  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // Force mode: acts during the next physics step only (velocity change
  // force × step ÷ mass). Impulse mode: immediate velocity change impulse ÷ mass.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // Mass: 1 unless set; with useAutoMass it follows the shapes' areas and
  // densities (triggers do not count). Rotational inertia always follows the
  // shapes, scaled to the mass.
  float mass() const;
  void SetMass(float mass);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool value);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float drag() const { return drag_; }
  void SetDrag(float linearDamping);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDamping);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);

  // A body that is not simulated takes no part in contacts, triggers or queries
  // (its shapes report exits as if disabled).
  bool simulated() const { return simulated_; }
  void SetSimulated(bool value);

  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void WakeUp();
  void Sleep();

  // The body's pose in the simulation (the transform's, before the body exists).
  Vec2 position() const;
  float rotation() const;  // degrees
  // Moves the body to the target during the next physics step (it travels
  // there with the velocity that takes, so it pushes what it meets).
  void MovePosition(Vec2 target);
  void MoveRotation(float degrees);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  physics_detail::BodyState* state_ = nullptr;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  Vec2 pendingVelocity_{};
  float pendingAngularVelocity_ = 0;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool simulated_ = true;
};

}  // namespace engine
