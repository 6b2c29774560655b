#pragma once
// Position, rotation about z (degrees) and scale of a scene object, in a
// parent/child hierarchy. World values are computed from the parent chain.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

// 2D affine map (with z carried through unchanged apart from translation).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // [a c; b d] columns: x axis (a,b), y axis (c,d)
  float tx = 0, ty = 0, tz = 0;
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
  float Determinant() const { return a * d - b * c; }
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local values (relative to the parent).
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (feeds_ && !SameBits(p, localPosition_)) ++bodyClock_;
    localPosition_ = p;
    Touch();
  }
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) {
    if (feeds_ && !SameBits(degrees, localRotation_)) ++bodyClock_;
    localRotation_ = degrees;
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (feeds_ && !SameBits(s, localScale_)) ++bodyClock_;
    localScale_ = s;
    Touch();
  }

  // Changes: every set of a local value or of the parent stamps the transform
  // with the next tick of one clock all transforms share, so a reader that
  // noted the clock can tell whether a transform (or one of its parents)
  // changed since (the physics sync looks at bodies that moved only).
  std::uint64_t version() const { return version_; }
  static std::uint64_t clock() { return clock_; }
  // Takes the stamp back after a change was undone to the exact values it had
  // at that stamp (the drawn pose blend puts the simulated poses back).
  void RestoreVersion(std::uint64_t version) { version_ = version; }

  // A second, coarser clock for the physics sync: it ticks at every change of a
  // value (bit for bit) or of the parent of a transform that feeds a body or a
  // collider, that is one that has one or had one below it at any time (the mark
  // is never taken back: a transform marked once keeps ticking). A sync that
  // finds this clock where it left it has no pose or shape to look at again.
  static std::uint64_t bodyClock() { return bodyClock_; }
  // Marks the transform as holding a body or a collider, and its parents as
  // having one below.
  void MarkFeedsBody();
  bool feedsBody() const { return feeds_; }
  bool feedsBelow() const { return feedsBelow_; }
  // Takes the clock back to `to`, read just before changes the caller knows no
  // sync needs to see (the physics' own write-back of a body nothing else reads).
  static void TakeBackBodyClock(std::uint64_t to) { bodyClock_ = to; }

  // World values.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // degrees about z
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  Affine2 LocalMatrix() const;
  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }
  Vec2 TransformDirection(Vec2 localDir) const;  // rotation only
  Vec2 right() const { return TransformDirection({1, 0}); }
  Vec2 up() const { return TransformDirection({0, 1}); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the object keeps its world position,
  // rotation and (as far as possible) scale.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name; "a/b" walks down the path.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  Transform* root();

 private:
  friend class GameObject;
  friend class Scene;
  void Touch() { version_ = ++clock_; }
  inline static std::uint64_t clock_ = 0;
  inline static std::uint64_t bodyClock_ = 0;
  template <class T>
  static bool SameBits(const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
  }

  GameObject* owner_;
  std::uint64_t version_ = 0;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  bool feeds_ = false;       // holds a body or a collider, or has (or had) one below
  bool feedsBelow_ = false;  // has (or had) one below
};

}  // namespace engine
