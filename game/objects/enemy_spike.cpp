#include "game/objects/enemy_spike.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/smooth_damp.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/asset_loading.h"
#include "game/core/asset_ranges.h"
#include "game/player/player_legs.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

std::optional<Enemy> LoadEnemy(std::string_view name) {
  if (!LoadResourceText(name)) {
    engine::Log::Warning("Enemy asset \"" + std::string(name) + "\" not found");
    return std::nullopt;
  }
  std::optional<Enemy> enemy = LoadRecordAsset<Enemy>(name);
  if (enemy) {
    // Speeds and leg sizes are a few units; a leg is drawn with beizerPoints + 1 points each frame.
    BoundAssetNumbers(*enemy, 10000, std::string(name));
    BoundAssetInt(enemy->beizerPoints, 0, kMaxBeizerPoints, Enemy{}.beizerPoints, std::string(name), "beizerPoints");
  }
  return enemy;
}

// ---- walking body --------------------------------------------------------------------------

void EnemyParts::EnemySetup(int beizerPoints, bool isGoingRight) {
  haveSpikes = true;
  isFacingRight = isGoingRight;
  rigidbodyComponent = GetComponent<engine::Rigidbody2D>();
  animatorComponent = GetComponent<engine::Animator>();
  if (engine::LineRenderer* r = legRLineRenderer.get()) r->SetPositionCount(beizerPoints + 1);
  if (engine::LineRenderer* l = legLLineRenderer.get()) l->SetPositionCount(beizerPoints + 1);
  if (!drawPrepared_) {
    drawPrepared_ = true;
    engine::Runtime::Current().AddDrawPreparation(this);
  }
}

void EnemyParts::FlipFacingDirection() {
  isFacingRight = !isFacingRight;
  // The size is read from y because x carries the mirror sign. Facing left at (-0.8, 0.8, 0.8), a
  // flip reads 0.8 and sets x back to 0.8.
  const float s = transform().localScale().y;
  transform().SetLocalScale({s * (isFacingRight ? 1.0f : -1.0f), s, s});
}

Vec3 EnemyParts::CalculateQuadraticBeizerPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
  return LegCurve::CalculateQuadraticBeizerPoint(t, p0, p1, p2);
}

std::vector<Vec3> EnemyParts::GetQuadCurve(Vec3 legPosition, Vec3 feetPosition, float kneeSeparation,
                                           int beizerPoints) {
  // The knee always takes the counter-clockwise quarter turn of hip → foot.
  return LegCurve::GetQuadCurve(legPosition, feetPosition, LegCurve::KneeNormal(legPosition, feetPosition, true),
                                kneeSeparation, beizerPoints);
}

void EnemyParts::UpdateEnemyParts(const Enemy& v, float moveDirection) {
  // 1. smoothed walking velocity
  if (engine::Rigidbody2D* rb = rigidbodyComponent.get()) {
    const Vec2 now = rb->velocity();
    const Vec3 target{v.moveSpeed * moveDirection, now.y, 0};
    const Vec3 next =
        engine::SmoothDamp(Vec3{now.x, now.y, 0}, target, currentSpeed, v.movementSmoothing, engine::Time::deltaTime());
    rb->SetVelocity({next.x, next.y});
  }
  // 2. facing
  if ((moveDirection > 0 && !isFacingRight) || (moveDirection < 0 && isFacingRight)) FlipFacingDirection();
  // 3.-6. the legs: posed when the frame is drawn (below), or now when the walk starts or
  // stops (the feet jump at once then, and the legs show where they stood).
  engine::Animator* a = animatorComponent.get();
  const engine::Rigidbody2D* rb = rigidbodyComponent.get();
  const bool walking = rb && std::fabs(rb->velocity().x) > v.animMoveTolerance;
  if (a && (a != animRead_ || a->changeCount() != animSeen_)) {  // read again only after a change
    animRead_ = a;
    animSeen_ = a->changeCount();
    walkingSet_ = a->HasParameter("isWalking");
    walkingValue_ = a->GetBool("isWalking");
    spikesSet_ = a->HasParameter("haveSpikes");
    spikesValue_ = a->GetBool("haveSpikes");
  }
  const bool walkChanges = a && (!walkingSet_ || walkingValue_ != walking);
  const bool spikesChange = a && (!spikesSet_ || spikesValue_ != haveSpikes);
  legShape_ = {v.legSeparation, v.legWidth, v.legHeight, v.kneeLength, v.beizerPoints};
  if (walkChanges || spikesChange)
    PoseLegs(legShape_);
  else
    legsDue_ = true;
  // 7. Set when they change only: an unchanged value plays nothing, and the animator
  // would keep a record of every frame's call.
  if (walkChanges) a->SetBool("isWalking", walking);
  if (spikesChange) a->SetBool("haveSpikes", haveSpikes);
}

