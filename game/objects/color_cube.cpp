/*
 * Switches cubes and pads between two looks according to the level's active color. A touched pad
 * reports its color to QuoltLevel, and SetGlobalColorValue brings the resulting color to each
 * object, which compares it with its own. For cubes a match means inactive, for switches it means
 * active.
 */
#include "game/objects/color_cube.h"

#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "game/level/quolt_level.h"

namespace game {

namespace {

void Show(const engine::Handle<engine::SpriteRenderer>& sprite, bool shown) {
  if (engine::SpriteRenderer* r = sprite.get()) r->SetEnabled(shown);
}

}  // namespace

// ---- cube ----

void ColorCube::Awake() {
  colliderComponent = GetComponent<engine::BoxCollider2D>();
  spriteComponent = GetComponent<engine::SpriteRenderer>();
}

void ColorCube::Start() {
  FindLevelReference();
  if (engine::SpriteRenderer* off = offSprite.get()) off->color = engine::Color{0.5f, 0.5f, 0.5f, disableAlpha};
}

void ColorCube::SetGlobalColorValue(Quolt::ColorCubeColor activeCubeColor) {
  UpdateCubeStatus(activeCubeColor != cubeColor);
}

void ColorCube::UpdateCubeStatus(bool newState) {
  isActive = newState;
  // The collision box and the two sprites change together, so the look always tells whether the
  // cube is solid.
  if (engine::BoxCollider2D* box = colliderComponent.get()) box->SetEnabled(newState);
  Show(onSprite, newState);
  Show(offSprite, !newState);
}

// ---- switch ----

void ColorSwitch::Awake() { spriteComponent = GetComponent<engine::SpriteRenderer>(); }

void ColorSwitch::Start() { FindLevelReference(); }

void ColorSwitch::SetGlobalColorValue(Quolt::ColorCubeColor activeCubeColor) {
  UpdateSwitchStatus(activeCubeColor == switchColor);
}

void ColorSwitch::UpdateSwitchStatus(bool newState) {
  isActive = newState;
  // The sprites run opposite to the cube's: an active switch shows offSprite, its pressed look.
  Show(onSprite, !newState);
  Show(offSprite, newState);
}

void ColorSwitch::OnTriggerEnter2D(engine::Collider2D& other) {
  if (isActive) return;
  if (other.gameObject().tag != "Player") return;
  // Marked as pressed before the level is told, so a further contact meets the isActive check and
  // raises no second event.
  UpdateSwitchStatus(true);
  QuoltLevel::SwitchTriggerEvent(switchColor);
}

}  // namespace game
