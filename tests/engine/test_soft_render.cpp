// The software device's own ways of drawing: translucent triangles blended in
// place, shading cut into bands, large pictures drawn from copies at their
// shown size. Each must give the pixels the plain way gives, near enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/draw_device.h"
#include "engine/render/draw_list.h"
#include "engine/render/soft_raster.h"
#include "engine/render/soft_shading.h"

namespace {

using namespace engine;

constexpr Rgba8 kBack{10, 20, 30, 255};

Image Draw(DrawDevice& device, const DrawList& list) {
  device.Begin(Color{kBack.r / 255.0f, kBack.g / 255.0f, kBack.b / 255.0f, 1});
  device.Submit(list);
  device.End();
  Image out;
  EXPECT_TRUE(device.ReadPixels(out));
  return out;
}

bool IsBack(Rgba8 p) { return p.r == kBack.r && p.g == kBack.g && p.b == kBack.b; }

void Triangle(DrawList& list, Vec2 a, Vec2 b, Vec2 c, Rgba8 ca, Rgba8 cb, Rgba8 cc) {
  const int base = list.BeginUntextured();
  list.AddVertex(a, ca);
  list.AddVertex(b, cb);
  list.AddVertex(c, cc);
  list.AddTriangle(base, base + 1, base + 2);
}

TEST(SoftRaster, TranslucentTrianglesCoverThePixelsTheRendererFillsForOpaqueOnes) {
  // Opaque triangles go to the renderer, translucent ones are blended by the
  // device: the same triangle must touch the same pixels either way, edges
  // through pixel centres included (they come often with whole-pixel corners).
  auto device = CreateOffscreenDevice(64, 64);
  ASSERT_TRUE(device);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-10, 74);
  for (int i = 0; i < 150; ++i) {
    Vec2 p[3];
    for (Vec2& q : p) q = {at(rng), at(rng)};
    if (i % 3 == 0)
      for (Vec2& q : p) q = {std::floor(q.x * 0.25f) * 4, std::floor(q.y * 0.25f) * 4};  // many ties
    DrawList solid, faint;
    Triangle(solid, p[0], p[1], p[2], {200, 40, 40, 255}, {200, 40, 40, 255}, {200, 40, 40, 255});
    Triangle(faint, p[0], p[1], p[2], {200, 40, 40, 255}, {200, 40, 40, 255}, {200, 40, 40, 254});
    const Image a = Draw(*device, solid), b = Draw(*device, faint);
    int differ = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) differ += IsBack(a.GetPixel(x, y)) != IsBack(b.GetPixel(x, y));
    EXPECT_EQ(differ, 0) << "triangle " << i << ": (" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y
                         << ") (" << p[2].x << "," << p[2].y << ")";
  }
}

