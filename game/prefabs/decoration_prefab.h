#pragma once
// Scenery of a level: sky, sun, clouds, hills, bushes and flowers. No physics;
// drawn from shape recipes behind (or, for flowers, just on top of) the ground.
// A level file places them as objects of class "Decoration" whose `kind` names
// what is drawn (see content/levels/README.md).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

// Images drawn around the object's position. With `parallax` p the object is
// drawn at x + (view centre x - x) × p: 0 stands in the world, 1 stays on the
// screen, between is far away; vertically it follows p of the view's rise
// since the first frame, so it shows at its authored height at the start. `drift` sways it sideways by that
// many units over `driftPeriod` seconds (clouds).
class DecorationDrawer : public engine::Component, public engine::Drawable {
 public:
  struct Piece {
    std::shared_ptr<engine::Image> image;
    engine::Vec2 centre;  // local, world units
    engine::Vec2 size;    // world units
    engine::Color color = engine::Color::White();
  };
  std::vector<Piece> pieces;
  float parallax = 0;
  float drift = 0;
  float driftPeriod = 40;
  float phase = 0;  // seconds

  // Where the object is drawn for a view centred at `viewCentre` whose centre
  // was at height `viewStartY` on the first frame, at time `t`.
  engine::Vec2 DrawnAt(engine::Vec2 viewCentre, float viewStartY, float t) const;
  void DrawWorld(engine::WorldDrawContext& ctx) override;

 private:
  bool viewStartKnown_ = false;
  float viewStartY_ = 0;
};

// Fills the whole view with a vertical gradient, whatever the camera does.
class SkyDrawer : public engine::Component, public engine::Drawable {
 public:
  engine::Color top{0.49f, 0.78f, 0.95f, 1};
  engine::Color bottom{0.89f, 0.96f, 0.98f, 1};
  void DrawWorld(engine::WorldDrawContext& ctx) override;
};

// The kinds a "Decoration" object may name.
const std::vector<std::string>& DecorationKinds();

// Builds a "Decoration" object; an unknown kind is an error line and nothing.
engine::GameObject* BuildDecoration(const AuthoredObject& obj);

}  // namespace game
