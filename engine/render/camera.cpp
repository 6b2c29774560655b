/*
 * Finds the main camera, maps world positions to screen pixels and back, and moves the view by
 * following a target or shaking. Cameras enter a global list when constructed and leave it when
 * destroyed; Camera::main searches that list first. CameraShakeSource sends impulses to the main
 * camera, whose shakeOffset adds them up and drops the finished ones. WorldToScreenMatrix then
 * applies the sum to the view, while FollowCamera moves the transform itself.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// Every camera component alive, so that the usual case (one camera in the
// running scenes) is answered without walking the scenes' objects. Never
// destroyed, so that a camera outliving the statics at exit still finds it.
std::vector<Camera*>& LiveCameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}
}  // namespace

Camera::Camera() { LiveCameras().push_back(this); }

Camera::~Camera() { std::erase(LiveCameras(), this); }

Camera* Camera::main() {
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return nullptr;
  const Scene* active = &rt->activeScene();
  const Scene* persistent = &rt->persistentScene();
  Camera* only = nullptr;
  int candidates = 0;
  for (Camera* c : LiveCameras()) {
    // A camera is listed from its constructor on, so its owner must be checked before gameObject()
    // is used.
    if (!c->hasOwner() || c->destroyRequested() || !c->enabled()) continue;
    const GameObject& go = c->gameObject();
    if (go.scene() != active && go.scene() != persistent) continue;
    if (!go.activeInHierarchy()) continue;
    only = c;
    // Two candidates already mean that the tag has to decide, so counting further is pointless.
    if (++candidates > 1) break;
  }
  if (candidates <= 1) return only;
  // Several: the first tagged "MainCamera" in search order, else the first.
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  detail::FirstObjectForSearch([&](GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const auto& comp : go.components()) {
      if (comp->destroyRequested()) continue;
      auto* c = dynamic_cast<Camera*>(comp.get());
      if (!c || !c->enabled()) continue;
      if (go.CompareTag("MainCamera")) {
        tagged = c;
        return true;
      }
      if (!first) first = c;
    }
    return false;
  });
  return tagged ? tagged : first;
}

float Camera::PixelsPerUnit(int screenHeight) const {
  // Zero and negative sizes count as 0.0001, which keeps the division finite. At size 5 a 720
  // pixel high screen gets 72 pixels per unit.
  float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
  return screenHeight / (2.0f * size);
}

Affine2 Camera::WorldToScreenMatrix(int w, int h, bool withShake) const {
  Vec3 p = transform().position();
  Vec2 c{p.x, p.y};
  float ppu = PixelsPerUnit(h);
  if (withShake) {
    Vec2 shaken = c + shakeOffset();
    if (hasLimits_) {
      // The shake may move the view only as far as the box allows on each
      // side; a view already past the box edge (placed there) is not shaken
      // further out.
      const float halfW = 0.5f * static_cast<float>(w) / ppu, halfH = 0.5f * static_cast<float>(h) / ppu;
      // The allowed range is widened to include base, the unshaken centre. With box 0 to 20, half
      // 8 and base 10, the range is 8 to 12, so a shaken 13 becomes 12. With box 0 to 10 and base
      // 5 it shrinks to 5 alone.
      auto axis = [](float base, float v, float lo, float hi, float half) {
        const float low = std::min(base, lo + half), high = std::max(base, hi - half);
        return low > high ? base : std::clamp(v, low, high);
      };
      shaken = {axis(c.x, shaken.x, limitMin_.x, limitMax_.x, halfW),
                axis(c.y, shaken.y, limitMin_.y, limitMax_.y, halfH)};
    }
    c = shaken;
  }
  Affine2 m;
  // World y points up and screen y down, hence the negative d. For 1280 x 720, size 5 and a camera
  // at (2, 1), tx is 496 and ty 432, which puts (2, 1) at the centre, (640, 360).
  m.a = ppu;
  m.d = -ppu;
  m.tx = w * 0.5f - c.x * ppu;
  m.ty = h * 0.5f + c.y * ppu;
  m.tz = 0;
  return m;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 s = WorldToScreenMatrix(Screen::width(), Screen::height(), false).Apply({world.x, world.y, 0});
  return {s.x, s.y};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Vec3 w = WorldToScreenMatrix(Screen::width(), Screen::height(), false).Inverse().Apply({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}

Bounds2 Camera::ViewBounds(int w, int h) const {
  // Shake is included, so the bounds match the view that is drawn, not the resting one.
  Affine2 inv = WorldToScreenMatrix(w, h, true).Inverse();
  return Bounds2::Of(inv, {0, 0}, {static_cast<float>(w), static_cast<float>(h)});
}

void Camera::SetViewLimits(Vec2 min, Vec2 max) {
  hasLimits_ = true;
  limitMin_ = min;
  limitMax_ = max;
}

void Camera::AddImpulse(Vec3 velocity, float duration, float frequency) {
  // shakeOffset divides by the duration, so zero must not get in.
  if (duration <= 0) return;
  impulses_.push_back({velocity, Time::timeAsDouble(), duration, frequency});
}

Vec2 Camera::shakeOffset() const {
  const double now = Time::timeAsDouble();
  Vec2 sum{};
  // Finished impulses are removed here, in a const method, which is why impulses_ is mutable.
  impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                 [now](const Impulse& i) { return now - i.start >= i.duration; }),
                  impulses_.end());
  for (const Impulse& i : impulses_) {
    float t = static_cast<float>(now - i.start);
    float fade = 1.0f - t / i.duration;
    // The sine starts at 0, so an impulse does not jump in. Squaring the fade leaves a quarter of
    // the swing at half time.
    float k = std::sin(2 * kPi * i.frequency * t) * fade * fade;
    sum += Vec2{i.velocity.x, i.velocity.y} * k;
  }
  return sum;
}

int Camera::activeImpulses() const {
  // Called for its clean-up, so that finished impulses are not counted.
  shakeOffset();
  return static_cast<int>(impulses_.size());
}

// ---------------------------------------------------------------------------

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  // The goal is moved along with the limited change; the real one stays in original for the
  // overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // No overshoot.
  if ((original - current > 0.0f) == (output > original)) {
    output = original;
    velocity = dt > 0 ? (output - original) / dt : 0;
  }
  return output;
}

void FollowCamera::SnapToTarget() {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 tp = t->transform().position();
  Vec3 p = transform().position();
  transform().SetPosition({tp.x + offset.x, tp.y + offset.y, p.z});
  // Speed left over from before the jump would carry the next LateUpdate past the target.
  velocity_ = {};
}

void FollowCamera::LateUpdate() {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 tp = t->transform().position();
  Vec3 p = transform().position();
  float dt = Time::deltaTime();
  Vec2 goal{tp.x + offset.x, tp.y + offset.y};
  float x = damping.x <= 0 ? goal.x : SmoothDamp(p.x, goal.x, velocity_.x, damping.x, dt);
  float y = damping.y <= 0 ? goal.y : SmoothDamp(p.y, goal.y, velocity_.y, damping.y, dt);
  // An undamped axis carries no speed, so damping switched on later starts from rest.
  if (damping.x <= 0) velocity_.x = 0;
  if (damping.y <= 0) velocity_.y = 0;
  transform().SetPosition({x, y, p.z});
}

void CameraShakeSource::GenerateImpulse(Vec3 velocity) {
  // Counted and remembered even when there is no main camera to shake.
  ++impulseCount_;
  last_ = velocity;
  if (Camera* cam = Camera::main()) cam->AddImpulse(velocity * amplitudeGain, duration, frequency);
}

}  // namespace engine
