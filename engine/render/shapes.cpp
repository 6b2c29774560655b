/*
 * Rasterizes antialiased 2D shapes into images from signed distance functions, which are negative
 * inside a shape and positive outside. The shape builders wrap a distance function in a lambda and
 * pass it to FromExactDistance, which samples blocks first and shades single pixels only where an
 * edge or outline may lie. FromDistance shades from a distance taken at each pixel instead.
 * Blending is done in premultiplied colour and converted to straight alpha on output. Gradient and
 * SoftCircle write pixels directly, and each path calls MarkChanged after its last pixel write.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::shapes {

namespace {
struct Premul {
  float r, g, b, a;
};
Premul Pm(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
Premul Mix(Premul x, Premul y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Rgba8 ToStraight(Premul p) {
  // Near-zero alpha has no recoverable colour, and dividing by it would blow up.
  if (p.a <= 1e-5f) return {};
  return Rgba8::From({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
}
}  // namespace

float CircleDistance(Vec2 p, Vec2 c, float r) { return (p - c).magnitude() - r; }

float RoundedBoxDistance(Vec2 p, Vec2 c, Vec2 b, float r) {
  // The radius cannot exceed the smaller half extent: a 40x10 box with radius 8 is drawn with 5.
  r = std::min({r, b.x, b.y});
  Vec2 q{std::fabs(p.x - c.x) - b.x + r, std::fabs(p.y - c.y) - b.y + r};
  Vec2 qm{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  // The first term measures points beyond the inner box; the second is negative only when both q
  // components are, which gives depth inside.
  return qm.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Keeps the smallest squared distance to any edge and flips the sign at each edge crossing, so
// winding direction does not matter. Fewer than three points count as far outside.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
  const size_t n = v.size();
  if (n < 3) return 1e9f;
  float d = Vec2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    // Clamping keeps the nearest point on the segment, and the tiny floor avoids dividing by zero
    // when two vertices coincide.
    float t = std::clamp(Vec2::Dot(w, e) / std::max(Vec2::Dot(e, e), 1e-12f), 0.0f, 1.0f);
    Vec2 b = w - e * t;
    d = std::min(d, Vec2::Dot(b, b));
    // The height test is half-open, so a vertex level with p is not counted twice and horizontal
    // edges never flip the sign.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

namespace {
// One pixel of a distance image: coverage from the distance, the outline band
// inside the edge, premultiplied, then straight.
struct PixelShader {
  const ShapeStyle& st;
  float soft;
  Premul outline;
  Rgba8 operator()(float d, const Premul& fill) const {
    // With soft = 1, d = 0.5 gives 0, d = 0 gives 0.5 and d = -0.5 gives 1.
    float coverage = mathf::Clamp01(0.5f - d / soft);
    if (coverage <= 0) return {};
    Premul c = fill;
    if (st.outlineWidth > 0) {
      // 0 on the outline band, 1 inside it.
      float inner = mathf::Clamp01((-d - st.outlineWidth) / soft + 0.5f);
      // For outline width 2 and soft 1, d = -1 is pure outline, d = -2 an even mix and d = -2.5
      // pure fill.
      c = Mix(outline, fill, inner);
    }
    c.r *= coverage;
    c.g *= coverage;
    c.b *= coverage;
    c.a *= coverage;
    return ToStraight(c);
  }
};

Premul RowFill(const ShapeStyle& st, int y, int height) {
  // Dividing by height - 1 makes the last row reach exactly fillBottom; a single row uses the top
  // colour.
  float gy = height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f;
  return Pm(st.verticalGradient ? Color::Lerp(st.fill, st.fillBottom, gy) : st.fill);
}
}  // namespace

Image FromDistance(int width, int height, const std::function<float(Vec2)>& distance, const ShapeStyle& st) {
  Image img(width, height);
  // The floor on softness keeps the shader's divisions finite.
  const PixelShader shade{st, std::max(st.softness, 0.01f), Pm(st.outline)};
  for (int y = 0; y < height; ++y) {
    const Premul fill = RowFill(st, y, height);
    for (int x = 0; x < width; ++x) {
      const float d = distance({x + 0.5f, y + 0.5f});
      if (0.5f - d / shade.soft <= 0) continue;
      img.data()[static_cast<size_t>(y) * width + x] = shade(d, fill);
    }
  }
  img.MarkChanged();
  return img;
}

// Requires a distance that changes by no more than the distance moved, because one sample at a
// block's centre decides for the whole block. Use FromDistance for functions that break this.
Image FromExactDistance(int width, int height, const std::function<float(Vec2)>& distance, const ShapeStyle& st) {
  Image img(width, height);
  const PixelShader shade{st, std::max(st.softness, 0.01f), Pm(st.outline)};
  constexpr int kBlock = 8;
  // From a block's centre to its farthest pixel centre, plus a margin for rounding.
  const float reach = (kBlock - 1) * 0.5f * std::sqrt(2.0f) + 0.05f;
  const float outside = 0.5f * shade.soft;  // at or beyond: no coverage
  // Solid fill starts only past the outline and its soft edge: width 2 and soft 1 give 2.5.
  const float inside = st.outlineWidth > 0 ? st.outlineWidth + 0.5f * shade.soft : 0.5f * shade.soft;
  std::vector<Rgba8> solid(static_cast<size_t>(std::max(height, 0)));
  // A hugely negative distance yields full coverage and no outline, so this is the exact colour of
  // a deep interior pixel in that row.
  for (int y = 0; y < height; ++y) solid[static_cast<size_t>(y)] = shade(-1e9f, RowFill(st, y, height));
  for (int by = 0; by < height; by += kBlock) {
    const int y1 = std::min(by + kBlock, height);
    for (int bx = 0; bx < width; bx += kBlock) {
      const int x1 = std::min(bx + kBlock, width);
      // Blocks cut off by the right or bottom border still use the full block's centre; their
      // pixels are a subset, so reach still holds.
      const float dc = distance({bx + kBlock * 0.5f, by + kBlock * 0.5f});
      if (dc - reach >= outside) continue;  // the whole block is clear
      if (-dc - reach >= inside) {          // the whole block is solid fill
        for (int y = by; y < y1; ++y)
          for (int x = bx; x < x1; ++x) img.data()[static_cast<size_t>(y) * width + x] = solid[static_cast<size_t>(y)];
        continue;
      }
      for (int y = by; y < y1; ++y) {
        const Premul fill = RowFill(st, y, height);
        for (int x = bx; x < x1; ++x) {
          const float d = distance({x + 0.5f, y + 0.5f});
          if (0.5f - d / shade.soft <= 0) continue;
          img.data()[static_cast<size_t>(y) * width + x] = shade(d, fill);
        }
      }
    }
  }
  img.MarkChanged();
  return img;
}

Image Circle(int diameter, const ShapeStyle& st) {
  float r = diameter * 0.5f - st.padding;
  Vec2 c{diameter * 0.5f, diameter * 0.5f};
  return FromExactDistance(
      diameter, diameter, [=](Vec2 p) { return CircleDistance(p, c, r); }, st);
}

Image Ring(int diameter, float thickness, const ShapeStyle& st) {
  // r is the middle of the band: diameter 100, padding 2 and thickness 10 give 43, so the ring
  // spans 38 to 48.
  float r = diameter * 0.5f - st.padding - thickness * 0.5f;
  Vec2 c{diameter * 0.5f, diameter * 0.5f};
  float h = thickness * 0.5f;
  return FromExactDistance(
      diameter, diameter, [=](Vec2 p) { return std::fabs(CircleDistance(p, c, r)) - h; }, st);
}

Image RoundedRect(int width, int height, float radius, const ShapeStyle& st) {
  Vec2 c{width * 0.5f, height * 0.5f};
  Vec2 b{width * 0.5f - st.padding, height * 0.5f - st.padding};
  return FromExactDistance(
      width, height, [=](Vec2 p) { return RoundedBoxDistance(p, c, b, radius); }, st);
}

Image Capsule(int width, int height, const ShapeStyle& st) {
  float r = std::min(width, height) * 0.5f - st.padding;
  return RoundedRect(width, height, r, st);
}

namespace {
// Shrinks a polygon towards its centroid so that rounding by `radius` keeps
// the outer size (close enough for convex-ish shapes).
std::vector<Vec2> Inset(const std::vector<Vec2>& pts, float radius) {
  if (radius <= 0 || pts.empty()) return pts;
  Vec2 c{};
  for (Vec2 p : pts) c += p;
  c = c / static_cast<float>(pts.size());
  float maxR = 0;
  for (Vec2 p : pts) maxR = std::max(maxR, (p - c).magnitude());
  // With the farthest vertex at 50 and radius 10, k is 0.8: the vertex moves to 40 and rounding
  // brings it back to 50. A radius of maxR or more collapses all points onto the centroid, leaving
  // a disc.
  float k = maxR > radius ? (maxR - radius) / maxR : 0.0f;
  std::vector<Vec2> out;
  out.reserve(pts.size());
  for (Vec2 p : pts) out.push_back(c + (p - c) * k);
  return out;
}
}  // namespace

Image Polygon(int width, int height, const std::vector<Vec2>& points, float cornerRadius, const ShapeStyle& st) {
  auto pts = Inset(points, cornerRadius);
  // Subtracting the radius grows the inset polygon outwards, which rounds its convex corners.
  return FromExactDistance(
      width, height, [=](Vec2 p) { return PolygonDistance(p, pts) - cornerRadius; }, st);
}

Image Triangle(int width, int height, float cornerRadius, const ShapeStyle& st) {
  float pad = st.padding;
  std::vector<Vec2> pts{{width * 0.5f, pad}, {width - pad, height - pad}, {pad, height - pad}};
  return Polygon(width, height, pts, cornerRadius, st);
}

Image Star(int size, int points, float innerRatio, float cornerRadius, const ShapeStyle& st) {
  points = std::max(points, 3);
  float outer = size * 0.5f - st.padding;
  float inner = outer * innerRatio;
  Vec2 c{size * 0.5f, size * 0.5f};
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top, since y grows downwards, and alternates outer and inner vertices; five
    // points step by 36 degrees.
    float a = -kPi / 2 + i * kPi / points;
    float r = (i % 2 == 0) ? outer : inner;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return Polygon(size, size, pts, cornerRadius, st);
}

Image Gradient(int width, int height, Color top, Color bottom) {
  Image img(width, height);
  for (int y = 0; y < height; ++y) {
    float t = height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f;
    Rgba8 c = Rgba8::From(Color::Lerp(top, bottom, t));
    for (int x = 0; x < width; ++x) img.data()[static_cast<size_t>(y) * width + x] = c;
  }
  img.MarkChanged();
  return img;
}

Image SoftCircle(int diameter, Color color) {
  Image img(diameter, diameter);
  float r = diameter * 0.5f;
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x) {
      // Dividing by r - 1 ends the glow one pixel before the border: for diameter 64 it reaches
      // zero at 31.
      float d = Vec2(x + 0.5f - r, y + 0.5f - r).magnitude() / (r - 1);
      if (d >= 1) continue;
      // Squaring 1 - d * d makes the fade flatten out at the rim; d = 0.5 gives about 0.56.
      float a = (1 - d * d);
      a = a * a;
      img.data()[static_cast<size_t>(y) * diameter + x] = Rgba8::From({color.r, color.g, color.b, color.a * a});
    }
  img.MarkChanged();
  return img;
}

}  // namespace engine::shapes