void EnemyParts::OnPrepareDraw() { PoseDueLegs(); }

void EnemyParts::PoseDueLegs() {
  if (legsDue_) PoseLegs(legShape_);
}

void EnemyParts::PoseLegs(const LegShape& v) {
  legsDue_ = false;
  // The feet first: their walk is shown when drawn, too.
  if (engine::Animator* a = animatorComponent.get()) a->player().ApplyHeld();
  // hip centre under the body part
  engine::GameObject* body = bodyTransform.get();
  const Vec3 hip = (body ? body->transform().localPosition() : Vec3{}) + Vec3{0, -v.legHeight, 0};
  // 4. widths
  engine::LineRenderer* legR = legRLineRenderer.get();
  engine::LineRenderer* legL = legLLineRenderer.get();
  if (legR) legR->widthMultiplier = v.legWidth;
  if (legL) legL->widthMultiplier = v.legWidth;
  engine::GameObject* footR = feetRTransform.get();
  engine::GameObject* footL = feetLTransform.get();
  const float feet = 2 * v.legWidth;
  if (footR) footR->transform().SetLocalScale({feet, feet, feet});
  if (footL) footL->transform().SetLocalScale({feet, feet, feet});
  // 5, 6. the right hip sits to the left of the centre, the left hip to the right
  // (Written into the lines in place: the curves GetQuadCurve gives.)
  auto writeLeg = [&v](engine::LineRenderer& line, Vec3 legPosition, Vec3 feetPosition) {
    LegCurve::WriteQuadCurve(line, legPosition, feetPosition, LegCurve::KneeNormal(legPosition, feetPosition, true),
                             v.kneeLength, v.beizerPoints);
  };
  if (legR && footR) writeLeg(*legR, hip + Vec3{-v.legSeparation, 0, 0}, footR->transform().localPosition());
  if (legL && footL) writeLeg(*legL, hip + Vec3{v.legSeparation, 0, 0}, footL->transform().localPosition());
}

void EnemyParts::SetTriggerAnimByEnum(AnimTriggers targetEnum) {
  engine::Animator* a = animatorComponent.get();
  if (!a) return;
  switch (targetEnum) {
    case AnimTriggers::Birth: a->SetTrigger("Birth"); break;
    case AnimTriggers::Dead: a->SetTrigger("Dead"); break;
  }
}

// ---- patrol --------------------------------------------------------------------------------

void EnemySpike::Start() {
  FindLevelReference();
  if (!enemyValues) {
    engine::Log::Warning("EnemySpike \"" + gameObject().name + "\" has no Enemy values; it stands still");
    return;
  }
  // Facing right agrees with the patrol's first direction, so the enemy does not flip as it sets
  // off.
  if (EnemyParts* parts = enemyParts.get()) parts->EnemySetup(enemyValues->beizerPoints, true);
  StartWalkingRutine();
}

void EnemySpike::Update() {
  if (!enemyIsActive || !enemyValues) return;
  if (EnemyParts* parts = enemyParts.get()) parts->UpdateEnemyParts(*enemyValues, moveDirection);
}

void EnemySpike::StartWalkingRutine() {
  // Must be set before the coroutine starts, because WalkRutine loops only while it is true.
  enemyIsActive = true;
  StopCoroutine(walkRutine);
  walkRutine = StartCoroutine(WalkRutine(false));
}

void EnemySpike::DeadMethod() {
  // The legs keep the shape of the last update.
  if (EnemyParts* parts = enemyParts.get()) parts->PoseDueLegs();
  moveDirection = 0;
  enemyIsActive = false;
  StopCoroutine(walkRutine);
}

// The offset from the root, which stays in place as the centre of the patrol. It reads 0 when the
// parts are gone.
float EnemySpike::BodyLocalX() const {
  const EnemyParts* parts = enemyParts.get();
  return parts ? parts->transform().localPosition().x : 0.0f;
}

engine::Routine EnemySpike::WalkRutine(bool) {
  while (enemyIsActive) {
    moveDirection = 1;
    // With horizontalDistance 3 the body turns at local x 3 and -3, so a full crossing is about 6
    // units. The comparison accepts passing the mark, since a frame rarely lands on it exactly.
    co_await engine::WaitUntil{[this] { return BodyLocalX() >= horizontalDistance; }};
    moveDirection = 0;
    // Update keeps running during the pause with direction 0, so the body slows down smoothly here
    // instead of stopping dead.
    co_await engine::WaitForSeconds{enemyValues ? enemyValues->idleTimeAfterMove : 0.0f};
    moveDirection = -1;
    co_await engine::WaitUntil{[this] { return BodyLocalX() <= -horizontalDistance; }};
    moveDirection = 0;
    co_await engine::WaitForSeconds{enemyValues ? enemyValues->idleTimeAfterMove : 0.0f};
  }
}

}  // namespace game
