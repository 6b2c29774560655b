#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__) && !defined(QUOLT_SCALAR_PIXELS)
#include <emmintrin.h>
#define QUOLT_SSE2_PIXELS 1
#endif

// The copy loops' speed moves by a tenth with where they fall against the
// processor's 64-byte lines; the function starts on one, wherever the code
// before it ends.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QUOLT_LINE_ALIGNED __attribute__((aligned(64)))
#else
#define QUOLT_LINE_ALIGNED
#endif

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


// The target's pixels a draw may touch: the whole target, cut to its clip.
void CutToClip(const PixelTarget& t, int& left, int& top, int& right, int& bottom) {
  if (!t.clip.enabled) return;
  left = std::max(left, t.clip.x), top = std::max(top, t.clip.y);
  right = std::min(right, t.clip.x + t.clip.width), bottom = std::min(bottom, t.clip.y + t.clip.height);
}

// `rgb` (already multiplied by its alpha `a`) over the pixel, with the
// renderer's steps for a premultiplied source.
inline void OverPremultiplied(std::uint32_t& dst, std::uint32_t a, std::uint32_t rgb) {
  const std::uint32_t k = 255u - a;
  const std::uint32_t dr = (dst >> 16) & 0xFFu, dg = (dst >> 8) & 0xFFu, db = dst & 0xFFu, da = dst >> 24;
  dst = ((a + k * da / 255u) << 24) | (((rgb >> 16) + k * dr / 255u) << 16) | ((((rgb >> 8) & 0xFFu) + k * dg / 255u) << 8) |
        ((rgb & 0xFFu) + k * db / 255u);
}

// One shaded texel put on the screen: clear leaves the pixel, opaque
// replaces it, anything between goes over it.
inline void PutShaded(std::uint32_t& dst, std::uint32_t a, std::uint32_t rgb) {
  if (a == 0) return;
  if (a == 255) {
    dst = 0xFF000000u | rgb;
    return;
  }
  OverPremultiplied(dst, a, rgb);
}

#if defined(QUOLT_SSE2_PIXELS)
// Four pixels at once (of rectangle copies and of upright pictures' triangles),
// each channel in a 16-bit lane, with the same integer steps as the
// one-pixel loops: floor(v / 255) as (v * 0x8081) >> 23 (exact for every v
// below 65536), the two weighted sums of the linear scaling in 32 bits.
enum class CopyMode { kPlain, kBaked, kModulated };

// Four texels in one register, built in registers: written to memory and
// read back as one, the four values would wait for each other's stores.
inline __m128i FourTexels(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const __m128i ab = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
  const __m128i cd = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_cvtsi32_si128(static_cast<int>(d)));
  return _mm_unpacklo_epi64(ab, cd);
}

inline __m128i Div255Floor(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

// Texels r, g, b, a as 16-bit lanes b, g, r, a (the screen's order).
inline __m128i ToScreenOrder(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// Two pixels (lanes 0-3, 4-7): texels scaled across by weights (gx, fx) of
// each pixel; l and r already weighed down the rows.
inline __m128i Across(__m128i l, __m128i r, __m128i w0, __m128i w1) {
  const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(l, r), w0), 14);
  const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(l, r), w1), 14);
  return _mm_packs_epi32(lo, hi);
}

// Two pixels' colours s (screen order, multiplied by their alpha) over the
// screen's d, as OverPremultiplied does it.
inline __m128i OverTwo(__m128i s, __m128i d) {
  const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_add_epi16(s, Div255Floor(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), al))));
}

// Two pixels' scaled texels s (screen order) over the screen's d: as the
// one-pixel loop blends them.
inline __m128i BlendTwo(__m128i s, __m128i d, CopyMode mode, __m128i tint) {
  const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i c255 = _mm_set1_epi16(255);
  if (mode == CopyMode::kModulated) {
    s = Div255Floor(_mm_mullo_epi16(s, tint));
    const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i m = _mm_or_si128(_mm_andnot_si128(alphaLane, al), _mm_and_si128(alphaLane, c255));
    return OverTwo(Div255Floor(_mm_mullo_epi16(s, m)), d);
  }
  const __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i k = _mm_sub_epi16(c255, al);
  const __m128i top = _mm_and_si128(alphaLane, al);
  const __m128i blended = _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, _mm_andnot_si128(alphaLane, al)), 8),
                                                      _mm_srli_epi16(_mm_mullo_epi16(d, k), 8)),
                                        top);
  const __m128i clear = _mm_cmpeq_epi16(al, _mm_setzero_si128()), opaque = _mm_cmpeq_epi16(al, c255);
  const __m128i keep = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
  return _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, keep));
}
#endif

}  // namespace

void BlendTriangles(const PixelTarget& t, const Vertex* v, const int* indices, int count) {
  int left = 0, top = 0, right = t.width, bottom = t.height;
  CutToClip(t, left, top, right, bottom);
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
    // The rows, with the pixel step for a pixel inside (one loop for each
    // kind of triangle, so that each keeps only what it needs).
    auto fill = [&](auto&& shade) {
      for (long long py = y0; py < y1; ++py) {
        std::uint32_t* row = t.pixels + py * t.pitch;
        long long ea = e[0], eb = e[1], ec = e[2];
        for (long long px = x0; px < x1; ++px, ea += stepX[0], eb += stepX[1], ec += stepX[2]) {
          if (((ea - least[0]) | (eb - least[1]) | (ec - least[2])) < 0) continue;
          shade(row[px], ea, eb, ec);
        }
        for (int k = 0; k < 3; ++k) e[k] += stepY[k];
      }
    };
    if (flat && k0.a == 255) {
      const std::uint32_t solid = 0xFF000000u | (std::uint32_t{k0.r} << 16) | (std::uint32_t{k0.g} << 8) | k0.b;
      fill([solid](std::uint32_t& d, long long, long long, long long) { d = solid; });
      continue;
    }
    if (flat) {
      fill([k0](std::uint32_t& d, long long, long long, long long) { Blend(d, k0.r, k0.g, k0.b, k0.a); });
      continue;
    }
    const float inv = 1.0f / static_cast<float>(2 * area);
    const float f0[4] = {static_cast<float>(k0.r), static_cast<float>(k0.g), static_cast<float>(k0.b),
                         static_cast<float>(k0.a)};
    const float f1[4] = {static_cast<float>(k1.r), static_cast<float>(k1.g), static_cast<float>(k1.b),
                         static_cast<float>(k1.a)};
    const float f2[4] = {static_cast<float>(k2.r), static_cast<float>(k2.g), static_cast<float>(k2.b),
                         static_cast<float>(k2.a)};
    fill([&](std::uint32_t& d, long long ea, long long eb, long long ec) {
      const float w0 = static_cast<float>(eb) * inv, w1 = static_cast<float>(ec) * inv, w2 = static_cast<float>(ea) * inv;
      auto byte = [&](int ch) {
        return static_cast<std::uint32_t>(std::clamp(f0[ch] * w0 + f1[ch] * w1 + f2[ch] * w2 + 0.5f, 0.0f, 255.0f));
      };
      Blend(d, byte(0), byte(1), byte(2), byte(3));
    });
  }
}

