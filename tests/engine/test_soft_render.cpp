// The software device's own ways of drawing: translucent triangles blended in
// place, shading cut into bands, large pictures drawn from copies at their
// shown size, textured triangles and rectangle copies done by the device.
// Each must give the pixels the plain way gives, near enough (the textured
// ones exactly).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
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
  // A square of two white triangles of one alpha, cut along a diagonal
  // through pixel centres: every pixel in it blended once (over black, to
  // that alpha), none outside; the nearly opaque blended as well.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (std::uint8_t alpha : {std::uint8_t{1}, std::uint8_t{128}, std::uint8_t{254}, std::uint8_t{255}}) {
    std::fill(px.begin(), px.end(), 0xFF000000u);
    const Vertex square[4] = {{{2, 2}, {255, 255, 255, alpha}, {}},
                              {{10, 2}, {255, 255, 255, alpha}, {}},
                              {{10, 10}, {255, 255, 255, alpha}, {}},
                              {{2, 10}, {255, 255, 255, alpha}, {}}};
    BlendTriangles(t, square, idx, 6);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
        EXPECT_EQ(px[static_cast<size_t>(y * 16 + x)] & 0xFF, inside ? alpha : 0u) << x << "," << y << " alpha " << int{alpha};
      }
  }
  const Vertex quad[4] = {{{2, 2}, {255, 255, 255, 128}, {}},
                          {{10, 2}, {255, 255, 255, 128}, {}},
                          {{10, 10}, {255, 255, 255, 128}, {}},
                          {{2, 10}, {255, 255, 255, 128}, {}}};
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

// ---- textured triangles and rectangle copies drawn by the device ----------

// A picture with hard and soft edges, clear and opaque texels and colour
// ramps: every blend step and texel choice shows.
std::shared_ptr<Image> TestPicture(int w, int h, std::uint32_t seed) {
  auto img = std::make_shared<Image>(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot((x + 0.5f) / w - 0.5f, (y + 0.5f) / h - 0.5f);
      const int edge = std::clamp(static_cast<int>((0.45f - d) * 600), 0, 255);
      const int a = (x + y) % 7 == 0 ? byte(rng) : edge;
      img->SetPixel(x, y, {static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)), static_cast<std::uint8_t>(byte(rng)),
                           static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)), static_cast<std::uint8_t>(a)});
    }
  return img;
}

// A quad's four corners at `at` (screen), turned by `turn` radians, of size
// `size`, mirrored as asked; indices in the order sprites use (0-1-3, 0-3-2,
// rows from the bottom) or the order DrawList::AddQuad uses.
void PictureQuad(DrawList& list, const std::shared_ptr<Image>& img, Vec2 at, Vec2 size, float turn, bool mirrorX,
                 bool mirrorY, Rgba8 color, bool spriteOrder, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
  const float c = std::cos(turn), s = std::sin(turn);
  auto place = [&](float x, float y) { return Vec2{at.x + x * c - y * s, at.y + x * s + y * c}; };
  const float u0 = mirrorX ? uv1.x : uv0.x, u1 = mirrorX ? uv0.x : uv1.x;
  const float v0 = mirrorY ? uv1.y : uv0.y, v1 = mirrorY ? uv0.y : uv1.y;
  if (spriteOrder) {
    const int base = list.Begin(img, img.get());
    list.AddVertex(place(0, size.y), color, {u0, v1});
    list.AddVertex(place(size.x, size.y), color, {u1, v1});
    list.AddVertex(place(0, 0), color, {u0, v0});
    list.AddVertex(place(size.x, 0), color, {u1, v0});
    list.AddTriangle(base, base + 1, base + 3);
    list.AddTriangle(base, base + 3, base + 2);
    return;
  }
  const Vec2 p[4] = {place(0, 0), place(size.x, 0), place(size.x, size.y), place(0, size.y)};
  const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  list.AddQuad(img, img.get(), p, uv, color);
}

int Differing(const Image& a, const Image& b, std::string* first = nullptr) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Rgba8 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      if (first && n == 0)
        *first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + " " +
                 std::to_string(p.g) + " " + std::to_string(p.b) + " against " + std::to_string(q.r) + " " +
                 std::to_string(q.g) + " " + std::to_string(q.b);
      ++n;
    }
  return n;
}

