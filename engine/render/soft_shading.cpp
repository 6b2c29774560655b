#include "engine/render/soft_shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine {

namespace {

bool Same(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

int Channel(Rgba8 c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

std::uint8_t ToByte(float x) { return static_cast<std::uint8_t>(std::clamp(std::lround(x), 0L, 255L)); }

Rgba8 Lerp(Rgba8 a, Rgba8 b, float t) {
  auto ch = [t](std::uint8_t x, std::uint8_t y) {
    return ToByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
  };
  return Rgba8{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// The most colour steps between two colours (at least one).
int Steps(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a), 1});
}

class Writer {
 public:
  Writer(std::vector<Vertex>& v, std::vector<int>& i, std::vector<ShadingRun>& runs) : v_(v), i_(i), runs_(runs) {}

  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    Run(a.color.a == 255 && b.color.a == 255 && c.color.a == 255, false);
    const int base = static_cast<int>(v_.size());
    v_.push_back(a);
    v_.push_back(b);
    v_.push_back(c);
    for (int k = 0; k < 3; ++k) i_.push_back(base + k);
    runs_.back().indexCount += 3;
  }
  // Corners in the order 0-1-2, 0-2-3, which the renderer fills as a rectangle.
  void Rect(float x0, float y0, float x1, float y1, Rgba8 c) {
    Run(c.a == 255, true);
    const int base = static_cast<int>(v_.size());
    v_.push_back({{x0, y0}, c, {}});
    v_.push_back({{x1, y0}, c, {}});
    v_.push_back({{x1, y1}, c, {}});
    v_.push_back({{x0, y1}, c, {}});
    for (int k : {0, 1, 2, 0, 2, 3}) i_.push_back(base + k);
    runs_.back().indexCount += 6;
  }
  void Polygon(const Vec2* p, int n, Rgba8 c) {
    if (n < 3) return;
    Run(c.a == 255, false);
    const int base = static_cast<int>(v_.size());
    for (int k = 0; k < n; ++k) v_.push_back({p[k], c, {}});
    for (int k = 1; k + 1 < n; ++k) {
      i_.push_back(base);
      i_.push_back(base + k);
      i_.push_back(base + k + 1);
      runs_.back().indexCount += 3;
    }
  }

 private:
  void Run(bool opaque, bool rects) {
    if (runs_.empty() || runs_.back().opaque != opaque || runs_.back().rects != rects)
      runs_.push_back({static_cast<int>(i_.size()), 0, opaque, rects});
  }
  std::vector<Vertex>& v_;
  std::vector<int>& i_;
  std::vector<ShadingRun>& runs_;
};

// Bands of an upright rectangle shaded from `ca` at `lo` to `cb` at `hi`
// along x (`alongY` false) or y, between `across0` and `across1` the other
// way. Every edge lands on a whole pixel: the rasterizer cuts a corner's
// coordinates down to whole pixels before it fills a triangle, and so here.
void Bands(Writer& out, bool alongY, float lo, float hi, float across0, float across1, Rgba8 ca, Rgba8 cb,
           float screenW, float screenH) {
  const float limit = alongY ? screenH : screenW, acrossLimit = alongY ? screenW : screenH;
  const float a = std::floor(std::clamp(lo, 0.0f, limit)), b = std::floor(std::clamp(hi, 0.0f, limit));
  const float c0 = std::floor(std::clamp(across0, 0.0f, acrossLimit));
  const float c1 = std::floor(std::clamp(across1, 0.0f, acrossLimit));
  if (!(hi > lo) || !(b > a) || !(c1 > c0)) return;  // nothing on the screen
  const int n = std::clamp(std::min(Steps(ca, cb), static_cast<int>(b - a)), 1, 256);
  for (int i = 0; i < n; ++i) {
    const float s0 = std::round(a + (b - a) * static_cast<float>(i) / static_cast<float>(n));
    const float s1 = i + 1 == n ? b : std::round(a + (b - a) * static_cast<float>(i + 1) / static_cast<float>(n));
    if (!(s1 > s0)) continue;
    const Rgba8 c = Same(ca, cb) ? ca : Lerp(ca, cb, ((s0 + s1) * 0.5f - lo) / (hi - lo));
    if (alongY)
      out.Rect(c0, s0, c1, s1, c);
    else
      out.Rect(s0, c0, s1, c1, c);
  }
}

// Two triangles covering an upright rectangle, shaded along one axis or not
// at all: drawn as bands. False when they are anything else.
bool UprightRect(Writer& out, const Vertex* t0[3], const Vertex* t1[3], float screenW, float screenH) {
  // Three corners of an upright rectangle: two of them share an x, two a y.
  // (Most triangles are told apart here, before the corners are looked at.)
  for (const Vertex* const* t : {t0, t1}) {
    const Vec2 a = t[0]->position, b = t[1]->position, c = t[2]->position;
    if (!(a.x == b.x || a.x == c.x || b.x == c.x) || !(a.y == b.y || a.y == c.y || b.y == c.y)) return false;
  }
  float x0 = t0[0]->position.x, x1 = x0, y0 = t0[0]->position.y, y1 = y0;
  for (const Vertex* const* t : {t0, t1})
    for (int k = 0; k < 3; ++k) {
      x0 = std::min(x0, t[k]->position.x), x1 = std::max(x1, t[k]->position.x);
      y0 = std::min(y0, t[k]->position.y), y1 = std::max(y1, t[k]->position.y);
    }
  if (!(x1 > x0) || !(y1 > y0)) return false;
  Rgba8 corner[4]{};
  int seen[2] = {0, 0}, known = 0;
  for (int which = 0; which < 2; ++which) {
    const Vertex* const* t = which ? t1 : t0;
    for (int k = 0; k < 3; ++k) {
      const Vec2 p = t[k]->position;
      if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
      const int id = (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0);
      if (seen[which] & (1 << id)) return false;  // two corners of one triangle on one point
      seen[which] |= 1 << id;
      if (known & (1 << id)) {
        if (!Same(corner[id], t[k]->color)) return false;  // a corner with two colours
      } else {
        corner[id] = t[k]->color;
        known |= 1 << id;
      }
    }
  }
  // Both triangles together cover the four corners and share one diagonal.
  const int shared = seen[0] & seen[1];
  if ((seen[0] | seen[1]) != 0xF || (shared != 0x9 && shared != 0x6)) return false;
  const bool alongY = Same(corner[0], corner[1]) && Same(corner[2], corner[3]);
  const bool alongX = Same(corner[0], corner[2]) && Same(corner[1], corner[3]);
  if (!alongY && !alongX) return false;
  // A narrow translucent fade (the soft edge of a stroke) is left whole, as
  // translucent shaded triangles are.
  const bool opaque = corner[0].a == 255 && corner[1].a == 255 && corner[2].a == 255 && corner[3].a == 255;
  if (!opaque && !(alongY && alongX) && (alongY ? y1 - y0 : x1 - x0) < 8) return false;
  if (alongY)
    Bands(out, true, y0, y1, x0, x1, corner[0], corner[2], screenW, screenH);
  else
    Bands(out, false, x0, x1, y0, y1, corner[0], corner[1], screenW, screenH);
  return true;
}

constexpr int kMaxCorners = 64;

// The part of a convex polygon between two lines across one axis (`out`
// holds n + 2 points).
int ClipBetween(const Vec2* in, int n, bool alongY, float lo, float hi, Vec2* out) {
  Vec2 tmp[kMaxCorners + 2];
  auto clip = [alongY](const Vec2* src, int count, float limit, float sign, Vec2* dst) {
    int m = 0;
    auto value = [&](Vec2 p) { return ((alongY ? p.y : p.x) - limit) * sign; };
    for (int i = 0; i < count; ++i) {
      const Vec2 a = src[i], b = src[(i + 1) % count];
      const float va = value(a), vb = value(b);
      if (va >= 0) dst[m++] = a;
      if ((va >= 0) != (vb >= 0)) {
        Vec2 p = Vec2::LerpUnclamped(a, b, va / (va - vb));
        (alongY ? p.y : p.x) = limit;  // exactly on the band's edge
        dst[m++] = p;
      }
    }
    return m;
  };
  const int m = clip(in, n, lo, 1, tmp);
  return m < 3 ? 0 : clip(tmp, m, hi, -1, out);
}

// How a triangle's colour changes per pixel across x and y, channel by
// channel (false for a triangle with no area).
struct Gradient {
  float gx[4], gy[4];
};
bool GradientOf(const Vertex& A, const Vertex& B, const Vertex& C, Gradient& g) {
  const Vec2 d1 = B.position - A.position, d2 = C.position - A.position;
  const float det = d1.x * d2.y - d2.x * d1.y;
  if (!(std::fabs(det) > 1e-3f)) return false;
  for (int k = 0; k < 4; ++k) {
    const float e1 = static_cast<float>(Channel(B.color, k) - Channel(A.color, k));
    const float e2 = static_cast<float>(Channel(C.color, k) - Channel(A.color, k));
    g.gx[k] = (e1 * d2.y - e2 * d1.y) / det;
    g.gy[k] = (d1.x * e2 - d2.x * e1) / det;
  }
  return true;
}

bool SamePoint(const Vertex& a, const Vertex& b) { return a.position == b.position && Same(a.color, b.color); }

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A convex polygon (corners on whole pixels, as the rasterizer takes them)
// whose colour is `origin`'s plus the gradient, changing along one screen
// axis only (less than half a step across it), as flat bands; false when its
// colours change both ways.
bool BandedPolygon(Writer& out, const Vec2* corners, int n, const Vertex& origin, const Gradient& g, float screenW,
                   float screenH) {
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
  }
  float acrossX = 0, acrossY = 0;
  for (int k = 0; k < 4; ++k) {
    acrossX = std::max(acrossX, std::fabs(g.gx[k]) * (x1 - x0));
    acrossY = std::max(acrossY, std::fabs(g.gy[k]) * (y1 - y0));
  }
  bool alongY;
  if (acrossX < 0.5f)
    alongY = true;
  else if (acrossY < 0.5f)
    alongY = false;
  else
    return false;
  const float lo = alongY ? y0 : x0, hi = alongY ? y1 : x1;
  const float limit = alongY ? screenH : screenW;
  const float a = std::clamp(lo, 0.0f, limit), b = std::clamp(hi, 0.0f, limit);
  if (!(b > a)) return true;  // beside the screen
  const float* grad = alongY ? g.gy : g.gx;
  const float start = alongY ? origin.position.y : origin.position.x;
  float spread = 0;
  for (int k = 0; k < 4; ++k) spread = std::max(spread, std::fabs(grad[k]) * (b - a));
  const int bands =
      std::clamp(std::min(static_cast<int>(std::ceil(spread)), static_cast<int>(std::ceil(b - a))), 1, 256);
  for (int i = 0; i < bands; ++i) {
    // Inner band edges on whole pixels, so that a band holds whole rows.
    const float s0 = i == 0 ? a : std::round(a + (b - a) * static_cast<float>(i) / static_cast<float>(bands));
    const float s1 =
        i + 1 == bands ? b : std::round(a + (b - a) * static_cast<float>(i + 1) / static_cast<float>(bands));
    if (!(s1 > s0)) continue;
    const float d = (s0 + s1) * 0.5f - start;
    const Rgba8 c{ToByte(static_cast<float>(origin.color.r) + grad[0] * d),
                  ToByte(static_cast<float>(origin.color.g) + grad[1] * d),
                  ToByte(static_cast<float>(origin.color.b) + grad[2] * d),
                  ToByte(static_cast<float>(origin.color.a) + grad[3] * d)};
    Vec2 band[kMaxCorners + 2];
    const int m = ClipBetween(corners, n, alongY, s0, s1, band);
    out.Polygon(band, m, c);
  }
  return true;
}

