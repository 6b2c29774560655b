#pragma once
// Definitions shared by the figures and their components.
//
// `QuoltPlayerData` is a static holder: it is never instantiated.
#include <cstdint>
#include <memory>

#include "engine/scene/object.h"
#include "engine/serialize/record_json.h"

namespace engine {
// Drawing types of the engine's render module; the groups below only hold references.
class SpriteRenderer;
class SpriteMask;
class Sprite;
}  // namespace engine

namespace game {

struct QuoltPlayerData {
  QuoltPlayerData() = delete;

  // The largest body-scale step (equal to Enormous).
  static constexpr int maxScaleInteger = 4;

  // A figure's body scale; the integer value is the interpolation step of every sized value.
  enum class BodyScales : std::int32_t { Small = 0, Normal = 1, Big = 2, Huge = 3, Enormous = 4 };
  enum class FacialExpressions : std::int32_t { Happy = 0, Angry = 1, Afraid = 2, Sad = 3 };
  enum class PlayerSoundsEnum : std::int32_t {
    jump = 0,
    landSoft = 1,
    landHard = 2,
    grow = 3,
    shrink = 4,
    step = 5,
    Alert = 6,
    dead = 7,
    pop = 8
  };
  // Each name is the name of a parameter of the figure's animation controller.
  enum class PlayerAnimsTriggers : std::int32_t {
    BlendValue = 0,
    Grow = 1,
    Shrink = 2,
    Huge = 3,
    Dead = 4,
    Grounded = 5
  };

  // A size-dependent value: `min` at Small, `max` at Enormous, linear between.
  struct PlayerValue {
    float min = 0;
    float max = 0;
    bool operator==(const PlayerValue&) const = default;
  };

  // Parameters of the figure's body spring.
  struct SpringValue {
    float springForce = 0;
    float springBounciness = 0;
    float springTolerance = 0;
    float rotMultiplier = 0;
    bool operator==(const SpringValue&) const = default;
  };

  // Drawing objects of the eyes and the mouth, and the images of one expression.
  struct EyeComponentsGroup {
    engine::Handle<engine::SpriteRenderer> eyeBase;
    engine::Handle<engine::SpriteRenderer> eyeFront;
    engine::Handle<engine::SpriteMask> eyeMask;
  };
  struct MouthComponentsGroup {
    engine::Handle<engine::SpriteRenderer> mouthBase;
    engine::Handle<engine::SpriteRenderer> mouthFront;
  };
  struct EyeSpritesGroup {
    std::shared_ptr<const engine::Sprite> eyeBase;
    std::shared_ptr<const engine::Sprite> eyeFront;
  };
  struct MouthSpritesGroup {
    std::shared_ptr<const engine::Sprite> mouthBase;
    std::shared_ptr<const engine::Sprite> mouthFront;
  };
};

QUOLT_RECORD(QuoltPlayerData::PlayerValue, min, max)
QUOLT_RECORD(QuoltPlayerData::SpringValue, springForce, springBounciness, springTolerance, rotMultiplier)

}  // namespace game
