/*
 * Turns ground outlines, tile layers, spike strips and a fill ring into colored triangles and
 * sends them to the draw list. The Append functions add local-space triangles to a ShapeDrawer:
 * flat ones go to triangles, those with a color per corner to shaded. Its DrawWorld then moves
 * these to the screen for each draw, drops those found wholly beside it and submits the rest in
 * stored order, so within each list pieces added later are sent later. RadialFillDrawer stores no
 * triangles and works out its ring afresh from the FillImage on the same object.
 */
#include "game/prefabs/level_visuals.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/scene/game_object.h"
#include "game/level/fill_image.h"

namespace game {

namespace {

// Positive when b lies to the left of the line from o through a: o (0,0), a (1,0), b (0,1) gives
// 1. Zero means the three are in line.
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

// Needs a, b, c counter-clockwise. A point on the border counts as inside, so Triangulate rejects
// an ear that another corner merely touches.
bool InTriangle(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Whether a triangle in screen coordinates lies wholly beside the screen
// (then it is not sent: a long level's ground is mostly out of view).
bool OffScreen(const engine::WorldDrawContext& ctx, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
  const float w = static_cast<float>(ctx.screenWidth) + 1, h = static_cast<float>(ctx.screenHeight) + 1;
  if (ctx.screenWidth <= 0 || ctx.screenHeight <= 0) return false;  // size unknown: send all
  // All three corners must lie past the same side; a triangle whose corners lie on opposite sides
  // may cross the screen and is kept.
  return (a.x < -1 && b.x < -1 && c.x < -1) || (a.x > w && b.x > w && c.x > w) || (a.y < -1 && b.y < -1 && c.y < -1) ||
         (a.y > h && b.y > h && c.y > h);
}

// Each triangle brings its own three vertices, so base must be fetched before they are added. The
// caller has to make sure ctx.list is set, as both DrawWorld methods do first.
void Emit(engine::WorldDrawContext& ctx, const engine::Affine2& toScreen, engine::Vec2 a, engine::Vec2 b,
          engine::Vec2 c, engine::Color color) {
  const engine::Vec2 sa = toScreen.Apply(engine::Vec3(a)).xy();
  const engine::Vec2 sb = toScreen.Apply(engine::Vec3(b)).xy();
  const engine::Vec2 sc = toScreen.Apply(engine::Vec3(c)).xy();
  if (OffScreen(ctx, sa, sb, sc)) return;
  engine::DrawList& list = *ctx.list;
  int base = list.BeginUntextured();
  engine::Rgba8 rgba = engine::Rgba8::From(color);
  list.AddVertex(sa, rgba);
  list.AddVertex(sb, rgba);
  list.AddVertex(sc, rgba);
  list.AddTriangle(base, base + 1, base + 2);
}

}  // namespace

// Ear clipping: cuts off one convex corner at a time whose triangle holds no other corner, until
// three remain. An L shape with six corners gives four triangles; fewer than three corners give
// none.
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
      // Adding idx.size() before subtracting 1 keeps the unsigned index from wrapping below zero
      // when i is 0.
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
  // Done again here because Triangulate turned its own copy; with the wrong direction the grass
  // would land on the undersides.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const float depth = 0.18f;
  for (size_t i = 0; i < p.size(); ++i) {
    engine::Vec2 a = p[i], b = p[(i + 1) % p.size()];
    engine::Vec2 d = b - a;
    float len = d.magnitude();
    if (len < 1e-4f) continue;
    // Turns the edge a quarter turn clockwise: (3,2) to (0,2) has d = (-3,0), so outward is (0,1),
    // straight up.
    engine::Vec2 outward{d.y / len, -d.x / len};
    // outward.y is the cosine of the slope, so edges up to about 53 degrees steep get grass, and
    // walls and ceilings do not.
    if (outward.y < 0.6f) continue;
    engine::Vec2 in = -outward * depth;
    drawer.triangles.push_back({a, b, b + in, grass});
    drawer.triangles.push_back({a, b + in, a + in, grass});
  }
}

void AppendSpikes(ShapeDrawer& drawer, engine::Vec2 size) {
  // Steel teeth with a dark rim on a red warning plate: read as "do not touch".
  // One tooth per 0.36 units, at most 1024 (a longer strip gets wider teeth).
  const float teeth = std::isfinite(size.x) ? size.x / 0.36f : 1.0f;
  // A strip 3.6 wide gets 10 teeth, and one 0.1 wide rounds to 0 and is raised to 1, which keeps
  // the division below defined. A width that is not finite counts as one tooth.
  const int count = static_cast<int>(std::clamp(std::lround(teeth), 1l, 1024l));
  const float w = size.x / static_cast<float>(count);
  const float bottom = -size.y * 0.5f, top = size.y * 0.5f;
  const engine::Color rim{0.23f, 0.21f, 0.31f, 1}, light{0.93f, 0.94f, 0.97f, 1}, shade{0.66f, 0.7f, 0.79f, 1};
  const engine::Color plate{0.86f, 0.27f, 0.3f, 1}, plateDark{0.62f, 0.16f, 0.22f, 1};
  const float left = -size.x * 0.5f;
  const float plateH = std::min(0.12f, size.y * 0.3f);
  // Capped at 15% of a tooth, so the inset of 1.6 edges takes at most 24% of the width from each
  // side and the inner tooth's base cannot turn inside out.
  const float edge = std::min(0.045f, w * 0.15f);
  for (int i = 0; i < count; ++i) {
    float x0 = left + w * static_cast<float>(i), x1 = x0 + w, xm = (x0 + x1) * 0.5f;
    drawer.triangles.push_back({{x0, bottom}, {x1, bottom}, {xm, top}, rim});
    const float ix0 = x0 + edge * 1.6f, ix1 = x1 - edge * 1.6f, itop = top - edge * 2.2f;
    drawer.triangles.push_back({{ix0, bottom}, {xm, bottom}, {xm, itop}, light});
    drawer.triangles.push_back({{xm, bottom}, {ix1, bottom}, {xm, itop}, shade});
  }
  // The plate is added after the teeth so that it covers their bases. The strip is centred on the
  // origin, so -left is its right end.
  drawer.triangles.push_back({{left, bottom}, {-left, bottom}, {-left, bottom + plateH}, plateDark});
  drawer.triangles.push_back({{left, bottom}, {-left, bottom + plateH}, {left, bottom + plateH}, plateDark});
  const float inset = plateH * 0.25f;
  drawer.triangles.push_back({{left + inset, bottom + inset},
                              {-left - inset, bottom + inset},
                              {-left - inset, bottom + plateH - inset},
                              plate});
  drawer.triangles.push_back({{left + inset, bottom + inset},
                              {-left - inset, bottom + plateH - inset},
                              {left + inset, bottom + plateH - inset},
                              plate});
}

void ShapeDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list) return;
  const engine::Affine2 m = ctx.worldToScreen * transform().LocalToWorld();
  for (const Triangle& t : triangles) Emit(ctx, m, t.a, t.b, t.c, t.color);
  engine::DrawList& list = *ctx.list;
  // Shaded triangles follow all flat ones, whatever order they were added in. Emit takes one
  // color, so its steps are repeated here with one per corner.
  for (const Shaded& t : shaded) {
    const engine::Vec2 sa = m.Apply(engine::Vec3(t.a)).xy();
    const engine::Vec2 sb = m.Apply(engine::Vec3(t.b)).xy();
    const engine::Vec2 sc = m.Apply(engine::Vec3(t.c)).xy();
    if (OffScreen(ctx, sa, sb, sc)) continue;
    int base = list.BeginUntextured();
    list.AddVertex(sa, engine::Rgba8::From(t.ca));
    list.AddVertex(sb, engine::Rgba8::From(t.cb));
    list.AddVertex(sc, engine::Rgba8::From(t.cc));
    list.AddTriangle(base, base + 1, base + 2);
  }
}