// Shaded triangles from index i on: the first, and those after it that fan
// out from its first corner with the same shading (a convex polygon cut into
// triangles), as one polygon in bands. Returns the number of triangles
// drawn, or 0 when they cannot be banded. One polygon rather than its
// triangles: the rasterizer moves band corners on a triangle's inner edges
// to whole pixels, which would open cracks along them.
int BandedFan(Writer& out, const Vertex* v, const int* indices, int count, int i, float screenW, float screenH) {
  const Vertex& A = v[indices[i]];
  const Vertex* fan[kMaxCorners];
  int n = 0;
  fan[n++] = &A;
  fan[n++] = &v[indices[i + 1]];
  fan[n++] = &v[indices[i + 2]];
  const float ccw = Cross(fan[0]->position, fan[1]->position, fan[2]->position);
  if (ccw == 0) return 0;
  int taken = 1;
  for (int j = i + 3; j + 2 < count && n < kMaxCorners; j += 3) {
    const Vertex &p = v[indices[j]], &q = v[indices[j + 1]], &r = v[indices[j + 2]];
    if (!SamePoint(p, A) || !SamePoint(q, v[indices[j - 1]])) break;
    // Still convex and turning the same way (corners on a straight edge
    // allowed), also where it closes.
    const Vec2 next = r.position;
    if (Cross(fan[n - 2]->position, fan[n - 1]->position, next) * ccw < 0 ||
        Cross(fan[n - 1]->position, next, A.position) * ccw < 0 ||
        Cross(next, A.position, fan[1]->position) * ccw < 0)
      break;
    fan[n++] = &r;
    ++taken;
  }
  // The shading, from the widest triangle of the fan (a sliver's is unsure);
  // every corner's colour must follow it to within two steps (corner colours
  // are rounded, and so is the shading taken from them), or the fan ends
  // before the first that does not.
  int widest = 1;
  float area = 0;
  for (int k = 1; k + 1 < n; ++k) {
    const float c = std::fabs(Cross(A.position, fan[k]->position, fan[k + 1]->position));
    if (c > area) area = c, widest = k;
  }
  Gradient g;
  if (!GradientOf(A, *fan[widest], *fan[widest + 1], g)) return 0;
  for (int k = 1; k < n; ++k) {
    const Vec2 d = fan[k]->position - A.position;
    bool follows = true;
    for (int ch = 0; ch < 4 && follows; ++ch)
      follows = std::fabs(static_cast<float>(Channel(A.color, ch)) + g.gx[ch] * d.x + g.gy[ch] * d.y -
                          static_cast<float>(Channel(fan[k]->color, ch))) <= 2.0f;
    if (!follows) {
      n = k;
      break;
    }
  }
  if (n < 3) return 0;
  taken = n - 2;
  // Corners on whole pixels, as the rasterizer takes them (corners of a
  // tight curve may fall together then, or dent the outline by under a pixel).
  Vec2 corners[kMaxCorners];
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    const Vec2 c{std::trunc(fan[k]->position.x), std::trunc(fan[k]->position.y)};
    if (kept == 0 || !(c == corners[kept - 1])) corners[kept++] = c;
  }
  while (kept > 1 && corners[kept - 1] == corners[0]) --kept;
  if (kept < 3) return 0;
  if (!BandedPolygon(out, corners, kept, A, g, screenW, screenH)) return 0;
  return taken;
}

}  // namespace