namespace {

struct Point2 {
  long long x, y;
};

long long Cross(Point2 a, Point2 b, long long cx, long long cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

bool TopLeft(Point2 a, Point2 b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Floor of n / d for d > 0, with the remainder: estimated in floating
// point from 1 / d (a 64-bit division costs tens of cycles, and rows take
// several, all by the same few numbers), then put right exactly.
void DivFloor(long long n, long long d, double inverse, long long& q, long long& r) {
  q = static_cast<long long>(std::floor(static_cast<double>(n) * inverse));
  r = n - q * d;
  while (r < 0) r += d, --q;
  while (r >= d) r -= d, ++q;
}

// Steps a quotient num / den along a row: num grows by a constant each pixel.
struct Stepper {
  long long q = 0, r = 0, dq = 0, dr = 0, den = 1;
  double inverse = 1;
  // The step is the same on every row: taken apart once.
  void Setup(long long step, long long d) {
    den = d;
    inverse = 1.0 / static_cast<double>(d);
    DivFloor(step, d, inverse, dq, dr);
  }
  void Start(long long num) { DivFloor(num, den, inverse, q, r); }
  void Next() {  // without a branch: which way it goes changes from pixel to pixel
    q += dq;
    r += dr;
    const long long over = -static_cast<long long>(r >= den);
    q -= over;
    r -= den & over;
  }
};

}  // namespace

void BlitTriangles(const PixelTarget& t, const Image& img, const Vertex* v, const int* indices, int count) {
  constexpr float kFarPixels = 1 << 20;
  int left = 0, top = 0, right = t.width, bottom = t.height;
  CutToClip(t, left, top, right, bottom);
  if (!t.pixels || right <= left || bottom <= top || img.empty()) return;
  const std::uint32_t* tex = reinterpret_cast<const std::uint32_t*>(img.data());
  static_assert(sizeof(Rgba8) == 4);
  const int tw = img.width(), th = img.height();
  for (int i = 0; i + 2 < count; i += 3) {
    const Vertex* c[3] = {&v[indices[i]], &v[indices[i + 1]], &v[indices[i + 2]]};
    Point2 d[3], s[3];
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      const Vec2 p = c[k]->position;
      // (Far beyond the screen the renderer's own whole-number steps
      // overflow: such triangles are not drawn.)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kFarPixels || std::fabs(p.y) > kFarPixels)
        finite = false;
      // Whole pixels (cut towards zero), then doubled: pixel centres fall on whole numbers.
      d[k] = {static_cast<long long>(static_cast<int>(p.x)) * 2, static_cast<long long>(static_cast<int>(p.y)) * 2};
      s[k] = {static_cast<int>(c[k]->uv.x * static_cast<float>(tw)), static_cast<int>(c[k]->uv.y * static_cast<float>(th))};
    }
    if (!finite) continue;
    long long area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) continue;
    // Texel coordinates reach the largest one included: those at the far
    // edge step back one.
    {
      const long long maxX = std::max({s[0].x, s[1].x, s[2].x}), minX = std::min({s[0].x, s[1].x, s[2].x});
      const long long maxY = std::max({s[0].y, s[1].y, s[2].y}), minY = std::min({s[0].y, s[1].y, s[2].y});
      for (Point2& q : s) {
        if (maxX > minX && q.x == maxX) --q.x;
        if (maxY > minY && q.y == maxY) --q.y;
      }
    }
    const long long minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const long long minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    long long rx = minX >> 1, ry = minY >> 1, rw = (maxX - minX) >> 1, rh = (maxY - minY) >> 1;
    const long long x0 = std::max<long long>(rx, left), y0 = std::max<long long>(ry, top);
    const long long x1 = std::min<long long>(rx + rw, right), y1 = std::min<long long>(ry + rh, bottom);
    if (x1 <= x0 || y1 <= y0) continue;
    const bool clockwise = area > 0;
    area = std::llabs(area);
    long long stepX[3] = {(d[1].y - d[2].y) * 2, (d[2].y - d[0].y) * 2, (d[0].y - d[1].y) * 2};
    long long stepY[3] = {(d[2].x - d[1].x) * 2, (d[0].x - d[2].x) * 2, (d[1].x - d[0].x) * 2};
    const long long px = x0 * 2 + 1, py = y0 * 2 + 1;
    long long row[3] = {Cross(d[1], d[2], px, py), Cross(d[2], d[0], px, py), Cross(d[0], d[1], px, py)};
    if (!clockwise)
      for (int k = 0; k < 3; ++k) stepX[k] = -stepX[k], stepY[k] = -stepY[k], row[k] = -row[k];
    const long long bias[3] = {TopLeft(d[1], d[2], clockwise) ? 0 : -1, TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                               TopLeft(d[0], d[1], clockwise) ? 0 : -1};
    const Rgba8 k0 = c[0]->color, k1 = c[1]->color, k2 = c[2]->color;
    const bool uniform = k0 == k1 && k1 == k2;
    const bool modColor = k0.r != 255 || k1.r != 255 || k2.r != 255 || k0.g != 255 || k1.g != 255 || k2.g != 255 ||
                          k0.b != 255 || k1.b != 255 || k2.b != 255;
    const bool modAlpha = k0.a != 255 || k1.a != 255 || k2.a != 255;
    // Texel = (w0 s0 + w1 s1 + w2 s2) / area, w2 = area - w0 - w1.
    const long long s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
    const long long texStepX = stepX[0] * s20x + stepX[1] * s21x, texStepY = stepX[0] * s20y + stepX[1] * s21y;
    std::uint32_t lastTexel = 0, lastA = 0, lastRgb = 0;
    bool haveLast = false;
    // The texel with the one colour multiplied in and, when translucent, by
    // its alpha (kept for the run of pixels showing the same texel).
    auto shade = [&](std::uint32_t p) {
      std::uint32_t r = p & 0xFFu, g = (p >> 8) & 0xFFu, b = (p >> 16) & 0xFFu, a = p >> 24;
      if (modAlpha) a = a * k0.a / 255u;
      if (modColor) r = r * k0.r / 255u, g = g * k0.g / 255u, b = b * k0.b / 255u;
      if (a < 255) r = r * a / 255u, g = g * a / 255u, b = b * a / 255u;
      lastTexel = p;
      lastA = a;
      lastRgb = (r << 16) | (g << 8) | b;
    };
    double edgeInverse[3];
    for (int k = 0; k < 3; ++k) edgeInverse[k] = stepX[k] ? 1.0 / static_cast<double>(std::llabs(stepX[k])) : 0.0;
    Stepper sx, sy;
    sx.Setup(texStepX, area);
    sy.Setup(texStepY, area);
    // A picture shown upright (turned by nothing, mirrored or not): the
    // texel column follows the pixel's column alone and the texel row its
    // row, so the columns are stepped once for the whole triangle.
    const bool upright = uniform && texStepY == 0 && stepY[0] * s20x + stepY[1] * s21x == 0;
    thread_local std::vector<std::uint32_t> columns;
#if defined(QUOLT_SSE2_PIXELS)
    const __m128i vcolor = _mm_set_epi16(k0.a, k0.r, k0.g, k0.b, k0.a, k0.r, k0.g, k0.b);
#endif
    if (upright) {
      columns.resize(static_cast<size_t>(x1 - x0));
      sx.Start(row[0] * s20x + row[1] * s21x + s[2].x * area);
      for (size_t n = 0; n < columns.size(); ++n, sx.Next())
        columns[n] = static_cast<std::uint32_t>(std::clamp<long long>(sx.q, 0, tw - 1));
    }
    for (long long y = y0; y < y1; ++y, row[0] += stepY[0], row[1] += stepY[1], row[2] += stepY[2]) {
      // The row's run inside all three edges: w_k + bias_k >= 0 at x0 + n
      // for n in [lo, hi].
      long long lo = 0, hi = x1 - 1 - x0;
      for (int k = 0; k < 3 && lo <= hi; ++k) {
        const long long at = row[k] + bias[k];
        if (stepX[k] == 0) {
          if (at < 0) hi = -1;
        } else if (stepX[k] > 0) {
          long long q, r;
          DivFloor(-at, stepX[k], edgeInverse[k], q, r);
          lo = std::max(lo, r ? q + 1 : q);  // ceil
        } else {
          long long q, r;
          DivFloor(at, -stepX[k], edgeInverse[k], q, r);
          hi = std::min(hi, q);
        }
      }
      if (lo > hi) continue;
      std::uint32_t* out = t.pixels + y * t.pitch;
      if (upright) {
        long long ty, unused;
        DivFloor(row[0] * s20y + row[1] * s21y + s[2].y * area, area, sy.inverse, ty, unused);
        const std::uint32_t* texels = tex + std::clamp<long long>(ty, 0, th - 1) * tw;
        const std::uint32_t* col = columns.data() - x0;
        long long x = x0 + lo;
#if defined(QUOLT_SSE2_PIXELS)
        for (; x + 3 <= x0 + hi; x += 4) {
          const __m128i four = FourTexels(texels[col[x]], texels[col[x + 1]], texels[col[x + 2]], texels[col[x + 3]]);
          const __m128i zero = _mm_setzero_si128();
          if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(four, 24), zero)) == 0xFFFF) continue;  // all clear
          const __m128i screen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
          const __m128i lo2 = BlendTwo(ToScreenOrder(_mm_unpacklo_epi8(four, zero)), _mm_unpacklo_epi8(screen, zero),
                                       CopyMode::kModulated, vcolor);
          const __m128i hi2 = BlendTwo(ToScreenOrder(_mm_unpackhi_epi8(four, zero)), _mm_unpackhi_epi8(screen, zero),
                                       CopyMode::kModulated, vcolor);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo2, hi2));
        }