TEST(SoftRaster, BlendsOncePerPixelWithColoursTakenAtPixelCentres) {
  std::vector<std::uint32_t> px(16 * 16, 0xFF000000u);
  PixelTarget t{px.data(), 16, 16, 16, {}};
  // A square of two half-transparent white triangles, cut along a diagonal
  // through pixel centres: every pixel in it blended once, none outside.
  const Vertex quad[4] = {{{2, 2}, {255, 255, 255, 128}, {}},
                          {{10, 2}, {255, 255, 255, 128}, {}},
                          {{10, 10}, {255, 255, 255, 128}, {}},
                          {{2, 10}, {255, 255, 255, 128}, {}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  BlendTriangles(t, quad, idx, 6);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
      EXPECT_EQ(px[static_cast<size_t>(y * 16 + x)] & 0xFF, inside ? 128u : 0u) << x << "," << y;
    }
  // A sliver one pixel wide fading to nothing at one corner: the pixel it
  // covers takes the colour at its centre (a quarter, a half and a quarter
  // of the corners' alphas there).
  std::fill(px.begin(), px.end(), 0xFF000000u);
  const Vertex sliver[3] = {{{4.3f, 4.1f}, {255, 255, 255, 255}, {}},
                            {{4.4f, 6.5f}, {255, 255, 255, 255}, {}},
                            {{5.4f, 6.4f}, {255, 255, 255, 0}, {}}};
  BlendTriangles(t, sliver, idx, 3);
  EXPECT_NEAR(static_cast<int>(px[5 * 16 + 4] & 0xFF), 128, 2);
  // The clip rectangle holds.
  std::fill(px.begin(), px.end(), 0xFF000000u);
  t.clip = {0, 0, 6, 16, true};
  BlendTriangles(t, quad, idx, 6);
  EXPECT_EQ(px[3 * 16 + 5] & 0xFF, 128u);
  EXPECT_EQ(px[3 * 16 + 6] & 0xFF, 0u);
}

TEST(SoftShading, ShadedFansAndRectanglesKeepTheirColoursAndLeaveNoCracks) {
  // A cell of ground with a rounded corner, cut into a fan and shaded top to
  // bottom, an upright rectangle shaded side to side, and one shaded both ways
  // (left whole): drawn through the device they match the straight blend
  // within a step or two, and no pixel well inside is left unfilled.
  auto device = CreateOffscreenDevice(120, 100);
  ASSERT_TRUE(device);
  DrawList list;
  std::vector<Vec2> cell{{3.3f, 90.6f}, {60.7f, 90.6f}};
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i) / 8.0f;
    cell.push_back({60.7f - 20 + 20 * std::cos(a), 8.2f + 20 - 20 * std::sin(a)});
  }
  cell.push_back({3.3f, 8.2f});
  auto shade = [](float y) {
    const float t = (y - 8.2f) / (90.6f - 8.2f);
    return Rgba8{static_cast<std::uint8_t>(std::lround(120 - 60 * t)), static_cast<std::uint8_t>(std::lround(90 - 40 * t)),
                 70, 255};
  };
  for (size_t i = 1; i + 1 < cell.size(); ++i)
    Triangle(list, cell[0], cell[i], cell[i + 1], shade(cell[0].y), shade(cell[i].y), shade(cell[i + 1].y));
  const int base = list.BeginUntextured();
  list.AddVertex({70.5f, 10}, {255, 0, 0, 255});
  list.AddVertex({115.5f, 10}, {0, 0, 255, 255});
  list.AddVertex({115.5f, 50}, {0, 0, 255, 255});
  list.AddVertex({70.5f, 50}, {255, 0, 0, 255});
  list.AddQuadIndices(base);
  Triangle(list, {70, 60}, {115, 60}, {70, 95}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255});
  const Image out = Draw(*device, list);

  auto inside = [&](float x, float y) {  // by more than a pixel
    for (size_t i = 0; i < cell.size(); ++i) {
      const Vec2 a = cell[i], b = cell[(i + 1) % cell.size()];
      const Vec2 d = b - a;
      const float cross = d.x * (y - a.y) - d.y * (x - a.x);
      if (cross / d.magnitude() > -1.5f) return false;
    }
    return true;
  };
  int cracks = 0, off = 0, checked = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 64; ++x) {
      if (!inside(x + 0.5f, y + 0.5f)) continue;
      ++checked;
      const Rgba8 p = out.GetPixel(x, y), want = shade(y + 0.5f);
      if (IsBack(p)) ++cracks;
      if (std::abs(p.r - want.r) > 2 || std::abs(p.g - want.g) > 2) ++off;
    }
  EXPECT_GT(checked, 3000);
  EXPECT_EQ(cracks, 0);
  EXPECT_EQ(off, 0);
  for (int x = 71; x < 115; ++x) {
    const float t = (x + 0.5f - 70.5f) / 45.0f;
    EXPECT_NEAR(out.GetPixel(x, 30).r, 255 * (1 - t), 2.5f) << "column " << x;
    EXPECT_NEAR(out.GetPixel(x, 30).b, 255 * t, 2.5f) << "column " << x;
  }
  EXPECT_GT(out.GetPixel(95, 62).g, 100) << "shaded both ways: still shaded";
}

