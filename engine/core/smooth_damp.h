#pragma once
// Critically damped approach of a value toward a target, with a rate carried by
// the caller from call to call. Used for the figures' walking velocity and for
// the walking spike enemies.
//
//   omega = 2 / T, x = omega * dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3)
//   change = current - target, temp = (v + omega * change) * dt
//   v' = (v - omega * temp) * e, out = target + (change + temp) * e
//
// No speed limit is applied. Overshoot guard: when the result passes the
// target (dot(target - current, out - target) > 0 over all components) the
// result is the target and the carried rate becomes zero.
#include "engine/core/math.h"

namespace engine {

// smoothTime below 0.0001 is raised to 0.0001.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float deltaTime);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float deltaTime);
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);

}  // namespace engine
