/*
 * Moves a value toward a target like a critically damped spring; the Vec3 overload does the
 * arithmetic and the others pad with zeros. Each call reads and rewrites currentVelocity, so the
 * caller must keep one per damped value.
 */
#include "engine/core/smooth_damp.h"

#include <algorithm>

namespace engine {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const Vec3 change = current - target;
  const Vec3 to = current - change;
  const Vec3 temp = (currentVelocity + change * omega) * deltaTime;
  // Has to follow `temp`, which needs the velocity from before this step.
  currentVelocity = (currentVelocity - temp * omega) * e;
  Vec3 out = to + (change + temp) * e;

  const Vec3 toTarget = target - current;
  const Vec3 past = out - target;
  // From 9 toward 10, a result of 10.2 gives 1 * 0.2 > 0 and is set to 10. Padded zeros add
  // nothing to the sum.
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
    out = target;
    currentVelocity = Vec3{};  // (out - target) / dt
  }
  return out;
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float deltaTime) {
  Vec3 v{currentVelocity.x, currentVelocity.y, 0};
  const Vec3 out = SmoothDamp(Vec3{current.x, current.y, 0}, Vec3{target.x, target.y, 0}, v, smoothTime, deltaTime);
  currentVelocity = v.xy();
  return out.xy();
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
  Vec3 v{currentVelocity, 0, 0};
  const Vec3 out = SmoothDamp(Vec3{current, 0, 0}, Vec3{target, 0, 0}, v, smoothTime, deltaTime);
  currentVelocity = v.x;
  return out.x;
}

}  // namespace engine