TEST(SoftShading, RunsKeepTheOrderAndTellOpaqueFromTranslucent) {
  // Opaque, translucent, opaque again: three runs in that order, the bands
  // of the shaded rectangle one run of rectangles.
  std::vector<Vertex> v{
      {{0, 0}, {0, 0, 0, 255}, {}},      {{10, 0}, {0, 0, 0, 255}, {}},     {{0, 10}, {0, 0, 0, 255}, {}},
      {{0, 0}, {9, 9, 9, 100}, {}},      {{10, 0}, {9, 9, 9, 100}, {}},     {{0, 10}, {9, 9, 9, 100}, {}},
      {{20, 0}, {0, 0, 0, 255}, {}},     {{30, 0}, {0, 0, 0, 255}, {}},     {{30, 10}, {10, 10, 10, 255}, {}},
      {{20, 0}, {0, 0, 0, 255}, {}},     {{30, 10}, {10, 10, 10, 255}, {}}, {{20, 10}, {10, 10, 10, 255}, {}},
  };
  std::vector<int> idx(v.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::vector<Vertex> outV;
  std::vector<int> outI;
  std::vector<ShadingRun> runs;
  FlattenShading(v.data(), idx.data(), static_cast<int>(idx.size()), 100, 100, outV, outI, runs);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].opaque && !runs[0].rects);
  EXPECT_TRUE(!runs[1].opaque && !runs[1].rects);
  EXPECT_TRUE(runs[2].opaque && runs[2].rects);
  EXPECT_EQ(runs[2].indexCount, 10 * 6) << "ten steps of colour, one band each";
  EXPECT_EQ(outV[static_cast<size_t>(outI[static_cast<size_t>(runs[1].firstIndex)])].color.a, 100);
}

TEST(DrawDevice, LargeScaledTintedPictureLooksTheSameFromItsScaledCopy) {
  // A picture shown large and tinted is scaled as it is drawn on the first
  // frame, from a copy at its shown size on later ones: the two frames agree
  // but for the odd pixel along its soft edge.
  auto device = CreateOffscreenDevice(320, 240);
  ASSERT_TRUE(device);
  auto img = std::make_shared<Image>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
      const float a = std::clamp(30.5f - d, 0.0f, 1.0f);
      img->SetPixel(x, y, {static_cast<std::uint8_t>(4 * x), 255, static_cast<std::uint8_t>(4 * y),
                           static_cast<std::uint8_t>(std::lround(255 * a))});
    }
  DrawList list;
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec2 at[4] = {{10.3f, 12.2f}, {300.6f, 12.2f}, {300.6f, 228.7f}, {10.3f, 228.7f}};
  list.AddQuad(img, img.get(), at, uv, {200, 150, 255, 230});
  const Image first = Draw(*device, list);
  int made = 0;
  Image later;
  for (int i = 0; i < 3; ++i) {
    later = Draw(*device, list);
    made += device->stats().textureUploads;
  }
  EXPECT_GE(made, 1) << "a scaled copy was made";
  // Each pixel near its own or a neighbour's in the first frame: the copy
  // may sit up to half a pixel off, which on the soft edge is a large step.
  int far = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const Rgba8 b = later.GetPixel(x, y);
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const Rgba8 a = first.GetPixel(std::clamp(x + dx, 0, 319), std::clamp(y + dy, 0, 239));
          near = std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
        }
      far += !near;
    }
  EXPECT_LT(far, 20) << "of " << 290 * 216 << " pixels under the picture";
  EXPECT_NEAR(later.GetPixel(110, 125).g, first.GetPixel(110, 125).g, 3);
}

}  // namespace
