#include "game/prefabs/level_visuals.h"

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/scene/game_object.h"
#include "game/level/fill_image.h"

namespace game {

namespace {

float Cross(engine::Vec2 o, engine::Vec2 a, engine::Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<engine::Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

bool InTriangle(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

void Emit(engine::WorldDrawContext& ctx, const engine::Affine2& toScreen, engine::Vec2 a, engine::Vec2 b,
          engine::Vec2 c, engine::Color color) {
  engine::DrawList& list = *ctx.list;
  int base = list.BeginUntextured();
  engine::Rgba8 rgba = engine::Rgba8::From(color);
  list.AddVertex(toScreen.Apply(engine::Vec3(a)).xy(), rgba);
  list.AddVertex(toScreen.Apply(engine::Vec3(b)).xy(), rgba);
  list.AddVertex(toScreen.Apply(engine::Vec3(c)).xy(), rgba);
  list.AddTriangle(base, base + 1, base + 2);
}

}  // namespace

std::vector<std::array<engine::Vec2, 3>> Triangulate(const std::vector<engine::Vec2>& polygon) {
  std::vector<std::array<engine::Vec2, 3>> out;
  std::vector<engine::Vec2> p = polygon;
  if (p.size() < 3) return out;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  std::vector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      engine::Vec2 a = p[ia], b = p[ib], c = p[ic];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t k : idx)
        if (k != ia && k != ib && k != ic && InTriangle(p[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: draw what was found
  }
  if (idx.size() == 3) out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
  return out;
}

void AppendGround(ShapeDrawer& drawer, const std::vector<engine::Vec2>& outline, engine::Color earth,
                  engine::Color grass) {
  for (const auto& t : Triangulate(outline)) drawer.triangles.push_back({t[0], t[1], t[2], earth});
  // Grass on the edges that face up: with the solid on the left going round,
  // an edge running in -x has the open side above it.
  std::vector<engine::Vec2> p = outline;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const float depth = 0.18f;
  for (size_t i = 0; i < p.size(); ++i) {
    engine::Vec2 a = p[i], b = p[(i + 1) % p.size()];
    engine::Vec2 d = b - a;
    float len = d.magnitude();
    if (len < 1e-4f) continue;
    engine::Vec2 outward{d.y / len, -d.x / len};
    if (outward.y < 0.6f) continue;
    engine::Vec2 in = -outward * depth;
    drawer.triangles.push_back({a, b, b + in, grass});
    drawer.triangles.push_back({a, b + in, a + in, grass});
  }
}

void AppendSpikes(ShapeDrawer& drawer, engine::Vec2 size) {
  const int count = std::max(1, static_cast<int>(std::lround(size.x / 0.4f)));
  const float w = size.x / static_cast<float>(count);
  const float bottom = -size.y * 0.5f, top = size.y * 0.5f;
  const engine::Color light{0.88f, 0.9f, 0.93f, 1}, shade{0.64f, 0.68f, 0.75f, 1};
  const engine::Color base{0.42f, 0.45f, 0.52f, 1};
  const float left = -size.x * 0.5f;
  for (int i = 0; i < count; ++i) {
    float x0 = left + w * static_cast<float>(i), x1 = x0 + w, xm = (x0 + x1) * 0.5f;
    drawer.triangles.push_back({{x0, bottom}, {xm, bottom}, {xm, top}, shade});
    drawer.triangles.push_back({{xm, bottom}, {x1, bottom}, {xm, top}, light});
  }
  const float h = std::min(0.08f, size.y * 0.25f);
  drawer.triangles.push_back({{left, bottom}, {-left, bottom}, {-left, bottom + h}, base});
  drawer.triangles.push_back({{left, bottom}, {-left, bottom + h}, {left, bottom + h}, base});
}

void ShapeDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list) return;
  const engine::Affine2 m = ctx.worldToScreen * transform().LocalToWorld();
  for (const Triangle& t : triangles) Emit(ctx, m, t.a, t.b, t.c, t.color);
}

void RadialFillDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list) return;
  const FillImage* image = gameObject().GetComponent<FillImage>();
  const float fill = image ? image->fillAmount() : 0.0f;
  const engine::Affine2 m = ctx.worldToScreen * transform().LocalToWorld();
  const int segments = 40;
  const float inner = radius - thickness * 0.5f, outer = radius + thickness * 0.5f;
  auto at = [](float r, float turn) {
    // Clockwise from the top.
    float a = engine::kPi * 0.5f - turn * 2 * engine::kPi;
    return engine::Vec2{r * std::cos(a), r * std::sin(a)};
  };
  auto ring = [&](float from, float to, engine::Color color) {
    int n = std::max(1, static_cast<int>(std::ceil((to - from) * segments)));
    for (int i = 0; i < n; ++i) {
      float t0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
      float t1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(n);
      Emit(ctx, m, at(inner, t0), at(outer, t0), at(outer, t1), color);
      Emit(ctx, m, at(inner, t0), at(outer, t1), at(inner, t1), color);
    }
  };
  if (showBack && fill < 1) ring(fill, 1, backColor);
  if (fill > 0) ring(0, fill, fillColor);
}

}  // namespace game

#include "game/prefabs/tiled_map.h"

namespace game {

void AppendTileGround(ShapeDrawer& drawer, const TileLayer& layer, engine::Color earth, engine::Color grass) {
  const float depth = 0.18f;
  for (int row = 0; row < layer.height; ++row) {
    const float top = static_cast<float>(layer.height - row), bottom = top - 1;
    auto runs = [&](auto cell, auto emit) {
      int col = 0;
      while (col < layer.width) {
        if (!cell(col)) {
          ++col;
          continue;
        }
        int start = col;
        while (col < layer.width && cell(col)) ++col;
        emit(static_cast<float>(start), static_cast<float>(col));
      }
    };
    runs([&](int c) { return layer.Solid(c, row); },
         [&](float x0, float x1) {
           drawer.triangles.push_back({{x0, bottom}, {x1, bottom}, {x1, top}, earth});
           drawer.triangles.push_back({{x0, bottom}, {x1, top}, {x0, top}, earth});
         });
    runs([&](int c) { return layer.Solid(c, row) && !layer.Solid(c, row - 1); },
         [&](float x0, float x1) {
           drawer.triangles.push_back({{x0, top - depth}, {x1, top - depth}, {x1, top}, grass});
           drawer.triangles.push_back({{x0, top - depth}, {x1, top}, {x0, top}, grass});
         });
  }
}

}  // namespace game
