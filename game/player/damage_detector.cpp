#include "game/player/damage_detector.h"

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/game_object.h"
#include "game/player/quolt_player_controller.h"

namespace game {

void DamageDetector::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag("Harmful")) return;
  if (QuoltPlayerController* player = playerComponent.get()) player->DestroyQuoltPlayerLife();
}

void DamageDetector::AddGroundContact(const engine::Collision2D& collision) {
  // The other party is the object of its rigid body, or of its shape when it has none.
  if (!collision.CompareTag("Ground")) return;
  haveCollision = true;
  engine::Collider2D* shape = collision.collider.get();
  if (!shape) return;
  for (const engine::Handle<engine::Collider2D>& known : m_collisions)
    if (known.get() == shape) return;
  m_collisions.emplace_back(shape);
}

void DamageDetector::OnCollisionEnter2D(const engine::Collision2D& collision) { AddGroundContact(collision); }
void DamageDetector::OnCollisionStay2D(const engine::Collision2D& collision) { AddGroundContact(collision); }

void DamageDetector::OnCollisionExit2D(const engine::Collision2D& collision) {
  engine::Collider2D* shape = collision.collider.get();
  // The shape that stopped touching, and any shape destroyed meanwhile.
  std::erase_if(m_collisions, [shape](const engine::Handle<engine::Collider2D>& known) {
    return !known.alive() || known.get() == shape;
  });
  if (m_collisions.empty()) haveCollision = false;
}

}  // namespace game