void RadialFillDrawer::DrawWorld(engine::WorldDrawContext& ctx) {
  if (!ctx.list) return;
  // Looked up for each draw, so the ring follows the current fill; without a FillImage it counts
  // as empty.
  const FillImage* image = gameObject().GetComponent<FillImage>();
  const float fill = image ? image->fillAmount() : 0.0f;
  const engine::Affine2 m = ctx.worldToScreen * transform().LocalToWorld();
  const int segments = 40;
  const float inner = radius - thickness * 0.5f, outer = radius + thickness * 0.5f;
  // turn counts whole circles: 0 is the top, 0.25 the right, 0.5 the bottom.
  auto at = [](float r, float turn) {
    // Clockwise from the top.
    float a = engine::kPi * 0.5f - turn * 2 * engine::kPi;
    return engine::Vec2{r * std::cos(a), r * std::sin(a)};
  };
  auto ring = [&](float from, float to, engine::Color color) {
    // Pieces scale with the arc: at a fill of 0.25 the filled part gets 10 and the rest 30. A
    // sliver still gets one.
    int n = std::max(1, static_cast<int>(std::ceil((to - from) * segments)));
    for (int i = 0; i < n; ++i) {
      float t0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
      float t1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(n);
      Emit(ctx, m, at(inner, t0), at(outer, t0), at(outer, t1), color);
      Emit(ctx, m, at(inner, t0), at(outer, t1), at(inner, t1), color);
    }
  };
  // The back covers just the unfilled part, so the two do not overlap, which matters when the
  // colors are translucent.
  if (showBack && fill < 1) ring(fill, 1, backColor);
  if (fill > 0) ring(0, fill, fillColor);
}

}  // namespace game

