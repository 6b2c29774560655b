#pragma once
// Shape recipes: anti-aliased images drawn from signed distance functions.
// Sizes are in pixels; every shape keeps a transparent margin of `padding`
// pixels so that the quad a sprite is drawn on never shows a hard edge.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct ShapeStyle {
  Color fill = Color::White();
  // When set, the fill runs from `fill` at the top to `fillBottom` at the bottom.
  bool verticalGradient = false;
  Color fillBottom = Color::White();
  Color outline = Color::Clear();
  float outlineWidth = 0;  // pixels, inside the shape's edge
  float padding = 2;       // transparent margin, pixels
  float softness = 1;      // anti-aliasing width, pixels

  static ShapeStyle Filled(Color c) {
    ShapeStyle s;
    s.fill = c;
    return s;
  }
  static ShapeStyle Outlined(Color fill, Color edge, float width) {
    ShapeStyle s;
    s.fill = fill;
    s.outline = edge;
    s.outlineWidth = width;
    return s;
  }
};

namespace shapes {

// Any shape from a distance function over pixel coordinates (x right, y down,
// pixel centres at +0.5): negative inside, positive outside, in pixels.
Image FromDistance(int width, int height, const std::function<float(Vec2)>& distance, const ShapeStyle& style);
// The same image, made faster for a distance that changes by at most one per
// pixel moved (true distances, and min, max and abs of them): the function is
// asked once per 8x8 block, and per pixel only near the edge.
Image FromExactDistance(int width, int height, const std::function<float(Vec2)>& distance, const ShapeStyle& style);

Image Circle(int diameter, const ShapeStyle& style = {});
Image Ring(int diameter, float thickness, const ShapeStyle& style = {});
Image RoundedRect(int width, int height, float radius, const ShapeStyle& style = {});
Image Capsule(int width, int height, const ShapeStyle& style = {});
// Pointing up.
Image Triangle(int width, int height, float cornerRadius = 0, const ShapeStyle& style = {});
Image Star(int size, int points = 5, float innerRatio = 0.5f, float cornerRadius = 0, const ShapeStyle& style = {});
// Points in pixels (y down), any winding.
Image Polygon(int width, int height, const std::vector<Vec2>& points, float cornerRadius = 0,
              const ShapeStyle& style = {});
// A filled rectangle whose colour runs from top to bottom (no margin).
Image Gradient(int width, int height, Color top, Color bottom);
// A round spot fading to transparent at its rim (particles, glows).
Image SoftCircle(int diameter, Color color = Color::White());

// Distance helpers (pixel space).
float CircleDistance(Vec2 p, Vec2 centre, float radius);
float RoundedBoxDistance(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
float PolygonDistance(Vec2 p, const std::vector<Vec2>& points);

}  // namespace shapes
}  // namespace engine
