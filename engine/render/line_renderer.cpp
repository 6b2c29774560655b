/*
 * Turns a list of points into feathered triangles in a draw list. DrawWorld projects the stored
 * points to screen pixels, drops lines that are off screen, works out a width and colour per point
 * by distance along the line, and hands the result to StrokePolyline. That merges nearly
 * coincident points, builds one strip with four vertices per point, then closes both ends through
 * Cap. Scratch vectors and small caches are thread_local, so threads share none of them and their
 * storage is reused between calls.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/scene/game_object.h"

namespace engine {

// Points below the new count keep their values; a negative count empties the line.
void LineRenderer::SetPositionCount(int count) { points_.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    if (!warnedIndex_) {
      warnedIndex_ = true;
      Log::Error("line \"" + gameObject().name + "\": point " + std::to_string(index) + " is outside its " +
                 std::to_string(positionCount()) + " points");
    }
    return;
  }
  points_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return points_[static_cast<size_t>(index)];
}

// Points past the returned count keep their old values.
int LineRenderer::SetPositions(const Vec3* pts, int count) {
  int n = std::min(std::max(count, 0), positionCount());
  for (int i = 0; i < n; ++i) points_[static_cast<size_t>(i)] = pts[i];
  return n;
}

void LineRenderer::DrawWorld(WorldDrawContext& ctx) {
  const int n = positionCount();
  if (n < 2) return;
  // The rightmost matrix applies first: local points go to world space, then to the screen.
  Affine2 m = useWorldSpace ? ctx.worldToScreen : ctx.worldToScreen * transform().LocalToWorld();
  // Scratch kept between lines: a crowd draws thousands a frame.
  thread_local std::vector<Vec2> screen;
  thread_local std::vector<float> along;
  thread_local std::vector<StrokePoint> stroke;
  screen.resize(static_cast<size_t>(n));
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < n; ++i) {
    Vec3 p = m.Apply(points_[static_cast<size_t>(i)]);
    screen[static_cast<size_t>(i)] = {p.x, p.y};
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  float maxW = widthMultiplier * std::max(startWidth, endWidth) * ctx.pixelsPerUnit;
  if (maxW <= 0) return;
  // maxW is enough margin for the mitred width: half of w, times the miter limit of 2, gives w.
  if (maxX + maxW < 0 || minX - maxW > ctx.screenWidth || maxY + maxW < 0 || minY - maxW > ctx.screenHeight) return;
  // Width and colour run along the line's length.
  along.assign(static_cast<size_t>(n), 0.0f);
  for (int i = 1; i < n; ++i)
    along[static_cast<size_t>(i)] = along[static_cast<size_t>(i - 1)] +
                                    (screen[static_cast<size_t>(i)] - screen[static_cast<size_t>(i - 1)]).magnitude();
  float total = along.back();
  stroke.clear();
  for (int i = 0; i < n; ++i) {
    // If all points project to the same place the length is 0, so t goes by index instead; n is at
    // least 2 here, so the divisor is not 0.
    float t = total > 0 ? along[static_cast<size_t>(i)] / total : static_cast<float>(i) / (n - 1);
    float w = widthMultiplier * mathf::Lerp(startWidth, endWidth, t) * ctx.pixelsPerUnit;
    stroke.push_back({screen[static_cast<size_t>(i)], w, Color::Lerp(startColor, endColor, t)});
  }
  StrokePolyline(*ctx.list, stroke, numCapVertices);
}

// ---------------------------------------------------------------------------

namespace {
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

// A stroke asks for the same two colours (its own, and faded out) at
// nearly every corner: the last two made are kept.
Rgba8 WithCoverage(Color c, float coverage) {
  thread_local Color seen[2] = {Color::Clear(), Color::Clear()};
  thread_local Rgba8 made[2] = {Rgba8{0, 0, 0, 0}, Rgba8{0, 0, 0, 0}};
  thread_local int older = 0;
  const Color want{c.r, c.g, c.b, c.a * coverage};
  // Both slots start out pairing the clear colour with zero bytes, so a hit before anything was
  // stored needs no separate valid flag.
  if (want == seen[0]) return made[0];
  if (want == seen[1]) return made[1];
  seen[older] = want;
  made[older] = Rgba8::From(want);
  const Rgba8 out = made[older];
  // Flips between 0 and 1, so a miss replaces the slot filled longer ago; hits leave the order
  // alone.
  older ^= 1;
  return out;
}

// cos and sin of span * k / steps for k = 0..steps, as Cap turns them; kept
// for the usual numbers of steps (caps of up to 32 segments, whole discs
// twice that).
constexpr int kKeptTurns = 64;
const std::vector<Vec2>& CapTurns(int steps, bool full) {
  thread_local std::vector<Vec2> kept[2][kKeptTurns + 1];
  thread_local std::vector<Vec2> scratch;
  std::vector<Vec2>& turns = steps <= kKeptTurns ? kept[full ? 1 : 0][steps] : scratch;
  // Step 0 is always pushed, so an empty slot means not built yet. The scratch vector is rebuilt
  // on each use because it may hold another step count, which also overwrites what an earlier
  // returned reference to it shows.
  if (turns.empty() || &turns == &scratch) {
    turns.clear();
    const float span = full ? 2 * kPi : kPi;
    for (int k = 0; k <= steps; ++k) {
      const float a = span * k / steps;
      turns.push_back({std::cos(a), std::sin(a)});
    }
  }
  return turns;
}

int CapSegments(float radius, int requested) {
  if (requested >= 0) return requested;
  // A radius of 6 pixels gives ceil(4.8) + 3 = 8 segments.
  return std::clamp(static_cast<int>(std::ceil(radius * 0.8f)) + 3, 4, 32);
}

// Half disc (or full disc when `full`) around c, from +n towards `back` to -n.
void Cap(DrawList& list, Vec2 c, Vec2 n, Vec2 back, float inner, float outer, Color color, float alpha, int segments,
         bool full) {
  if (segments <= 0) return;
  const int steps = full ? segments * 2 : segments;
  const std::vector<Vec2>& turns = CapTurns(steps, full);
  const Rgba8 solid = WithCoverage(color, alpha), faded = WithCoverage(color, 0);
  int base = list.BeginUntextured();
  list.AddVertex(c, solid);
  for (int k = 0; k <= steps; ++k) {
    // Step 0 gives n and the last step of a half turn gives -n, so a cap meets the edge vertices
    // of the strip's end.
    const Vec2 d = n * turns[static_cast<size_t>(k)].x + back * turns[static_cast<size_t>(k)].y;
    list.AddVertex(c + d * inner, solid);
    list.AddVertex(c + d * outer, faded);
  }
  for (int k = 0; k < steps; ++k) {
    // After the centre come inner and outer pairs: for k = 0, in0 is base + 1, out0 base + 2, in1
    // base + 3 and out1 base + 4. With inner at 0 the triangles to the centre would have no area,
    // so they are left out.
    int in0 = base + 1 + 2 * k, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
    if (inner > 0) list.AddTriangle(base, in0, in1);
    list.AddTriangle(in0, out0, out1);
    list.AddTriangle(in0, out1, in1);
  }
}
}  // namespace

void StrokePolyline(DrawList& list, const std::vector<StrokePoint>& input, int capSegments) {
  if (input.empty()) return;
  thread_local std::vector<StrokePoint> pts;
  thread_local std::vector<Vec2> dirs;
  pts.clear();
  for (const auto& p : input) {
    // Closer than 0.01 pixel to the last kept point. Dropping such points leaves every segment a
    // length to take a direction from; the kept one holds its position and colour but takes the
    // larger width.
    if (!pts.empty() && (p.position - pts.back().position).sqrMagnitude() < 1e-4f) {
      pts.back().width = std::max(pts.back().width, p.width);
      continue;
    }
    pts.push_back(p);
  }
  constexpr float kFeather = 0.5f;  // half the anti-aliased band, pixels
  // A width of 4 is solid out to 1.5 and fades to nothing at 2.5; a width of 0.5 has no solid
  // body, reaches 0.75 and peaks at half alpha.
  auto inner = [](float w) { return std::max(w * 0.5f - kFeather, 0.0f); };
  auto outer = [](float w) { return w * 0.5f + kFeather; };
  auto alpha = [](float w) { return std::min(w, 1.0f); };  // hairlines fade instead of thinning

  if (pts.size() == 1) {
    const auto& p = pts[0];
    if (p.width <= 0) return;
    // A dot gets at least 4 segments per half even when flat ends were asked for, since Cap draws
    // nothing for 0.
    Cap(list, p.position, {1, 0}, {0, 1}, inner(p.width), outer(p.width), p.color, alpha(p.width),
        CapSegments(p.width * 0.5f, capSegments < 0 ? -1 : std::max(capSegments, 4)), true);
    return;
  }

  const size_t n = pts.size();
  dirs.resize(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) dirs[i] = (pts[i + 1].position - pts[i].position).normalized();

  int base = list.BeginUntextured();
  for (size_t i = 0; i < n; ++i) {
    Vec2 nrm;
    float scale = 1;
    if (i == 0) {
      nrm = Perp(dirs[0]);
    } else if (i == n - 1) {
      nrm = Perp(dirs[n - 2]);
    } else {
      Vec2 a = Perp(dirs[i - 1]), b = Perp(dirs[i]);
      Vec2 sum = a + b;
      // The line doubles straight back here: the two normals cancel and their sum has no usable
      // direction.
      if (sum.sqrMagnitude() < 1e-6f) {
        nrm = a;
      } else {
        nrm = sum.normalized();
        // A right-angle turn has a dot product of about 0.707 and scales by 1.41, which keeps the
        // strip's width even through the corner. The limit takes hold for turns sharper than 120
        // degrees.
        scale = 1.0f / std::max(Vec2::Dot(nrm, b), 0.5f);  // miter, limited to twice the width
      }
    }
    const auto& p = pts[i];
    float wi = inner(p.width) * scale, wo = outer(p.width) * scale;
    float al = alpha(p.width);
    list.AddVertex(p.position + nrm * wo, WithCoverage(p.color, 0));
    list.AddVertex(p.position + nrm * wi, WithCoverage(p.color, al));
    list.AddVertex(p.position - nrm * wi, WithCoverage(p.color, al));
    list.AddVertex(p.position - nrm * wo, WithCoverage(p.color, 0));
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // The four vertices of a point lie across the line as faded, solid, solid, faded, so the three
    // quads are feather, body, feather. Neighbouring segments share them, which is why joins don't
    // overlap.
    int a = base + static_cast<int>(i) * 4, b = a + 4;
    for (int k = 0; k < 3; ++k) {
      list.AddTriangle(a + k, b + k, b + k + 1);
      list.AddTriangle(a + k, b + k + 1, a + k + 1);
    }
  }
  const auto& first = pts.front();
  const auto& last = pts.back();
  Cap(list, first.position, Perp(dirs.front()), -dirs.front(), inner(first.width), outer(first.width), first.color,
      alpha(first.width), CapSegments(first.width * 0.5f, capSegments), false);
  // The end cap sweeps from +n to -n on the far side.
  Cap(list, last.position, Perp(dirs.back()), dirs.back(), inner(last.width), outer(last.width), last.color,
      alpha(last.width), CapSegments(last.width * 0.5f, capSegments), false);
}

}  // namespace engine