TEST(SoftRaster, DeviceDrawsTexturedQuadsAndTrianglesToTheRenderersPixels) {
  // The same lists on a device drawing textured triangles itself and on one
  // leaving them to the renderer: every pixel the same, on the first frame
  // (tints multiplied per pixel) and the next (tints baked into a copy).
  // Cases: upright, mirrored either way, turned, partly beside the screen,
  // scaled up and down and shown texel for texel, part of a picture, opaque,
  // translucent and white colours, a clip, many overlapping in one batch.
  const Rgba8 colours[] = {{255, 255, 255, 255}, {200, 120, 60, 255}, {90, 200, 255, 170}, {255, 255, 255, 90}};
  struct Case {
    const char* name;
    int quads;
    bool turned, offscreen, sameSize, part, clip, thin = false;
  };
  const Case cases[] = {
      {"upright and mirrored", 24, false, false, false, false, false},
      {"turned", 16, true, false, false, false, false},
      {"beside the screen", 24, false, true, false, false, false},
      {"texel for texel", 16, false, false, true, false, false},
      {"part of the picture", 16, false, false, false, true, false},
      {"clipped, some turned", 24, false, false, false, false, true},
      // A copy of one texel across is the renderer's to draw: it and the
      // device's own pixels must come in the batch's order.
      {"one texel across among others", 24, false, false, false, false, false, true},
  };
  auto own = CreateOffscreenDevice(160, 120, true);
  auto plain = CreateOffscreenDevice(160, 120, false);
  ASSERT_TRUE(own && plain);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      DrawList list;
      if (c.clip) list.SetClip({20, 15, 110, 80, true});
      auto img = TestPicture(8 + static_cast<int>(unit(rng) * 40), 8 + static_cast<int>(unit(rng) * 40), rng());
      const Rgba8 colour = colours[round % 4];
      for (int q = 0; q < c.quads; ++q) {
        Vec2 size = c.sameSize ? Vec2{static_cast<float>(img->width()), static_cast<float>(img->height())}
                               : Vec2{3 + unit(rng) * 70, 3 + unit(rng) * 50};
        Vec2 at{unit(rng) * 150 - 10, unit(rng) * 110 - 10};
        if (c.offscreen) at = {unit(rng) * 240 - 60, unit(rng) * 200 - 60};
        if (c.sameSize) at = {std::floor(at.x) + (q % 2 ? 0.0f : 0.37f), std::floor(at.y) + (q % 3 ? 0.0f : 0.61f)};
        const float turn = c.turned || (c.clip && q % 3 == 0) ? unit(rng) * 6.2832f : 0.0f;
        Vec2 uv0{0, 0}, uv1{1, 1};
        if (c.part) {
          const int x0 = static_cast<int>(unit(rng) * img->width() * 0.5f), y0 = static_cast<int>(unit(rng) * img->height() * 0.5f);
          uv0 = {static_cast<float>(x0) / img->width(), static_cast<float>(y0) / img->height()};
          uv1 = {static_cast<float>(img->width() - x0 / 2) / img->width(), static_cast<float>(img->height() - y0 / 3) / img->height()};
        }
        if (c.thin && q % 2 == 0) uv1.x = uv0.x + 1.0f / img->width();
        const float thinTurn = c.thin && q % 2 == 1 ? 0.5f : turn;
        PictureQuad(list, img, at, size, thinTurn, q % 2 == 1 && !c.thin, q % 5 == 2, colour,
                    q % 4 != 3 && !(c.thin && q % 2 == 0), uv0, uv1);
      }
      for (int frame = 0; frame < 2; ++frame) {
        const Image a = Draw(*own, list), b = Draw(*plain, list);
        std::string where;
        EXPECT_EQ(Differing(a, b, &where), 0) << "frame " << frame << ", first " << where;
      }
    }
  }
}

