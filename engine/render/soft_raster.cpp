#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// A corner on whole pixels, as the software renderer takes it (cut towards
// zero), kept where the arithmetic below stays exact.
bool Corner(Vec2 p, long long& x, long long& y) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  constexpr float kFar = 16777216.0f;
  x = static_cast<long long>(std::clamp(p.x, -kFar, kFar));
  y = static_cast<long long>(std::clamp(p.y, -kFar, kFar));
  return true;
}

std::uint32_t Div255(std::uint32_t t) {  // t / 255, rounded, for t up to 255 * 255
  t += 128;
  return (t + (t >> 8)) >> 8;
}

inline void Blend(std::uint32_t& d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d = 0xFF000000u | (r << 16) | (g << 8) | b;
    return;
  }
  const std::uint32_t k = 255 - a;
  const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
  d = ((a + Div255(da * k)) << 24) | (Div255(r * a + dr * k) << 16) | (Div255(g * a + dg * k) << 8) |
      Div255(b * a + db * k);
}

}  // namespace

void BlendTriangles(const PixelTarget& t, const Vertex* v, const int* indices, int count) {
  int left = 0, top = 0, right = t.width, bottom = t.height;
  if (t.clip.enabled) {
    left = std::max(left, t.clip.x), top = std::max(top, t.clip.y);
    right = std::min(right, t.clip.x + t.clip.width), bottom = std::min(bottom, t.clip.y + t.clip.height);
  }
  if (!t.pixels || right <= left || bottom <= top) return;
  for (int i = 0; i + 2 < count; i += 3) {
    const Vertex* c[3] = {&v[indices[i]], &v[indices[i + 1]], &v[indices[i + 2]]};
    long long x[3], y[3];
    if (!Corner(c[0]->position, x[0], y[0]) || !Corner(c[1]->position, x[1], y[1]) ||
        !Corner(c[2]->position, x[2], y[2]))
      continue;
    long long area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) continue;
    if (area < 0) {
      std::swap(c[1], c[2]), std::swap(x[1], x[2]), std::swap(y[1], y[2]);
      area = -area;
    }
    const long long x0 = std::max<long long>(std::min({x[0], x[1], x[2]}), left);
    const long long x1 = std::min<long long>(std::max({x[0], x[1], x[2]}), right);
    const long long y0 = std::max<long long>(std::min({y[0], y[1], y[2]}), top);
    const long long y1 = std::min<long long>(std::max({y[0], y[1], y[2]}), bottom);
    if (x1 <= x0 || y1 <= y0) continue;
    // Edge k runs from corner k to corner k+1; at a pixel centre (in doubled
    // coordinates, so that all is whole) it is >= 0 inside. A centre on an
    // edge belongs to the one triangle of the two that has it as a top or
    // left edge.
    long long e[3], stepX[3], stepY[3], least[3];
    for (int k = 0; k < 3; ++k) {
      const int n = (k + 1) % 3;
      const long long dx = x[n] - x[k], dy = y[n] - y[k];
      const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
      e[k] = dx * (2 * y0 + 1 - 2 * y[k]) - dy * (2 * x0 + 1 - 2 * x[k]);
      least[k] = topLeft ? 0 : 1;
      stepX[k] = -2 * dy;
      stepY[k] = 2 * dx;
    }
    // Corner k's weight is edge (k+1)'s value over twice the area.
    const Rgba8 k0 = c[0]->color, k1 = c[1]->color, k2 = c[2]->color;
    const bool flat = k0.r == k1.r && k0.r == k2.r && k0.g == k1.g && k0.g == k2.g && k0.b == k1.b &&
                      k0.b == k2.b && k0.a == k1.a && k0.a == k2.a;
    if (flat && k0.a == 0) continue;
    const float inv = 1.0f / static_cast<float>(2 * area);
    auto channel = [&](int ch, const float w[3]) {
      auto get = [ch](Rgba8 q) { return static_cast<float>(ch == 0 ? q.r : ch == 1 ? q.g : ch == 2 ? q.b : q.a); };
      return get(k0) * w[0] + get(k1) * w[1] + get(k2) * w[2];
    };
    for (long long py = y0; py < y1; ++py) {
      std::uint32_t* row = t.pixels + py * t.pitch;
      long long ea = e[0], eb = e[1], ec = e[2];
      for (long long px = x0; px < x1; ++px, ea += stepX[0], eb += stepX[1], ec += stepX[2]) {
        if (((ea - least[0]) | (eb - least[1]) | (ec - least[2])) < 0) continue;
        if (flat) {
          Blend(row[px], k0.r, k0.g, k0.b, k0.a);
          continue;
        }
        const float w[3] = {static_cast<float>(eb) * inv, static_cast<float>(ec) * inv, static_cast<float>(ea) * inv};
        auto byte = [](float f) { return static_cast<std::uint32_t>(std::clamp(f + 0.5f, 0.0f, 255.0f)); };
        Blend(row[px], byte(channel(0, w)), byte(channel(1, w)), byte(channel(2, w)), byte(channel(3, w)));
      }
      for (int k = 0; k < 3; ++k) e[k] += stepY[k];
    }
  }
}

}  // namespace engine