void FlattenShading(const Vertex* v, const int* indices, int indexCount, float screenW, float screenH,
                    std::vector<Vertex>& outVertices, std::vector<int>& outIndices, std::vector<ShadingRun>& runs) {
  outVertices.clear();
  outIndices.clear();
  runs.clear();
  Writer out(outVertices, outIndices, runs);
  const int count = indexCount / 3 * 3;
  for (int i = 0; i < count; i += 3) {
    const Vertex* t0[3] = {&v[indices[i]], &v[indices[i + 1]], &v[indices[i + 2]]};
    if (i + 5 < count) {
      const Vertex* t1[3] = {&v[indices[i + 3]], &v[indices[i + 4]], &v[indices[i + 5]]};
      if (UprightRect(out, t0, t1, screenW, screenH)) {
        i += 3;
        continue;
      }
    }
    const Vertex &a = *t0[0], &b = *t0[1], &c = *t0[2];
    if (Same(a.color, b.color) && Same(a.color, c.color)) {
      out.Triangle(a, b, c);
      continue;
    }
    // Translucent shading is left whole: fine strokes fade across their
    // edges, and bands would show as steps there.
    const bool opaque = a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
    if (const int taken = opaque ? BandedFan(out, v, indices, count, i, screenW, screenH) : 0) {
      i += (taken - 1) * 3;
      continue;
    }
    out.Triangle(a, b, c);
  }
}

}  // namespace engine
