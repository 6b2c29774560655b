#pragma once
// A coin: a gem showing its value, collected once by the first figure that
// touches it. It adds its value to the level's coin count, plays the coin sound
// and its particles, turns invisible, drops its label and is gone 2 s later.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/level/quolt_object.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace game {

class Coin : public QuoltObject {
 public:
  // ---- authored ----
  int coinValue = 1;
  engine::Handle<engine::SpriteRenderer> gemSprite;
  engine::Handle<engine::TextMesh> textObject;
  engine::Handle<engine::ParticleSystem> particles;

  bool IsUsed() const { return isUsed; }

  // Seconds between collection and the coin object's removal.
  static constexpr float kDestroyDelay = 2.0f;

 protected:
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool isUsed = false;
};

}  // namespace game
