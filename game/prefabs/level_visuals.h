#pragma once
// World-space drawings of the level's own objects: ground, spike strips and the
// checkpoints' loading ring. Shapes are drawn as plain triangles each frame.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/scene/component.h"

namespace engine {
struct TileLayer;  // engine/serialize/tiled_map.h
}

namespace game {

// Filled triangles in the object's local space, plus strips of a second color
// along some edges (grass on top of ground).
class ShapeDrawer : public engine::Component, public engine::Drawable {
 public:
  struct Triangle {
    engine::Vec2 a, b, c;
    engine::Color color;
  };
  std::vector<Triangle> triangles;
  // Triangles with a color per corner, drawn after `triangles`.
  struct Shaded {
    engine::Vec2 a, b, c;
    engine::Color ca, cb, cc;
  };
  std::vector<Shaded> shaded;
  void DrawWorld(engine::WorldDrawContext& ctx) override;
};

// Shows the FillImage on the same object as a ring filled clockwise from the top.
class RadialFillDrawer : public engine::Component, public engine::Drawable {
 public:
  float radius = 0.35f;
  float thickness = 0.09f;
  engine::Color fillColor{0.3f, 0.79f, 0.94f, 1};
  engine::Color backColor{1, 1, 1, 0.6f};
  bool showBack = true;
  void DrawWorld(engine::WorldDrawContext& ctx) override;
};

// Triangulates a simple polygon (either winding) by ear clipping.
std::vector<std::array<engine::Vec2, 3>> Triangulate(const std::vector<engine::Vec2>& polygon);

// Ground: filled polygon with a grass strip on its upward-facing edges.
void AppendGround(ShapeDrawer& drawer, const std::vector<engine::Vec2>& outline, engine::Color earth,
                  engine::Color grass);
// Ground drawn from a tile layer's cells: earth darkening with depth, a grass
// top on the tiles open above, a darker underside on those open below, shaded
// sides, and the outer corners rounded.
void AppendTileGround(ShapeDrawer& drawer, const engine::TileLayer& layer, engine::Color earth, engine::Color grass);
// A row of spikes standing on the bottom edge of a box of the given size (centred).
void AppendSpikes(ShapeDrawer& drawer, engine::Vec2 size);

}  // namespace game