#endif
        for (; x <= x0 + hi; ++x) {
          const std::uint32_t p = texels[col[x]];
          if (!haveLast || p != lastTexel) haveLast = true, shade(p);
          PutShaded(out[x], lastA, lastRgb);
        }
        continue;
      }
      long long w0 = row[0] + stepX[0] * lo, w1 = row[1] + stepX[1] * lo, w2 = row[2] + stepX[2] * lo;
      sx.Start(w0 * s20x + w1 * s21x + s[2].x * area);
      sy.Start(w0 * s20y + w1 * s21y + s[2].y * area);
      for (long long x = x0 + lo; x <= x0 + hi; ++x, w0 += stepX[0], w1 += stepX[1], w2 += stepX[2], sx.Next(), sy.Next()) {
        // Inside, every weight is at least 0: the quotients are the renderer's.
        const long long tx = std::clamp<long long>(sx.q, 0, tw - 1), ty = std::clamp<long long>(sy.q, 0, th - 1);
        const std::uint32_t p = tex[ty * tw + tx];  // bytes r, g, b, a
        if (uniform) {
          if (!haveLast || p != lastTexel) haveLast = true, shade(p);
        } else {
          // The colour interpolated between the corners, multiplied in as above.
          std::uint32_t r = p & 0xFFu, g = (p >> 8) & 0xFFu, b = (p >> 16) & 0xFFu, a = p >> 24;
          const auto mr = static_cast<std::uint32_t>((w0 * k0.r + w1 * k1.r + w2 * k2.r) / area);
          const auto mg = static_cast<std::uint32_t>((w0 * k0.g + w1 * k1.g + w2 * k2.g) / area);
          const auto mb = static_cast<std::uint32_t>((w0 * k0.b + w1 * k1.b + w2 * k2.b) / area);
          const auto ma = static_cast<std::uint32_t>((w0 * k0.a + w1 * k1.a + w2 * k2.a) / area);
          if (modAlpha) a = a * ma / 255u;
          if (modColor) r = r * mr / 255u, g = g * mg / 255u, b = b * mb / 255u;
          if (a < 255) r = r * a / 255u, g = g * a / 255u, b = b * a / 255u;
          lastA = a;
          lastRgb = (r << 16) | (g << 8) | b;
        }
        PutShaded(out[x], lastA, lastRgb);
      }
    }
  }
}

