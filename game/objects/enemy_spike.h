#pragma once
// Spike enemies: a small creature on two drawn legs that patrols a fixed stretch of
// ground, pausing at each end. EnemySpike on the root holds the patrol; EnemyParts on the
// walking body (a child with its own rigid body) moves it and draws its legs. The tuning
// is shared by all enemies through an `Enemy` asset (content/enemies/).
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/serialize/record_json.h"
#include "engine/time/routine.h"
#include "game/level/quolt_object.h"

namespace engine {
class Animator;
class GameObject;
class LineRenderer;
class Rigidbody2D;
}  // namespace engine

namespace game {

struct Enemy {
  float moveSpeed = 0;
  float targetTolerance = 0;
  float idleTimeAfterMove = 0;
  float legSeparation = 0;
  float legWidth = 0;
  float legHeight = 0;
  float kneeLength = 0;
  float animMoveTolerance = 0;
  float movementSmoothing = 0;
  int beizerPoints = 0;
};
QUOLT_RECORD(Enemy, moveSpeed, targetTolerance, idleTimeAfterMove, legSeparation, legWidth, legHeight, kneeLength,
             animMoveTolerance, movementSmoothing, beizerPoints)

// The most points a leg curve is drawn with.
constexpr int kMaxBeizerPoints = 64;

// The named Enemy asset; nullopt with a warning when it is missing, nullopt with the
// reader's error when it does not read. Numbers out of range are an error line each and
// take the default (see asset_ranges.h); beizerPoints lies in 0..kMaxBeizerPoints.
std::optional<Enemy> LoadEnemy(std::string_view name);

class EnemyParts : public QuoltObject {
 public:
  enum class AnimTriggers { Dead = 0, Birth = 1 };

  engine::Handle<engine::LineRenderer> legRLineRenderer;
  engine::Handle<engine::LineRenderer> legLLineRenderer;
  engine::Handle<engine::GameObject> bodyTransform;
  engine::Handle<engine::GameObject> feetRTransform;
  engine::Handle<engine::GameObject> feetLTransform;
  engine::Handle<engine::Rigidbody2D> rigidbodyComponent;
  engine::Handle<engine::Animator> animatorComponent;
  engine::Vec3 currentSpeed{};
  bool isFacingRight = true;
  bool haveSpikes = true;

  void EnemySetup(int beizerPoints, bool isGoingRight);
  void UpdateEnemyParts(const Enemy& enemyValues, float moveDirection);
  void SetTriggerAnimByEnum(AnimTriggers targetEnum);
  // Poses the legs the last update left for the draw, if any.
  void PoseDueLegs();

  bool IsFacingRight() const { return isFacingRight; }

  static std::vector<engine::Vec3> GetQuadCurve(engine::Vec3 legPosition, engine::Vec3 feetPosition,
                                                float kneeSeparation, int beizerPoints);
  static engine::Vec3 CalculateQuadraticBeizerPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);

 protected:
  // The legs (and the feet's size) are only drawn: an update leaves them to the draw.
  void OnPrepareDraw() override;

 private:
  struct LegShape {
    float legSeparation, legWidth, legHeight, kneeLength;
    int beizerPoints;
  };
  void FlipFacingDirection();
  void PoseLegs(const LegShape& v);
  LegShape legShape_{};     // of the last update
  bool legsDue_ = false;    // its legs are not posed yet
  // The animator's two booleans as read at its change count `animSeen_`.
  const engine::Animator* animRead_ = nullptr;
  std::uint64_t animSeen_ = 0;
  bool walkingSet_ = false, walkingValue_ = false, spikesSet_ = false, spikesValue_ = false;
  bool drawPrepared_ = false;
};

class EnemySpike : public QuoltObject {
 public:
  std::shared_ptr<const Enemy> enemyValues;
  float sizeMultiplier = 1;
  float horizontalDistance = 1;
  engine::Handle<EnemyParts> enemyParts;
  engine::RoutineHandle walkRutine;
  float moveDirection = 0;
  bool enemyIsActive = false;

  // The enemy ignores the level's color and keeps walking while the game is frozen.
  void SetGlobalFreeze(bool) override {}
  void SetGlobalColorValue(Quolt::ColorCubeColor) override {}

  float MoveDirection() const { return moveDirection; }
  bool EnemyIsActive() const { return enemyIsActive; }
  // Stops the enemy where it is (nothing in the game calls it).
  void DeadMethod();

 protected:
  void Start() override;
  void Update() override;

 private:
  void StartWalkingRutine();
  engine::Routine WalkRutine(bool unused);
  float BodyLocalX() const;
};

}  // namespace game