TEST(SoftRaster, DeviceDrawsShadedTexturedTrianglesToTheRenderersPixels) {
  // Triangles with a colour at each corner and texture coordinates of their
  // own, mixed in one batch with quads (some upright, shaded the same way):
  // colours interpolated by the same integer weights, drawn in the batch's
  // order.
  auto own = CreateOffscreenDevice(96, 80, true);
  auto plain = CreateOffscreenDevice(96, 80, false);
  ASSERT_TRUE(own && plain);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> at(-12, 100), unit(0, 1);
  std::uniform_int_distribution<int> byte(0, 255);
  auto img = TestPicture(32, 24, 3);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DrawList list;
    for (int t = 0; t < 20; ++t) {
      if (t % 4 == 0) {
        PictureQuad(list, img, {at(rng), at(rng)}, {5 + unit(rng) * 40, 5 + unit(rng) * 40}, 0, t % 8 == 0, false,
                    {255, 255, 255, 255}, true);
        continue;
      }
      auto colour = [&] {
        return Rgba8{static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                     static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng))};
      };
      const int base = list.Begin(img, img.get());
      if (t % 4 == 2) {
        // Upright, in the sprites' corner order, a colour at each corner.
        const float x0 = at(rng), y0 = at(rng), x1 = x0 + 4 + unit(rng) * 50, y1 = y0 + 4 + unit(rng) * 40;
        list.AddVertex({x0, y1}, colour(), {0, 1});
        list.AddVertex({x1, y1}, colour(), {1, 1});
        list.AddVertex({x0, y0}, colour(), {0, 0});
        list.AddVertex({x1, y0}, colour(), {1, 0});
        list.AddTriangle(base, base + 1, base + 3);
        list.AddTriangle(base, base + 3, base + 2);
        continue;
      }
      for (int k = 0; k < 3; ++k) list.AddVertex({at(rng), at(rng)}, colour(), {unit(rng), unit(rng)});
      list.AddTriangle(base, base + 1, base + 2);
    }
    const Image a = Draw(*own, list), b = Draw(*plain, list);
    std::string where;
    EXPECT_EQ(Differing(a, b, &where), 0) << "first " << where;
  }
}

TEST(SoftRaster, RowSpansFollowTheTexelsThatAreNotClear) {
  Image img(6, 4, {10, 20, 30, 0});  // clear, whatever the colour
  img.SetPixel(2, 1, {0, 0, 0, 1});
  img.SetPixel(4, 1, {0, 0, 0, 255});
  img.SetPixel(0, 2, {0, 0, 0, 255});
  img.SetPixel(5, 3, {0, 0, 0, 40});
  const std::vector<std::uint32_t> want = {0, 2u | 5u << 16, 0u | 1u << 16, 5u | 6u << 16};
  EXPECT_EQ(img.RowSpans(), want);
  img.SetPixel(0, 0, {0, 0, 0, 9});  // a change is seen
  EXPECT_EQ(img.RowSpans()[0], 0u | 1u << 16);
  img.SetPixel(0, 0, {0, 0, 0, 0});
  EXPECT_EQ(img.RowSpans()[0], 0u);
}

TEST(SoftRaster, CopiesOfPicturesWithClearRowsAndEdgesMatchTheRenderer) {
  // Rows clear but for one texel at either end, clear rows between filled
  // ones, scaled so that pixels blend a clear row or column with a filled
  // one, tinted or not; then the picture changes and is drawn again.
  auto img = std::make_shared<Image>(12, 10, Rgba8{200, 100, 50, 0});
  for (int x = 3; x < 9; ++x) img->SetPixel(x, 4, {255, 0, 0, 255});
  img->SetPixel(0, 2, {0, 255, 0, 255});
  img->SetPixel(11, 6, {0, 0, 255, 120});
  for (int x = 0; x < 12; ++x) img->SetPixel(x, 8, {90, 90, 90, static_cast<std::uint8_t>(x * 20)});
  auto own = CreateOffscreenDevice(160, 120, true);
  auto plain = CreateOffscreenDevice(160, 120, false);
  ASSERT_TRUE(own && plain);
  const Rgba8 colours[] = {{255, 255, 255, 255}, {120, 250, 30, 255}, {255, 255, 255, 100}};
  for (int change = 0; change < 2; ++change) {
    if (change) img->SetPixel(6, 0, {0, 0, 0, 255}), img->SetPixel(5, 4, {0, 0, 0, 0});
    for (const Rgba8 colour : colours) {
      DrawList list;
      const Vec2 sizes[] = {{12, 10}, {37, 29}, {7, 6}, {61, 23}, {25, 51}};
      float x = 0;
      for (const Vec2 size : sizes) {
        PictureQuad(list, img, {x + 0.3f, 5.6f}, size, 0.0f, false, false, colour, true);
        PictureQuad(list, img, {x + 0.7f, 62.2f}, size, 0.0f, true, true, colour, false);
        x += size.x + 2;
      }
      for (int frame = 0; frame < 2; ++frame) {
        const Image a = Draw(*own, list), b = Draw(*plain, list);
        std::string where;
        EXPECT_EQ(Differing(a, b, &where), 0) << "change " << change << ", frame " << frame << ", first " << where;
      }
    }
  }
}

