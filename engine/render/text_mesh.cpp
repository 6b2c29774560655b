/*
 * Draws a world label by rasterising its text at the pixel size it will have on screen and placing
 * the image on one quad. Because that size follows the camera and the object's scale, zooming asks
 * for new images, which the text cache keeps. size() measures at a fixed pixel size instead, so
 * its answer does not depend on the camera.
 */
#include "engine/render/text_mesh.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

namespace {
constexpr int kMeasureSize = 64;
}

Vec2 TextMesh::size() const {
  if (text.empty() || fontSize <= 0) return {};
  // k is pixels per local unit. A fontSize of 0.5 gives 128, so a line measured at 256 pixels is 2
  // units wide.
  float k = kMeasureSize / fontSize;
  TextMetrics m = MeasureText(text, kMeasureSize, wrapWidth > 0 ? wrapWidth * k : 0, font);
  return {m.width / k, m.height / k};
}

void TextMesh::DrawWorld(WorldDrawContext& ctx) {
  if (text.empty() || fontSize <= 0 || color.a <= 0) return;
  const Affine2 local = transform().LocalToWorld();
  const Affine2 m = ctx.worldToScreen * local;
  // Screen pixels per local unit, vertically.
  float k = m.ApplyVector({0, 1}).magnitude();
  int px = static_cast<int>(std::lround(fontSize * k));
  if (px < 2) return;
  // Above the cap the image stops growing, but unit is computed from the capped px, so the quad
  // keeps its size and the image is stretched.
  px = std::min(px, 400);
  float wrapPx = wrapWidth > 0 ? wrapWidth * px / fontSize : 0;
  auto img = RasterizeText(text, px, alignment, wrapPx, font);
  if (!img || img->empty()) return;
  float unit = fontSize / px;  // local units per image pixel
  Vec2 size{img->width() * unit, img->height() * unit};
  Vec2 pivot = AnchorPivot(anchor);
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  const Vec2 corners[4] = {{x0, y0 + size.y}, {x0 + size.x, y0 + size.y}, {x0 + size.x, y0}, {x0, y0}};
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 s = m.Apply({corners[i].x, corners[i].y, 0});
    p[i] = {s.x, s.y};
  }
  float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  // This test comes after rasterising because the quad's extent depends on the image's size.
  if (maxX < 0 || minX > ctx.screenWidth || maxY < 0 || minY > ctx.screenHeight) return;
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ctx.list->AddQuad(img, img.get(), p, uv, Rgba8::From(color));
}

}  // namespace engine
