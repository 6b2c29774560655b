/*
 * Finds the segment around t and blends its end values and slopes; the search needs keys in time
 * order.
 */
#include "game/core/curve.h"

#include <algorithm>

namespace game {

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  // Negated so that a NaN t also takes the first value.
  if (keys.size() == 1 || !(t > keys.front().time)) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;

  // The segment [k0, k1] holding t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
  const CurveKey& k1 = *it;
  const CurveKey& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  if (!(dt > 0.0f)) return k1.value;

  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time, hence dt. Linear(2, 6) at 0.5 gives 1 + 0.5 + 3 - 0.5 = 4.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

Curve Curve::Linear(float from, float to) {
  const float slope = to - from;
  return Curve{{CurveKey{0, from, slope, slope}, CurveKey{1, to, slope, slope}}};
}

// Stable, so of keys sharing a time the last listed one applies just after it.
void Curve::SortKeys() {
  std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

}  // namespace game
