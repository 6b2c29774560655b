#pragma once
// Value types of the 2D physics: layer masks, query hits, contact reports.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// Layers are 0..31; a mask has bit n set for layer n.
using LayerMask = std::uint32_t;
constexpr int kLayerCount = 32;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) { return (layer >= 0 && layer < kLayerCount) ? (1u << layer) : 0u; }

enum class ForceMode2D {
  Force,    // acts during the next physics step: velocity change = force × step ÷ mass
  Impulse,  // immediate velocity change = impulse ÷ mass
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

// Axis-aligned box in world space.
struct Bounds2D {
  Vec2 center;
  Vec2 size;
  Vec2 extents() const { return size * 0.5f; }
  Vec2 min() const { return center - extents(); }
  Vec2 max() const { return center + extents(); }
  bool Contains(Vec2 p) const {
    Vec2 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

// Result of a cast. Empty (false) when nothing was hit.
struct RaycastHit2D {
  Handle<Collider2D> collider;
  Handle<Rigidbody2D> rigidbody;  // the body the collider is attached to (empty for static shapes)
  Vec2 point;                     // contact point on the hit shape's surface
  Vec2 normal;                    // surface normal of the hit shape, pointing toward the cast shape
  Vec2 centroid;                  // the cast shape's origin at the moment of contact (the ray's point for rays)
  float distance = 0;             // how far the cast shape travelled (0 when it overlapped at the start)
  float fraction = 0;             // distance ÷ the cast's length (0 for an unlimited cast)

  explicit operator bool() const { return collider.alive(); }
  Transform* transform() const;
};

struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;           // from the other party toward the receiver
  float separation = 0;  // negative while the shapes overlap
};

// What a contact report tells the receiver. "Other" fields are the other
// party; "own" fields the receiver's side.
struct Collision2D {
  static constexpr int kMaxContacts = 8;

  Handle<Collider2D> collider;         // the other party's collider
  Handle<Collider2D> otherCollider;    // the receiver's own collider
  Handle<Rigidbody2D> rigidbody;       // the other party's body (empty when it has none)
  Handle<Rigidbody2D> otherRigidbody;  // the receiver's body (empty when it has none)
  Handle<GameObject> gameObject;       // the other party: its body's object, else its collider's
  // The other party's velocity relative to the receiver at the contact point.
  // On enter it is taken before the collision is resolved (a ball falling at
  // 5 m/s onto static ground reports (0, -5) to the ground, (0, 5) to the ball).
  Vec2 relativeVelocity;
  Vec2 normal;                            // of the first contact point, from the other party toward the receiver
  ContactPoint2D contacts[kMaxContacts];  // the first contactCount are set (none on exit)
  int contactCount = 0;

  Transform* transform() const;
  const std::string& tag() const;  // the other party's tag ("" once it is gone)
  bool CompareTag(std::string_view t) const { return tag() == t; }
};

}  // namespace engine