namespace {

Vec2 PositionOf(const GeometryArrays& g, int k) {
  const float* p =
      reinterpret_cast<const float*>(reinterpret_cast<const std::uint8_t*>(g.xy) + static_cast<std::ptrdiff_t>(k) * g.xyStride);
  return {p[0], p[1]};
}

Vec2 UvOf(const GeometryArrays& g, int k) {
  const float* p =
      reinterpret_cast<const float*>(reinterpret_cast<const std::uint8_t*>(g.uv) + static_cast<std::ptrdiff_t>(k) * g.uvStride);
  return {p[0], p[1]};
}

// The current triangle's top-left and bottom-right corners as the renderer
// picks them.
void RectangleCorners(const GeometryArrays& g, const int cur[3], int& A, int& B) {
  const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
  const Vec2 p0 = PositionOf(g, k0), p1 = PositionOf(g, k1), p2 = PositionOf(g, k2);
  if (p0.x <= p1.x && p0.y <= p1.y)
    A = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
  else
    A = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
  if (p0.x >= p1.x && p0.y >= p1.y)
    B = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
  else
    B = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
}

// Where each of `count` pixels samples a run of `texels` texels, as the
// renderer's linear scaling does it (16.16 fixed point, the first pixel's
// centre at half a step, texels past either end held): the left texel and
// the weight of the one after it, of 128; mirrored, the run is read from
// its far end.
void SampleSteps(int texels, int count, bool mirrored, std::vector<std::uint32_t>& out) {
  out.resize(static_cast<size_t>(count));
  const std::int64_t step = static_cast<std::int64_t>(static_cast<std::uint32_t>(texels) << 16) / count;
  std::int64_t at = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (int i = 0; i < count; ++i, at += step) {
    std::uint32_t index = 0, frac = 0;
    if (at >= 0) {
      index = static_cast<std::uint32_t>(at >> 16);
      frac = static_cast<std::uint32_t>(at >> 9) & 127u;
      if (index > static_cast<std::uint32_t>(texels - 2)) index = static_cast<std::uint32_t>(texels - 2), frac = 128;
    }
    out[static_cast<size_t>(mirrored ? count - 1 - i : i)] = index << 8 | frac;
  }
}

#if defined(QUOLT_SSE2_PIXELS)
// Pixels x .. x + 3 of one row.
inline void CopyFour(std::uint32_t* out, const std::uint32_t* colAt, int x, const std::uint32_t* r0, const std::uint32_t* r1,
                     __m128i gyfy, CopyMode mode, __m128i tint, bool opaqueAfter) {
  const auto four = FourTexels;
  std::uint32_t i[4], i1[4], w[4];
  for (int j = 0; j < 4; ++j) {
    const std::uint32_t cs = colAt[x + j];
    const std::uint32_t fx = cs & 255u;
    i[j] = cs >> 8, i1[j] = fx ? i[j] + 1 : i[j];
    w[j] = (128u - fx) | fx << 16;
  }
  const __m128i v00 = four(r0[i[0]], r0[i[1]], r0[i[2]], r0[i[3]]);
  const __m128i v01 = four(r0[i1[0]], r0[i1[1]], r0[i1[2]], r0[i1[3]]);
  const __m128i v10 = four(r1[i[0]], r1[i[1]], r1[i[2]], r1[i[3]]);
  const __m128i v11 = four(r1[i1[0]], r1[i1[1]], r1[i1[2]], r1[i1[3]]);
  const __m128i zero = _mm_setzero_si128();
  const __m128i gy = _mm_shuffle_epi32(gyfy, 0), fy = _mm_shuffle_epi32(gyfy, 0x55);
  __m128i out16[2];
  // Four equal texels under every pixel (most of them): the scaled texel is
  // that texel. All clear, they leave the pixels as they are; all opaque
  // and staying so (`opaqueAfter`: untinted, or baked with an opaque
  // colour), they replace them.
  const __m128i same =
      _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(v00, v01), _mm_cmpeq_epi32(v00, v10)), _mm_cmpeq_epi32(v00, v11));
  const bool uniform = _mm_movemask_epi8(same) == 0xFFFF;
  if (uniform) {
    const __m128i alpha = _mm_and_si128(v00, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
    if (opaqueAfter && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(static_cast<int>(0xFF000000u)))) == 0xFFFF) {
      __m128i lo = ToScreenOrder(_mm_unpacklo_epi8(v00, zero)), hi = ToScreenOrder(_mm_unpackhi_epi8(v00, zero));
      if (mode == CopyMode::kBaked) lo = Div255Floor(_mm_mullo_epi16(lo, tint)), hi = Div255Floor(_mm_mullo_epi16(hi, tint));
      const __m128i argb = _mm_packus_epi16(lo, hi);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), argb);
      return;
    }
  }
  const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
  for (int h = 0; h < 2; ++h) {
    auto half = [&](__m128i v) {
      __m128i q = ToScreenOrder(h ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero));
      if (mode == CopyMode::kBaked) q = Div255Floor(_mm_mullo_epi16(q, tint));
      return q;
    };
    __m128i s;
    if (uniform) {
      s = half(v00);
    } else {
      const __m128i l = _mm_add_epi16(_mm_mullo_epi16(half(v00), gy), _mm_mullo_epi16(half(v10), fy));
      const __m128i r = _mm_add_epi16(_mm_mullo_epi16(half(v01), gy), _mm_mullo_epi16(half(v11), fy));
      const __m128i w0 = _mm_set1_epi32(static_cast<int>(w[2 * h])), w1 = _mm_set1_epi32(static_cast<int>(w[2 * h + 1]));
      s = Across(l, r, w0, w1);
    }
    const __m128i d = h ? _mm_unpackhi_epi8(dst, zero) : _mm_unpacklo_epi8(dst, zero);
    out16[h] = BlendTwo(s, d, mode, tint);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(out16[0], out16[1]));
}
#endif

