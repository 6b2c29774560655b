#include "game/player/player_collision.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "game/core/data_assets.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void PlayerCollision::DetectCollisions() {
  QuoltPlayerController* c = Player_MainController();
  if (!c) return;
  const Figure& f = FigureData();
  // 1.
  const float r = GetSizeBasedPlayerValue(f.groundRadious);
  const float e = GetSizeBasedPlayerValue(f.groundExtend);
  const Vec3 p = c->PlayerPos();
  // 2.
  originPosition = p + Vec3{0, r * 0.5f, 0};
  // 3. ground: a circle swept over the strip from e left to e right of the origin
  const Vec2 left = p.xy() + Vec2{-e, 0};
  const Vec2 right = p.xy() + Vec2{e, 0};
  const Vec2 direction = (right - left).normalized();
  const bool grounded =
      engine::Physics2D::CircleCastAny(left, r, direction, 2.0f * e, QuoltLevel::LevelGroundLayerMask());
  c->SetPlayer_isGrounded(grounded);
  // 4. moving platform under the figure
  engine::Collider2D* platform =
      engine::Physics2D::OverlapCircle(originPosition.xy(), r, QuoltLevel::LevelPlatformLayerMask());
  if (platform) {
    c->SetPlayer_isPlatformGrounded(true);
    c->SetTransformParent(&platform->gameObject().transform());
  } else {
    c->SetPlayer_isPlatformGrounded(false);
    c->ReleaseParentFromScene();
  }
  // Landing: the first step on the ground after at least one step off it while
  // alive, once detection is allowed again (a landing during the 0.1 s after a
  // jump or a size change is reported when the window closes). Steps of a dead
  // figure do not count: one that died in the air and comes back standing at its
  // checkpoint has not landed.
  if (!c->Player_isAlive()) {
    airborne_ = false;
  } else if (!grounded) {
    airborne_ = true;
  } else if (airborne_ && canDetectCollision) {
    airborne_ = false;
    RaiseLanded();
  }
}

void PlayerCollision::RaiseLanded() {
  ++landingsReported_;
  const std::vector<CollisionEvent> handlers = Playerlanded;  // a handler may subscribe another
  for (const CollisionEvent& handler : handlers)
    if (handler) handler();
}

void PlayerCollision::DesactivateDetectCollision() {
  canDetectCollision = false;
  Invoke("RestoreDetectCollision", 0.1f, [this] { RestoreDetectCollision(); });
}

}  // namespace game
