/*
 * Pays out a coin on the first touch by an object tagged Player, then plays the effects and
 * removes the coin. The isUsed flag keeps later touches from paying again while the object waits
 * for its delayed removal.
 */
#include "game/objects/coin.h"

#include <string>

#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "game/core/game_elements.h"
#include "game/level/level_sound.h"
#include "game/level/quolt_level.h"

namespace game {

// Coins do not register with the level: no broadcast concerns them.
void Coin::Start() {
  if (engine::TextMesh* label = textObject.get()) label->text = std::to_string(coinValue);
}

void Coin::OnTriggerEnter2D(engine::Collider2D& other) {
  if (isUsed || other.gameObject().tag != "Player") return;
  isUsed = true;
  QuoltLevel::AddCoinsToPlayer(coinValue);
  PlayLevelClip(GameElements::ObjSfx()->obj_Coin, "obj_Coin");
  if (engine::ParticleSystem* p = particles.get()) p->Play();
  // The gem is only made transparent, since its object must stay until the delay ends for the
  // particles to play out.
  if (engine::SpriteRenderer* gem = gemSprite.get()) gem->color = engine::Color{0, 0, 0, 0};
  if (engine::TextMesh* label = textObject.get()) engine::GameObject::Destroy(&label->gameObject());
  engine::GameObject::Destroy(&gameObject(), kDestroyDelay);
}

}  // namespace game