// Four texels q (ARGB, left and right of the upper row, then of the lower)
// scaled by the linear scaling's weights, of 128 each way.
inline std::uint32_t ScaledTexel(std::uint32_t q00, std::uint32_t q01, std::uint32_t q10, std::uint32_t q11,
                                 std::uint32_t fx, std::uint32_t fy) {
  const std::uint32_t gx = 128u - fx, gy = 128u - fy;
  std::uint32_t s = 0;
  for (int sh8 = 0; sh8 < 32; sh8 += 8) {
    const std::uint32_t l = ((q00 >> sh8) & 0xFFu) * gy + ((q10 >> sh8) & 0xFFu) * fy;
    const std::uint32_t r = ((q01 >> sh8) & 0xFFu) * gy + ((q11 >> sh8) & 0xFFu) * fy;
    s |= std::min((l * gx + r * fx) >> 14, 255u) << sh8;
  }
  return s;
}

// A rectangle copy's final texel f (as `finalOf` in CopyRectangle gives it)
// blended into the pixel: modulated, f is already multiplied by its alpha;
// else it is a picture blended by its own alpha, as the renderer's blit of a
// picture with an alpha channel does it (each part cut to 1/256; red and
// blue side by side in 16-bit lanes, no product reaches past its lane).
inline void PutFinal(std::uint32_t& d, std::uint32_t f, bool modulated) {
  const std::uint32_t al = f >> 24;
  if (al == 0) return;  // the blend leaves the pixel as it is
  if (al == 255) {
    d = f;
    return;
  }
  if (modulated) {
    OverPremultiplied(d, al, f & 0xFFFFFFu);
    return;
  }
  const std::uint32_t k = 255u - al, da = d >> 24;
  const std::uint32_t rb = ((((f & 0xFF00FFu) * al) >> 8) & 0xFF00FFu) + ((((d & 0xFF00FFu) * k) >> 8) & 0xFF00FFu);
  const std::uint32_t gg = ((((f >> 8) & 0xFFu) * al) >> 8) + ((((d >> 8) & 0xFFu) * k) >> 8);
  d = rb | gg << 8 | (al + ((da * k) >> 8)) << 24;
}

#if defined(QUOLT_SSE2_PIXELS)
// Four final texels (as PutFinal takes them) blended into pixels x .. x + 3.
inline void PutFinalsFour(std::uint32_t* out, const std::uint32_t* finals, bool modulated) {
  const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(finals));
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_srli_epi32(f, 24);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), f);
    return;
  }
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  __m128i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i s = h ? _mm_unpackhi_epi8(f, zero) : _mm_unpacklo_epi8(f, zero);
    const __m128i dh = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
    half[h] = modulated ? OverTwo(s, dh) : BlendTwo(s, dh, CopyMode::kPlain, zero);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(half[0], half[1]));
}
#endif

}  // namespace

std::size_t CopyBlocks::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.image * 0x9E3779B97F4A7C15ull ^ (std::uint64_t{k.version} << 32 | k.tint);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, k.how}) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

CopyBlocks::Block* CopyBlocks::Find(const Key& key, bool& made) {
  made = false;
  auto it = blocks_.find(key);
  if (it == blocks_.end()) {
    Block fresh;
    fresh.lastUsed = frame_;
    blocks_.emplace(key, std::move(fresh));
    return nullptr;  // made if asked for again
  }
  Block& b = it->second;
  b.lastUsed = frame_;
  if (b.built) return &b;
  const std::size_t n = static_cast<std::size_t>(key.dw) * static_cast<std::size_t>(key.dh);
  if (pixels_ + n > kBudgetPixels) return nullptr;
  b.finals.resize(n);
  b.spans.resize(static_cast<std::size_t>(key.dh));
  b.built = made = true;
  pixels_ += n;
  return &b;
}

