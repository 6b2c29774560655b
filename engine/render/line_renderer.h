#pragma once
// A polyline drawn as one smooth strip of a given width with round caps. The
// strip's parts never overlap at joins, so a translucent line blends once.
#include <vector>

#include "engine/render/drawable.h"
#include "engine/scene/component.h"

namespace engine {

class LineRenderer : public Component, public Drawable {
 public:
  // The number of points. Setting points never changes it; only this does.
  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int count);
  // Out-of-range indices are ignored with one error line per renderer.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  // Copies min(count, positionCount()) points; returns how many were set.
  int SetPositions(const Vec3* points, int count);
  int SetPositions(const std::vector<Vec3>& points) {
    return SetPositions(points.data(), static_cast<int>(points.size()));
  }
  const std::vector<Vec3>& positions() const { return points_; }
  // The positionCount() points, to write in place.
  Vec3* mutablePositions() { return points_.data(); }

  // Points are in world space, or in the object's local space when false.
  bool useWorldSpace = true;
  // Width in world units = widthMultiplier × (startWidth → endWidth along the line).
  float widthMultiplier = 1;
  float startWidth = 1;
  float endWidth = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  void SetColor(Color c) { startColor = endColor = c; }
  // Segments of each round cap; -1 chooses from the width, 0 gives flat ends.
  int numCapVertices = -1;

  void DrawWorld(WorldDrawContext& ctx) override;

 private:
  std::vector<Vec3> points_;
  bool warnedIndex_ = false;
};

struct StrokePoint {
  Vec2 position;  // screen pixels
  float width;    // pixels
  Color color;
};
// A feathered strip through the points (screen space), with round caps when
// capSegments != 0 (-1: automatic). Coincident neighbours are merged; a
// stroke that is one point draws a round dot.
void StrokePolyline(DrawList& list, const std::vector<StrokePoint>& points, int capSegments = -1);

}  // namespace engine
