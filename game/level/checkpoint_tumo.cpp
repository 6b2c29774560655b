/*
 * Runs a checkpoint that fills slowly while something stands in the column above it and is spent
 * once full. Update casts for figures and switches between two coroutines, SetNewCheckpoint to
 * fill and CancelNewCheckpoint to drain, which share the checkpointState handle so that one
 * replaces the other. isPlayerInCheckpoint tells which of them was started last. A full fill leads
 * to SelectCheckpointMethod, which sets isUsed and so ends the work of Update.
 */
#include "game/level/checkpoint_tumo.h"

#include <algorithm>
#include <charconv>

#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"

namespace game {

namespace {

// The shortest text that reads back as the same float ("33.35", "0.5", "12").
std::string FloatText(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

QuoltPlayerController* FigureOf(engine::Collider2D* collider) {
  if (!collider) return nullptr;
  engine::GameObject& owner =
      collider->attachedRigidbody() ? collider->attachedRigidbody()->gameObject() : collider->gameObject();
  return owner.GetComponent<QuoltPlayerController>();
}

}  // namespace

// The progress is the loading circle's fill amount. Without a circle it is kept
// here, so the checkpoint still completes (and drains) on time.
float Checkpoint_Tumo::Fill() const { return loadingCircle ? loadingCircle->fillAmount() : fillWithoutCircle; }

// The private copy is written even when a circle exists; Fill reads it just when there is none.
void Checkpoint_Tumo::SetFill(float value) {
  fillWithoutCircle = std::clamp(value, 0.0f, 1.0f);
  if (FillImage* circle = loadingCircle.get()) circle->SetFillAmount(value);
}

void Checkpoint_Tumo::Awake() {
  animComponent = GetComponent<engine::Animator>();
  isPlayerInCheckpoint = false;
}

void Checkpoint_Tumo::Start() {
  if (engine::Animator* anim = animComponent.get()) anim->SetBool("isUsed", false);
  FindLevelReference();
  // Written as a negation so that a NaN distance also falls back to 10.
  if (!(circleCastDistance > 0)) {
    engine::Log::Warning(
        "La distancia debe tener un valor mayor a 0, para funcionar el checkpoint, se le asignará un valor por defecto "
        "de 10");
    circleCastDistance = 10;
  }
}

void Checkpoint_Tumo::Update() {
  if (isUsed) return;
  // Sweeps a circle of radius triggerArea straight up; with 0.5 and the fallback of 10 the column
  // reaches 10.5 above the checkpoint.
  const std::vector<engine::RaycastHit2D> hits =
      engine::Physics2D::CircleCastAll(transform().position().xy(), triggerArea, engine::Vec2(0, 1), circleCastDistance,
                                       QuoltLevel::LevelPlayerLayerMask());
  for (const engine::RaycastHit2D& hit : hits) {
    QuoltPlayerController* pj = FigureOf(hit.collider.get());
    if (!pj) continue;
    nearestPlayer = pj->gameObject().name;
    // The flag keeps the fill from being restarted each frame, which would set the measured time
    // back to 0.
    if (!isPlayerInCheckpoint) AccionImoprtante();
  }
  // Draining needs a cast with no hits at all. Since CancelNewCheckpoint clears the flag, it is
  // started once per departure.
  if (hits.empty() && Fill() > 0 && isPlayerInCheckpoint) {
    if (checkpointState) StopCoroutine(checkpointState);
    checkpointState = StartCoroutine(CancelNewCheckpoint());
  }
}

void Checkpoint_Tumo::AccionImoprtante() {
  if (checkpointState) StopCoroutine(checkpointState);
  checkpointState = StartCoroutine(SetNewCheckpoint());
}

void Checkpoint_Tumo::SetMainCheckpointValue() { SelectCheckpointMethod(); }

engine::Routine Checkpoint_Tumo::SetNewCheckpoint() {
  isPlayerInCheckpoint = true;
  // The time restarts with each visit but the fill does not: a figure returning at 0.4 needs
  // another 20 s (0.6 / 0.03).
  playerTimeInCheckpoint = 0;
  while (Fill() < 1) {
    playerTimeInCheckpoint += engine::Time::deltaTime();
    SetFill(Fill() + 0.03f * engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
  if (FillImage* circle = loadingCircle.get()) circle->gameObject().SetActive(false);
  engine::Log::Info("El jugador: " + nearestPlayer + " estuvo en el checkpoint durante " +
                    FloatText(playerTimeInCheckpoint));
  SelectCheckpointMethod();
}

engine::Routine Checkpoint_Tumo::CancelNewCheckpoint() {
  isPlayerInCheckpoint = false;
  engine::Log::Info("El jugador: " + nearestPlayer + " estuvo en el checkpoint durante " +
                    FloatText(playerTimeInCheckpoint));
  while (Fill() > 0) {
    // A fixed step per frame, not scaled by time: 0.6 empties in about 20 frames. SetFill clamps
    // the last step at 0, which ends the loop.
    SetFill(Fill() - 0.03f);
    co_await engine::NextFrame{};
  }
}

void Checkpoint_Tumo::SelectCheckpointMethod() {
  if (engine::Animator* anim = animComponent.get()) {
    if (showTextDebug) anim->SetTrigger("Text");
    anim->SetBool("isUsed", true);
  }
  // Nothing here clears this again, so Update returns at its first line from now on and the fill
  // is never drained.
  isUsed = true;
}

}  // namespace game