void CopyBlocks::EndFrame() {
  ++frame_;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (frame_ - it->second.lastUsed > kKeptFrames) {
      pixels_ -= it->second.finals.size();
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
}

bool DrawnAsRectangle(const GeometryArrays& g, const int prev[3], const int cur[3]) {
  int shared = 0;
  for (int j = 0; j < 3; ++j)
    if (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ++shared;
  if (shared != 2) return false;
  auto pos = [&g](int k) { return PositionOf(g, k); };
  const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
  // The current triangle's top-left and bottom-right corners, then the
  // corner left in each triangle.
  int A, B;
  RectangleCorners(g, cur, A, B);
  const int C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
  const int C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
  const Vec2 a = pos(A), b = pos(B);
  auto rightAngled = [&](Vec2 q) { return (a.x == q.x && b.y == q.y) || (a.y == q.y && b.x == q.x); };
  if (!rightAngled(pos(C)) || !rightAngled(pos(C2))) return false;
  auto color = [&g](int k) {
    const std::uint8_t* c = g.color + static_cast<std::ptrdiff_t>(k) * g.colorStride;
    return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
           static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[3]) << 24;
  };
  const std::uint32_t c = color(A);
  if (color(B) != c || color(C) != c || color(C2) != c) return false;
  if (g.uv) {
    for (int k : {A, B, C, C2}) {
      const float u = UvOf(g, k).x;
      if (!(u >= 0.0f && u <= 1.0f)) return false;
    }
  }
  return true;
}

QUOLT_LINE_ALIGNED bool CopyRectangle(const PixelTarget& t, const Image& img, const GeometryArrays& g, const int cur[3],
                                      Rgba8 tint, bool baked, CopyBlocks* blocks) {
  if (img.empty() || !g.uv) return false;
  int A, B;
  RectangleCorners(g, cur, A, B);
  const float texw = static_cast<float>(img.width()), texh = static_cast<float>(img.height());
  const Vec2 uvA = UvOf(g, A), uvB = UvOf(g, B), a = PositionOf(g, A), b = PositionOf(g, B);
  int sx = static_cast<int>(uvA.x * texw), sy = static_cast<int>(uvA.y * texh);
  int sw = static_cast<int>(uvB.x * texw - static_cast<float>(sx)), sh = static_cast<int>(uvB.y * texh - static_cast<float>(sy));
  if (sw == 0 || sh == 0) return false;
  const bool flipX = sw < 0, flipY = sh < 0;
  if (flipX) sw = -sw, sx -= sw;
  if (flipY) sh = -sh, sy -= sh;
  // Cut to the texture, as the renderer does.
  const int cx0 = std::max(sx, 0), cy0 = std::max(sy, 0);
  const int cx1 = std::min(sx + sw, img.width()), cy1 = std::min(sy + sh, img.height());
  if (cx0 != sx || cy0 != sy || cx1 != sx + sw || cy1 != sy + sh) return false;
  const float dxf = a.x, dyf = a.y, dwf = b.x - a.x, dhf = b.y - a.y;
  constexpr float kFar = 1 << 24;
  if (!(std::fabs(dxf) < kFar && std::fabs(dyf) < kFar && dwf < kFar && dhf < kFar)) return false;
  const int dx = static_cast<int>(dxf), dy = static_cast<int>(dyf), dw = static_cast<int>(dwf), dh = static_cast<int>(dhf);
  if (dw <= 0 || dh <= 0) return false;
  if ((sw < 2 || sh < 2) && !(sw == dw && sh == dh)) return false;
  int left = std::max(0, dx), top = std::max(0, dy);
  int right = std::min(t.width, dx + dw), bottom = std::min(t.height, dy + dh);
  CutToClip(t, left, top, right, bottom);
  if (!t.pixels || right <= left || bottom <= top) return true;
  thread_local std::vector<std::uint32_t> cols, rows;
  if (sw == dw && sh == dh) {
    // Copied texel for texel, mirrored or not.
    cols.resize(static_cast<size_t>(dw));
    rows.resize(static_cast<size_t>(dh));
    for (int i = 0; i < dw; ++i) cols[static_cast<size_t>(flipX ? dw - 1 - i : i)] = static_cast<std::uint32_t>(i) << 8;
    for (int i = 0; i < dh; ++i) rows[static_cast<size_t>(flipY ? dh - 1 - i : i)] = static_cast<std::uint32_t>(i) << 8;
  } else {
    SampleSteps(sw, dw, flipX, cols);
    SampleSteps(sh, dh, flipY, rows);
  }
  const std::uint32_t* px = reinterpret_cast<const std::uint32_t*>(img.data());
  const int pitch = img.width();
  const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  const bool modulate = !baked && !white;  // else blended as a plain picture with its own alpha
  const bool bake = baked && !white;       // texels multiplied by the colour first
  // A texel (bytes r, g, b, a) as the texture holds it, as A, R, G, B bytes.
  // Baking multiplies each byte by the colour's: tables of the products,
  // kept while the colour stays the same (crowds share one).
  thread_local std::uint32_t bakeTable[4][256];
  thread_local std::uint32_t bakeFor = 0xFFFFFFFFu;
  const std::uint32_t tintKey = static_cast<std::uint32_t>(tint.r) | static_cast<std::uint32_t>(tint.g) << 8 |
                                static_cast<std::uint32_t>(tint.b) << 16 | static_cast<std::uint32_t>(tint.a) << 24;
  if (bake && bakeFor != tintKey) {
    bakeFor = tintKey;
    for (std::uint32_t v = 0; v < 256; ++v) {
      bakeTable[0][v] = (v * tint.r / 255u) << 16;
      bakeTable[1][v] = (v * tint.g / 255u) << 8;
      bakeTable[2][v] = v * tint.b / 255u;
      bakeTable[3][v] = (v * tint.a / 255u) << 24;
    }
  }
  auto texel = [&](std::uint32_t p) {
    if (bake)
      return bakeTable[0][p & 0xFFu] | bakeTable[1][(p >> 8) & 0xFFu] | bakeTable[2][(p >> 16) & 0xFFu] | bakeTable[3][p >> 24];
    const std::uint32_t r = p & 0xFFu, gr = (p >> 8) & 0xFFu, bl = (p >> 16) & 0xFFu, al = p >> 24;
    return al << 24 | r << 16 | gr << 8 | bl;
  };
  const std::uint32_t* colAt = cols.data() - dx;
  const std::uint32_t* rowAt = rows.data() - dy;
  const std::vector<std::uint32_t>* spans = img.width() <= 0xFFFF ? &img.RowSpans() : nullptr;
  // What a scaled texel (ARGB) puts on the screen, worked out once per
  // texel value: its alpha in the top byte and, below, the colour the blend
  // adds (modulated: tinted and multiplied by that alpha; plain: the texel's
  // own colour, weighed per pixel below).
  auto finalOf = [&](std::uint32_t s) {
    if (!modulate) return s;
    std::uint32_t r = (s >> 16) & 0xFFu, gr = (s >> 8) & 0xFFu, bl = s & 0xFFu, al = s >> 24;
    r = r * tint.r / 255u, gr = gr * tint.g / 255u, bl = bl * tint.b / 255u;
    al = al * tint.a / 255u;
    if (al != 255) r = r * al / 255u, gr = gr * al / 255u, bl = bl * al / 255u;
    return al << 24 | r << 16 | gr << 8 | bl;
  };
  std::uint32_t lastIn = 0, lastOut = finalOf(texel(0));
  // The final texel of a pixel sampling column step cs of texel rows r0 and
  // r1 (the lower weighed fy), as the rows below work it out (blocks).
  auto finalAt = [&](const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t fy, std::uint32_t cs) {
    const std::uint32_t fx = cs & 255u, i = cs >> 8, i1 = fx ? i + 1 : i;
    const std::uint32_t p00 = r0[i], p01 = r0[i1], p10 = r1[i], p11 = r1[i1];
    if (p00 == p01 && p00 == p10 && p00 == p11) return finalOf(texel(p00));
    return finalOf(ScaledTexel(texel(p00), texel(p01), texel(p10), texel(p11), fx, fy));
  };
  auto texelRow = [&](std::uint32_t rs) {
    return px + static_cast<size_t>(sy + static_cast<int>(rs >> 8)) * static_cast<size_t>(pitch) + sx;
  };
  CopyBlocks::Block* block = nullptr;
  if (blocks && dw * dh <= CopyBlocks::kMaxBlockPixels) {
    CopyBlocks::Key key;
    key.image = img.id(), key.version = img.version(), key.tint = tintKey;
    key.sx = sx, key.sy = sy, key.sw = sw, key.sh = sh, key.dw = dw, key.dh = dh;
    key.how = (modulate ? 4 : 0) | (bake ? 8 : 0) | (flipX ? 1 : 0) | (flipY ? 2 : 0);
    bool made = false;
    block = blocks->Find(key, made);
    if (made) {
      for (int j = 0; j < dh; ++j) {
        const std::uint32_t rs = rows[static_cast<size_t>(j)];
        const std::uint32_t fy = rs & 255u;
        const std::uint32_t* r0 = texelRow(rs);
        const std::uint32_t* r1 = fy ? r0 + pitch : r0;
        std::uint32_t* f = block->finals.data() + static_cast<size_t>(j) * static_cast<size_t>(dw);
        int lo = dw, hi = 0;
        for (int i = 0; i < dw; ++i) {
          f[i] = finalAt(r0, r1, fy, cols[static_cast<size_t>(i)]);
          if (f[i] >> 24) lo = std::min(lo, i), hi = i + 1;
        }
        block->spans[static_cast<size_t>(j)] = static_cast<std::uint32_t>(lo) | static_cast<std::uint32_t>(hi) << 16;
      }
    }
  }
  if (block) {
    for (int y = top; y < bottom; ++y) {
      const int j = y - dy;
      const std::uint32_t span = block->spans[static_cast<size_t>(j)];
      const int xl = std::max(left, dx + static_cast<int>(span & 0xFFFFu)), xr = std::min(right, dx + static_cast<int>(span >> 16));
      const std::uint32_t* f = block->finals.data() + static_cast<size_t>(j) * static_cast<size_t>(dw) - dx;
      std::uint32_t* out = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
      int x = xl;
#if defined(QUOLT_SSE2_PIXELS)
      for (; x + 4 <= xr; x += 4) PutFinalsFour(out + x, f + x, modulate);
#endif
      for (; x < xr; ++x) PutFinal(out[x], f[x], modulate);
    }
    return true;
  }
#if defined(QUOLT_SSE2_PIXELS)
  // Magnified, neighbouring pixels mostly show the same texel, which the
  // one-pixel loop works out once for the whole run: faster there.
  const bool vector = sw >= dw;
  const CopyMode vmode = modulate ? CopyMode::kModulated : bake ? CopyMode::kBaked : CopyMode::kPlain;
  const bool opaqueAfter = vmode == CopyMode::kPlain || (vmode == CopyMode::kBaked && tint.a == 255);
  const __m128i vtint = _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
#endif
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t rs = rowAt[y];
    const std::uint32_t fy = rs & 255u;
    const std::uint32_t* r0 = texelRow(rs);
    const std::uint32_t* r1 = fy ? r0 + pitch : r0;
    std::uint32_t* out = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
    // A pixel whose four texels are all clear stays as it is: the row's run
    // is cut to the pixels reaching the columns the two texel rows fill.
    int xl = left, xr = right;
    if (spans) {
      const int ty = sy + static_cast<int>(rs >> 8);
      std::uint32_t s0 = (*spans)[static_cast<size_t>(ty)], s1 = fy ? (*spans)[static_cast<size_t>(ty + 1)] : 0u;
      if (s0 == 0) s0 = s1;
      if (s1 == 0) s1 = s0;
      if (s0 == 0) continue;
      const int lo = std::min<int>(s0 & 0xFFFFu, s1 & 0xFFFFu) - sx, hi = std::max<int>(s0 >> 16, s1 >> 16) - sx;
      auto reaches = [&](int x) {
        const std::uint32_t cs = colAt[x];
        const int i = static_cast<int>(cs >> 8), i1 = (cs & 255u) ? i + 1 : i;
        return i < hi && i1 >= lo;
      };
      while (xl < xr && !reaches(xl)) ++xl;
      while (xr > xl && !reaches(xr - 1)) --xr;
    }
    int x = xl;
#if defined(QUOLT_SSE2_PIXELS)
    {
      const std::uint32_t gy = 128u - fy;
      const __m128i gyfy = _mm_set_epi32(0, 0, static_cast<int>(fy * 0x10001u), static_cast<int>(gy * 0x10001u));
      if (vector)
        for (; x + 4 <= xr; x += 4) CopyFour(out, colAt, x, r0, r1, gyfy, vmode, vtint, opaqueAfter);
    }
#endif
    for (; x < xr; ++x) {
      const std::uint32_t cs = colAt[x];
      const std::uint32_t fx = cs & 255u;
      const std::uint32_t i = cs >> 8;
      const std::uint32_t i1 = fx ? i + 1 : i;
      const std::uint32_t p00 = r0[i], p01 = r0[i1], p10 = r1[i], p11 = r1[i1];
      std::uint32_t f;  // the final texel, as finalOf gives it
      if (p00 == p01 && p00 == p10 && p00 == p11) {
        if (p00 != lastIn) lastIn = p00, lastOut = finalOf(texel(p00));
        f = lastOut;
      } else {
        f = finalOf(ScaledTexel(texel(p00), texel(p01), texel(p10), texel(p11), fx, fy));
      }
      PutFinal(out[x], f, modulate);
    }
  }
  return true;
}