TEST(SoftRaster, CopiesOfEveryNarrowWidthMatchTheRenderer) {
  // Rows of 1 to 9 pixels and wider ones with every remainder past a
  // multiple of four, at every offset against the pixel grid, so that rows
  // are drawn in blocks of pixels and in single pixels at their ends:
  // scaled up and down, mirrored, white, tinted and translucent, over
  // pixels already drawn translucently.
  auto own = CreateOffscreenDevice(128, 128, true);
  auto plain = CreateOffscreenDevice(128, 128, false);
  ASSERT_TRUE(own && plain);
  auto small = TestPicture(5, 4, 21), large = TestPicture(41, 30, 22);
  // Blocks of one opaque colour (and a clear one), so that whole runs of
  // pixels sample four equal texels, opaque or clear.
  auto blocks = std::make_shared<Image>(48, 36, Rgba8{0, 0, 0, 0});
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 48; ++x)
      if ((x / 12 + y / 12) % 3 != 0)
        blocks->SetPixel(x, y, {static_cast<std::uint8_t>(x / 12 * 60), 200, static_cast<std::uint8_t>(y / 12 * 90), 255});
  const Rgba8 colours[] = {{255, 255, 255, 255}, {200, 120, 60, 255}, {90, 200, 255, 170}, {255, 255, 255, 90}};
  for (const Rgba8 colour : colours) {
    DrawList list;
    PictureQuad(list, large, {3.5f, 2.25f}, {120, 90}, 0.0f, false, false, {255, 255, 255, 140}, false);
    for (int w = 1; w <= 15; ++w)
      for (int k = 0; k < 6; ++k) {
        const auto& img = k >= 4 ? blocks : k % 2 ? large : small;
        const Vec2 at{static_cast<float>((w - 1) % 8 * 16 + k % 2 * 0.5f) + static_cast<float>(k),
                      static_cast<float>((w - 1) / 8 * 64 + k * 10) + 0.3f};
        // (the blocks a little under their own size: runs of pixels in one
        // block). All but the first in the corner order drawn as copies.
        const float across = static_cast<float>(k >= 4 ? w + 33 : w);
        PictureQuad(list, img, at, {across, 3.0f + static_cast<float>(k + w % 3) * 3.0f}, 0.0f, k == 2,
                    k == 3, colour, k == 0);
      }
    for (int frame = 0; frame < 2; ++frame) {
      const Image a = Draw(*own, list), b = Draw(*plain, list);
      std::string where;
      EXPECT_EQ(Differing(a, b, &where), 0) << "colour " << int(colour.r) << "," << int(colour.a) << ", frame " << frame
                                            << ", first " << where;
    }
  }
}

