#pragma once
// Ground and moving-platform tests of a figure, once per physics step, and the
// figure's landing notification.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "game/player/quolt_player_component.h"

namespace game {

class PlayerCollision : public QuoltPlayerComponent {
 public:
  using CollisionEvent = std::function<void()>;

  // Ground test, platform test and landing report (called by the controller every physics step).
  void DetectCollisions();
  void AddEventToLand(CollisionEvent collEvent) { Playerlanded.push_back(std::move(collEvent)); }
  // No landing for 0.1 s (a jump, a size change); "RestoreDetectCollision" runs 0.1 s later.
  void DesactivateDetectCollision();

  // Read-outs (tests, tools).
  bool CanDetectCollision() const { return canDetectCollision; }
  engine::Vec3 OriginPosition() const { return originPosition; }
  int LandingsReported() const { return landingsReported_; }

 private:
  void RestoreDetectCollision() { canDetectCollision = true; }
  void RaiseLanded();

  std::vector<CollisionEvent> Playerlanded;
  bool canDetectCollision = true;
  engine::Vec3 originPosition{};
  bool airborne_ = false;  // the ground test failed, while alive, since the last landing
  int landingsReported_ = 0;
};

}  // namespace game
