#pragma once
// An authored float-to-float curve: keys with a time, a value and the slopes on either side,
// evaluated as a cubic Hermite spline between neighbouring keys. Figure curves are read on
// 0..1 (content/core/core_assets_README.md shows how a designer writes one).
//
// Before the first key the curve holds the first value, after the last the last value.
// A curve without keys evaluates to 0; a single key is a constant.
#include <vector>

#include "engine/serialize/record_json.h"

namespace game {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (from the left)
  float outTangent = 0;  // slope leaving the key (to the right)
  bool operator==(const CurveKey&) const = default;
};

struct Curve {
  std::vector<CurveKey> keys;  // in increasing time

  float Evaluate(float t) const;
  bool empty() const { return keys.empty(); }

  // Straight line from (0, from) to (1, to).
  static Curve Linear(float from, float to);
  // Keys sorted by time (a curve read from a file may list them in any order).
  void SortKeys();
};

QUOLT_RECORD(CurveKey, time, value, inTangent, outTangent)
QUOLT_RECORD(Curve, keys)

}  // namespace game
