#pragma once
// Color cubes and color switches. The level has one active color (QuoltLevel);
// a cube is solid while the active color differs from its own and passable
// (collision box off, faded look) while it matches. A switch is a pad that a
// figure steps into to make its color the active one; it shows pressed while
// its color is the active one and then ignores figures.
//
// Both react only to the level's color broadcast (SetGlobalColorValue); freeze
// and interact leave them alone.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/quolt.h"
#include "game/level/quolt_object.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ColorCube : public QuoltObject {
 public:
  // ---- authored ----
  engine::Handle<engine::SpriteRenderer> onSprite;   // solid look
  engine::Handle<engine::SpriteRenderer> offSprite;  // faded look
  Quolt::ColorCubeColor cubeColor = Quolt::ColorCubeColor::Blue;
  float disableAlpha = 0.4f;

  bool IsActive() const { return isActive; }
  engine::SpriteRenderer* SpriteComponent() const { return spriteComponent.get(); }
  engine::BoxCollider2D* ColliderComponent() const { return colliderComponent.get(); }

  void SetGlobalColorValue(Quolt::ColorCubeColor activeCubeColor) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void UpdateCubeStatus(bool newState);

  bool isActive = true;
  engine::Handle<engine::SpriteRenderer> spriteComponent;
  engine::Handle<engine::BoxCollider2D> colliderComponent;
};

class ColorSwitch : public QuoltObject {
 public:
  // ---- authored ----
  engine::Handle<engine::SpriteRenderer> onSprite;   // ready to be pressed
  engine::Handle<engine::SpriteRenderer> offSprite;  // pressed
  Quolt::ColorCubeColor switchColor = Quolt::ColorCubeColor::Blue;

  bool IsActive() const { return isActive; }
  engine::SpriteRenderer* SpriteComponent() const { return spriteComponent.get(); }

  void SetGlobalColorValue(Quolt::ColorCubeColor activeCubeColor) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void UpdateSwitchStatus(bool newState);

  // Pressed until the level's first broadcast says otherwise, so figures
  // standing on it while the level starts do not press it.
  bool isActive = true;
  engine::Handle<engine::SpriteRenderer> spriteComponent;
};

}  // namespace game