TEST(SoftRaster, CopiesThatComeAgainMatchTheRendererFrameAfterFrame) {
  // A crowd: one picture copied many times at one size, on frames one after
  // the other, moving, partly beside the screen, mirrored or
  // not, white, tinted and translucent (tinted copies are baked from the
  // second frame), then the picture changed; and a second picture sharing
  // the sizes. Every frame the renderer's pixels.
  auto own = CreateOffscreenDevice(120, 90, true);
  auto plain = CreateOffscreenDevice(120, 90, false);
  ASSERT_TRUE(own && plain);
  auto picture = TestPicture(24, 20, 31), other = TestPicture(24, 20, 32);
  const Rgba8 colours[] = {{255, 255, 255, 255}, {200, 120, 60, 255}, {90, 200, 255, 170}, {255, 255, 255, 90}};
  const Vec2 sizes[] = {{17, 13}, {24, 20}, {40, 31}, {7, 5}};
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 4) {
      picture->SetPixel(3, 4, {255, 0, 0, 255});
      picture->SetPixel(12, 10, {0, 0, 0, 0});
    }
    DrawList list;
    for (const Rgba8 colour : colours)
      for (int n = 0; n < 12; ++n) {
        const Vec2 size = sizes[n % 4];
        Vec2 at{unit(rng) * 150 - 30, unit(rng) * 120 - 30};
        if (n % 4 == 1) at = {std::floor(at.x), std::floor(at.y)};  // texel for texel
        PictureQuad(list, n % 5 == 4 ? other : picture, at, size, 0.0f, n % 3 == 1, n % 6 == 5, colour, false);
      }
    const Image a = Draw(*own, list), b = Draw(*plain, list);
    std::string where;
    EXPECT_EQ(Differing(a, b, &where), 0) << "frame " << frame << ", first " << where;
  }
}

TEST(SoftRaster, CopiesCutByAClipMatchTheRenderer) {
  // One picture copied across a clip rectangle's every side and corner,
  // over all of it and inside it: scaled down, up, texel for texel,
  // mirrored either way, white, tinted and translucent, as copies and as
  // triangles, at whole and part pixels; drawn twice (tints baked the
  // second time) and four times more (small copies kept as blocks).
  auto own = CreateOffscreenDevice(100, 90, true);
  auto plain = CreateOffscreenDevice(100, 90, false);
  ASSERT_TRUE(own && plain);
  auto picture = TestPicture(23, 19, 41);
  // (the second reaching past the screen's top and right)
  const ClipRect clips[] = {{31, 27, 37, 29, true}, {52, -10, 70, 50, true}};
  struct Size {
    const char* name;
    Vec2 size;
  };
  const Size sizes[] = {
      {"down", {15, 11}}, {"up", {41, 33}}, {"texel for texel", {23, 19}}, {"up by part pixels", {26.7f, 21.3f}}};
  const Rgba8 colours[] = {{255, 255, 255, 255}, {200, 120, 60, 255}, {90, 200, 255, 170}};
  for (const ClipRect& clip : clips)
    for (const Size& s : sizes)
      for (int mirror = 0; mirror < 3; ++mirror)
        for (const Rgba8 colour : colours)
          for (int order = 0; order < 2; ++order)
            for (float part : {0.0f, 0.4f}) {
              DrawList list;
              list.SetClip(clip);
              // Where the copy's middle lands: on each side and corner of
              // the clip and in its middle (a copy over all of the clip and
              // one inside it).
              for (const int cx : {clip.x, clip.x + clip.width / 2, clip.x + clip.width})
                for (const int cy : {clip.y, clip.y + clip.height / 2, clip.y + clip.height}) {
                  const Vec2 at{std::floor(static_cast<float>(cx) - s.size.x / 2) + part,
                                std::floor(static_cast<float>(cy) - s.size.y / 2) + part * 0.5f};
                  PictureQuad(list, picture, at, s.size, 0.0f, mirror == 1, mirror == 2, colour, order == 1);
                }
              // A small copy inside the clip after the others.
              PictureQuad(list, picture, {clip.x + 14.5f, std::max(clip.y, 0) + 9.0f}, {9, 8}, 0.0f, false, false,
                          colour, order == 1);
              for (int frame = 0; frame < 6; ++frame) {
                const Image a = Draw(*own, list), b = Draw(*plain, list);
                std::string where;
                ASSERT_EQ(Differing(a, b, &where), 0)
                    << "clip at " << clip.x << "," << clip.y << ", " << s.name << ", mirrored " << mirror << ", colour "
                    << int(colour.r) << "," << int(colour.a) << (order ? ", triangles" : ", copies") << ", at +" << part
                    << ", frame " << frame << ", first " << where;
              }
            }
}

}  // namespace