namespace {

// A scaled copy (not mirrored) that crosses the clip but stays on the
// screen: the renderer scales straight into the screen and works out the
// part of the picture under the clipped rectangle again (in doubles,
// rounded to whole texels and pixels), which is then scaled to the cut
// size, with steps of its own. Source and destination are changed to those
// parts; false when nothing is left to draw. Copies reaching past the
// screen are scaled whole into a scratch first and only cut, as are
// mirrored ones.
bool RecutScaled(const PixelTarget& t, const Image& img, int& sx, int& sy, int& sw, int& sh, int& dx, int& dy, int& dw,
                 int& dh) {
  int cl = 0, ct = 0, cr = t.width, cb = t.height;
  CutToClip(t, cl, ct, cr, cb);
  const double scaleW = static_cast<double>(dw) / sw, scaleH = static_cast<double>(dh) / sh;
  double sx0 = sx, sx1 = sx + sw, sy0 = sy, sy1 = sy + sh;
  double dx0 = dx - cl, dx1 = dx + dw - cl, dy0 = dy - ct, dy1 = dy + dh - ct;
  const double cw = cr - cl, ch = cb - ct;
  if (dx0 < 0) sx0 -= dx0 / scaleW, dx0 = 0;
  if (dx1 > cw) sx1 -= (dx1 - cw) / scaleW, dx1 = cw;
  if (dy0 < 0) sy0 -= dy0 / scaleH, dy0 = 0;
  if (dy1 > ch) sy1 -= (dy1 - ch) / scaleH, dy1 = ch;
  dx0 += cl, dx1 += cl, dy0 += ct, dy1 += ct;
  // Rounded, then cut to the picture and to the clip.
  auto cut = [](int& at, int& size, int lo, int hi) {
    const int end = std::min(at + size, hi);
    at = std::max(at, lo);
    size = end - at;
  };
  sx = static_cast<int>(std::round(sx0)), sy = static_cast<int>(std::round(sy0));
  sw = static_cast<int>(std::round(sx1 - sx0)), sh = static_cast<int>(std::round(sy1 - sy0));
  dx = static_cast<int>(std::round(dx0)), dy = static_cast<int>(std::round(dy0));
  dw = static_cast<int>(std::round(dx1 - dx0)), dh = static_cast<int>(std::round(dy1 - dy0));
  cut(sx, sw, 0, img.width()), cut(sy, sh, 0, img.height());
  cut(dx, dw, cl, cr), cut(dy, dh, ct, cb);
  return dw > 0 && dh > 0 && sw > 0 && sh > 0;
}

}  // namespace

