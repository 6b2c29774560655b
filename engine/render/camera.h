#pragma once
// The orthographic camera, a follow behaviour that moves it after the
// per-frame updates, and a source of brief camera-shake impulses.
#include <vector>

#include "engine/render/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  float orthographicSize = 5;  // half the visible height, world units
  Color backgroundColor{0.55f, 0.78f, 0.93f, 1};

  // The enabled camera on an active object tagged "MainCamera", else the
  // first enabled camera; nullptr when there is none.
  static Camera* main();

  // World ↔ screen for the current screen size (Screen), shake left out.
  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  // The view for a screen of the given size; `withShake` adds the shake.
  Affine2 WorldToScreenMatrix(int width, int height, bool withShake = true) const;
  float PixelsPerUnit(int screenHeight) const;
  Bounds2 ViewBounds(int width, int height) const;

  // Shake: each impulse moves the view along its velocity, oscillating and
  // fading out over its duration. The camera's transform is not moved.
  void AddImpulse(Vec3 velocity, float duration, float frequency);
  Vec2 shakeOffset() const;
  int activeImpulses() const;
  // Forgets every running impulse (a level that starts over starts still).
  void ClearImpulses() { impulses_.clear(); }

  // A world box the shaken view stays inside (the view itself is placed by
  // whoever moves the camera): the shake is cut where it would show more
  // than the box. A box smaller than the view leaves the view unshaken.
  void SetViewLimits(Vec2 min, Vec2 max);
  void ClearViewLimits() { hasLimits_ = false; }
  bool hasViewLimits() const { return hasLimits_; }

 private:
  struct Impulse {
    Vec3 velocity;
    double start;
    float duration;
    float frequency;
  };
  mutable std::vector<Impulse> impulses_;
  bool hasLimits_ = false;
  Vec2 limitMin_{}, limitMax_{};
};

// Moves its own object (usually the camera's) toward the target in LateUpdate
// with a critically damped approach: `damping` is the smoothing time per axis
// in seconds (0 snaps). The object's z is kept.
class FollowCamera : public Behaviour {
 public:
  Handle<GameObject> target;
  Vec2 offset{0, 0};
  Vec2 damping{0.25f, 0.25f};

  void SetTarget(GameObject* newTarget) { target = newTarget; }
  GameObject* Target() const { return target.get(); }
  // Jumps to the target at once and forgets the carried speed.
  void SnapToTarget();
  Vec2 velocity() const { return velocity_; }

 protected:
  void LateUpdate() override;

 private:
  Vec2 velocity_{};
};

// Emits shake impulses on the main camera.
class CameraShakeSource : public Component {
 public:
  float amplitudeGain = 0.25f;  // view displacement per unit of impulse velocity
  float frequency = 18;         // oscillations per second
  float duration = 0.3f;        // seconds

  void GenerateImpulse(Vec3 velocity);
  void GenerateImpulse() { GenerateImpulse({0, -1, 0}); }
  int impulseCount() const { return impulseCount_; }
  Vec3 lastImpulse() const { return last_; }

 private:
  int impulseCount_ = 0;
  Vec3 last_{};
};

// Critically damped approach of `current` toward `target` (the classic game
// smooth-damp): `velocity` is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);

}  // namespace engine