#include "engine/serialize/tiled_map.h"

namespace game {

namespace {

engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
engine::Color Tint(engine::Color c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

using Poly = std::vector<engine::Vec2>;

// The part of a convex polygon on one side of a line: keep points with
// (axis == 0 ? x : y) * sign >= limit * sign.
Poly ClipConvex(const Poly& in, int axis, float limit, float sign) {
  Poly out;
  auto value = [&](engine::Vec2 p) { return ((axis == 0 ? p.x : p.y) - limit) * sign; };
  for (size_t i = 0; i < in.size(); ++i) {
    engine::Vec2 a = in[i], b = in[(i + 1) % in.size()];
    float va = value(a), vb = value(b);
    if (va >= 0) out.push_back(a);
    // Adds the crossing point when the edge changes side. One value is then negative and the other
    // not, so va - vb is never zero. With limit 0.07 and sign -1, an edge from x = 0 to x = 1 has
    // va 0.07 and vb -0.93 and is cut at 0.07.
    if ((va >= 0) != (vb >= 0)) out.push_back(engine::Vec2::LerpUnclamped(a, b, va / (va - vb)));
  }
  return out;
}

// Fan of a convex polygon; the color runs with y from `top` (at yTop) to `bottom` (at yBottom).
void FillConvex(ShapeDrawer& drawer, const Poly& p, float yTop, engine::Color top, float yBottom,
                engine::Color bottom) {
  if (p.size() < 3) return;
  auto at = [&](engine::Vec2 v) {
    return engine::Color::Lerp(bottom, top, yTop != yBottom ? (v.y - yBottom) / (yTop - yBottom) : 1.0f);
  };
  for (size_t i = 1; i + 1 < p.size(); ++i)
    drawer.shaded.push_back({p[0], p[i], p[i + 1], at(p[0]), at(p[i]), at(p[i + 1])});
}

void FillConvex(ShapeDrawer& drawer, const Poly& p, engine::Color color) { FillConvex(drawer, p, 1, color, 0, color); }

}  // namespace

// Walks the cells in local units of one per tile, row 0 on top, and layers each from back to
// front: earth, pebble, side shadows, underside, grass, scallops. Afterwards it adds plain slabs
// around the map.
void AppendTileGround(ShapeDrawer& drawer, const engine::TileLayer& layer, engine::Color earth, engine::Color grass) {
  const float grassDepth = 0.24f, highlight = 0.06f, underside = 0.16f, side = 0.07f, radius = 0.24f;
  const engine::Color earthDeep = Shade(earth, 0.78f), earthUnder = Shade(earth, 0.58f);
  const engine::Color grassLight = Tint(grass, 0.25f), grassDark = Shade(grass, 0.78f);
  // Past the map's sides and bottom counts as more ground (the view never
  // shows it), so only edges inside the map get their rims.
  auto solid = [&](int c, int r) {
    // Beside the map, rows above the top stay open and those from 0 down count as solid, so the
    // end columns get no side rims or rounded corners there.
    if (r >= layer.height || c < 0 || c >= layer.width) return r >= 0;
    return layer.Solid(c, r);
  };
  for (int row = 0; row < layer.height; ++row) {
    for (int col = 0; col < layer.width; ++col) {
      if (!solid(col, row)) continue;
      const float x0 = static_cast<float>(col), x1 = x0 + 1;
      const float top = static_cast<float>(layer.height - row), bottom = top - 1;
      const bool up = !solid(col, row - 1), down = !solid(col, row + 1);
      const bool leftOpen = !solid(col - 1, row), rightOpen = !solid(col + 1, row);
      // Outer corners (both neighbours open) are rounded.
      const bool roundTL = up && leftOpen, roundTR = up && rightOpen;
      const bool roundBL = down && leftOpen, roundBR = down && rightOpen;
      Poly cell;
      // Adds either the plain corner or six points along a quarter circle. fromTurn is in whole
      // turns: 0.5 for the bottom left runs from 180 to 270 degrees, from the left edge to the
      // bottom edge, which keeps the cell counter-clockwise and convex, as the clipping and the
      // fan need.
      auto corner = [&](bool round, engine::Vec2 p, engine::Vec2 centre, float fromTurn) {
        if (!round) {
          cell.push_back(p);
          return;
        }
        for (int i = 0; i <= 5; ++i) {
          float a = (fromTurn + 0.25f * static_cast<float>(i) / 5.0f) * 2 * engine::kPi;
          cell.push_back(centre + engine::Vec2{std::cos(a), std::sin(a)} * radius);
        }
      };
      // Counter-clockwise from the bottom-left.
      corner(roundBL, {x0, bottom}, {x0 + radius, bottom + radius}, 0.5f);
      corner(roundBR, {x1, bottom}, {x1 - radius, bottom + radius}, 0.75f);
      corner(roundTR, {x1, top}, {x1 - radius, top - radius}, 0.0f);
      corner(roundTL, {x0, top}, {x0 + radius, top - radius}, 0.25f);

      // Earth darkens over the first tiles below the surface.
      int depth = 0;
      while (depth < 3 && solid(col, row - depth - 1)) ++depth;
      // A cell's bottom shade equals the top shade of the next one down: depth 0 runs from 0 to
      // 1/3, depth 1 from 1/3 to 2/3, so no seam shows.
      const engine::Color cTop = engine::Color::Lerp(earth, earthDeep, static_cast<float>(depth) / 3.0f);
      const engine::Color cBottom = engine::Color::Lerp(earth, earthDeep, static_cast<float>(depth + 1) / 3.0f);
      FillConvex(drawer, cell, top, cTop, bottom, cBottom);
      // A pebble in some of the buried tiles.
      const unsigned h = (static_cast<unsigned>(col) * 73856093u) ^ (static_cast<unsigned>(row) * 19349663u);
      // The hash depends on column and row alone, so a tile looks the same on each build. Two
      // remainders out of five get a pebble, and depth >= 1 keeps pebbles out of grassy cells.
      if (depth >= 1 && (h % 5u) < 2u) {
        const engine::Vec2 c{x0 + 0.25f + 0.5f * static_cast<float>((h >> 4) % 100u) / 100.0f,
                             bottom + 0.25f + 0.5f * static_cast<float>((h >> 12) % 100u) / 100.0f};
        const float rx = 0.07f + 0.05f * static_cast<float>((h >> 20) % 10u) / 10.0f, ry = rx * 0.7f;
        const engine::Color pebble = Shade(cTop, 0.84f);
        for (int i = 0; i < 10; ++i) {
          float a0 = 2 * engine::kPi * static_cast<float>(i) / 10.0f,
                a1 = 2 * engine::kPi * static_cast<float>(i + 1) / 10.0f;
          drawer.shaded.push_back({c, c + engine::Vec2{std::cos(a0) * rx, std::sin(a0) * ry},
                                   c + engine::Vec2{std::cos(a1) * rx, std::sin(a1) * ry}, pebble, pebble, pebble});
        }
      }
      // Cut from the cell rather than drawn as a rectangle, so the strip follows the rounded
      // corners.
      if (leftOpen) FillConvex(drawer, ClipConvex(cell, 0, x0 + side, -1), Shade(cTop, 0.88f));
      if (rightOpen) FillConvex(drawer, ClipConvex(cell, 0, x1 - side, 1), Shade(cTop, 0.88f));
      if (down) {
        FillConvex(drawer, ClipConvex(cell, 1, bottom + underside, -1), bottom + underside, Shade(earthUnder, 1.15f),
                   bottom, earthUnder);
      }
      if (up) {
        // The band is as deep as the corner radius, so rounded top corners are grass throughout.
        // It comes after the side strips and covers their upper ends.
        FillConvex(drawer, ClipConvex(cell, 1, top - grassDepth, 1), top, grass, top - grassDepth, grassDark);
        FillConvex(drawer, ClipConvex(cell, 1, top - highlight, 1), grassLight);
        // Scallops under the grass edge, kept off rounded ends.
        const float r = 0.075f, step = 0.25f;
        // Centres fall at 0.125, 0.375, 0.625 and 0.875 of the cell; an open left side drops the
        // first and an open right side the last.
        for (float x = x0 + step * 0.5f; x < x1; x += step) {
          if ((leftOpen && x < x0 + radius) || (rightOpen && x > x1 - radius)) continue;
          const engine::Vec2 c{x, top - grassDepth};
          for (int i = 0; i < 6; ++i) {
            float a0 = engine::kPi + engine::kPi * static_cast<float>(i) / 6.0f;
            float a1 = engine::kPi + engine::kPi * static_cast<float>(i + 1) / 6.0f;
            engine::Vec2 p0 = c + engine::Vec2{std::cos(a0), std::sin(a0)} * r;
            engine::Vec2 p1 = c + engine::Vec2{std::cos(a1), std::sin(a1)} * r;
            drawer.shaded.push_back({c, p0, p1, grassDark, grassDark, grassDark});
          }
        }
      }
    }
  }
  // The ground goes on past the map's bottom and sides, so a view that has to
  // run past the map's edge (to keep the figure clear of the on-screen
  // controls) shows more earth, not the sky behind it.
  const float kBeyond = 12.0f;
  const float w = static_cast<float>(layer.width);
  // The shade a cell's earth has at its top and bottom (darker under more ground).
  auto shadeAt = [&](int col, int row, float along) {
    int depth = 0;
    while (depth < 3 && solid(col, row - depth - 1)) ++depth;
    // along is 0 at the cell's top and 1 at its bottom; min holds the blend at its darkest from
    // three tiles down.
    return engine::Color::Lerp(earth, earthDeep, std::min(1.0f, (static_cast<float>(depth) + along) / 3.0f));
  };
  auto extend = [&](float x0, float x1, float y0, float y1, engine::Color top, engine::Color bottom, bool grassOnTop) {
    const Poly rect{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    FillConvex(drawer, rect, y1, top, y0, bottom);
    if (grassOnTop) FillConvex(drawer, ClipConvex(rect, 1, y1 - grassDepth, 1), y1, grass, y1 - grassDepth, grassDark);
  };
  const int last = layer.height - 1;
  for (int col = 0; col < layer.width; ++col)
    if (solid(col, last)) {
      // Starts at the shade the lowest cell ends with, so the join at y = 0 shows no step, and
      // blends to earthDeep over 12 units.
      const engine::Color c = shadeAt(col, last, 1);
      extend(static_cast<float>(col), static_cast<float>(col + 1), -kBeyond, 0, c, earthDeep, false);
    }
  for (int row = 0; row < layer.height; ++row) {
    const float top = static_cast<float>(layer.height - row), bottom = top - 1;
    for (int col : {0, layer.width - 1}) {
      if (!solid(col, row)) continue;
      const float x0 = col == 0 ? -kBeyond : w, x1 = col == 0 ? 0 : w + kBeyond;
      // Each slab repeats its edge cell's shades row by row, and the grass continues where the
      // cell above is open.
      extend(x0, x1, bottom, top, shadeAt(col, row, 0), shadeAt(col, row, 1), !solid(col, row - 1));
    }
  }
  // The loops above fill below and beside the map; the two blocks diagonal to its lower corners
  // are left to these calls.
  if (solid(0, last)) extend(-kBeyond, 0, -kBeyond, 0, shadeAt(0, last, 1), earthDeep, false);
  if (solid(layer.width - 1, last))
    extend(w, w + kBeyond, -kBeyond, 0, shadeAt(layer.width - 1, last, 1), earthDeep, false);
}

}  // namespace game