bool CopyClippedRectangle(const PixelTarget& t, const Image& img, const GeometryArrays& g, const int cur[3], Rgba8 tint,
                          bool baked, CopyBlocks* blocks) {
  if (!t.clip.enabled || img.empty() || !g.uv) return CopyRectangle(t, img, g, cur, tint, baked, blocks);
  // The rectangles as CopyRectangle reads them.
  int A, B;
  RectangleCorners(g, cur, A, B);
  const float texw = static_cast<float>(img.width()), texh = static_cast<float>(img.height());
  const Vec2 uvA = UvOf(g, A), uvB = UvOf(g, B), a = PositionOf(g, A), b = PositionOf(g, B);
  int sx = static_cast<int>(uvA.x * texw), sy = static_cast<int>(uvA.y * texh);
  int sw = static_cast<int>(uvB.x * texw - static_cast<float>(sx)), sh = static_cast<int>(uvB.y * texh - static_cast<float>(sy));
  constexpr float kFar = 1 << 24;
  const float dwf = b.x - a.x, dhf = b.y - a.y;
  if (sw <= 0 || sh <= 0 || !(std::fabs(a.x) < kFar && std::fabs(a.y) < kFar && dwf < kFar && dhf < kFar))
    return CopyRectangle(t, img, g, cur, tint, baked, blocks);  // mirrored or not to be drawn here: as it is
  int dx = static_cast<int>(a.x), dy = static_cast<int>(a.y), dw = static_cast<int>(dwf), dh = static_cast<int>(dhf);
  int cl = 0, ct = 0, cr = t.width, cb = t.height;
  CutToClip(t, cl, ct, cr, cb);
  const bool inside = dx >= cl && dy >= ct && dx + dw <= cr && dy + dh <= cb;
  const bool offScreen = dx < 0 || dy < 0 || dx + dw > t.width || dy + dh > t.height;
  if (dw <= 0 || dh <= 0 || (sw == dw && sh == dh) || inside || offScreen || sx < 0 || sy < 0 ||
      sx + sw > img.width() || sy + sh > img.height())
    return CopyRectangle(t, img, g, cur, tint, baked, blocks);
  if (!RecutScaled(t, img, sx, sy, sw, sh, dx, dy, dw, dh)) return true;
  // The cut copy handed on as corners from which CopyRectangle reads those
  // rectangles back (texels by their middles, read back cut to whole ones).
  const float fx0 = (static_cast<float>(sx) + 0.5f) / texw, fy0 = (static_cast<float>(sy) + 0.5f) / texh;
  const float fx1 = (static_cast<float>(sx + sw) + 0.5f) / texw, fy1 = (static_cast<float>(sy + sh) + 0.5f) / texh;
  const int rx = static_cast<int>(fx0 * texw), ry = static_cast<int>(fy0 * texh);
  if (rx != sx || ry != sy || static_cast<int>(fx1 * texw - static_cast<float>(rx)) != sw ||
      static_cast<int>(fy1 * texh - static_cast<float>(ry)) != sh)
    return false;  // the renderer's to draw
  const float x0 = static_cast<float>(dx), y0 = static_cast<float>(dy);
  const float x1 = static_cast<float>(dx + dw), y1 = static_cast<float>(dy + dh);
  const float xy[6] = {x0, y0, x1, y1, x1, y0}, uv[6] = {fx0, fy0, fx1, fy1, fx1, fy0};
  GeometryArrays cut = g;
  cut.xy = xy, cut.xyStride = 2 * static_cast<int>(sizeof(float));
  cut.uv = uv, cut.uvStride = 2 * static_cast<int>(sizeof(float));
  cut.color = nullptr, cut.colorStride = 0;
  const int corners[3] = {0, 1, 2};
  return CopyRectangle(t, img, cut, corners, tint, baked, blocks);
}

}  // namespace engine
