#pragma once
// The goal at the end of a level (its scene object is named "FinalObject"). Its body is solid;
// the first figure (tag "Player") that touches it plays the goal sound and starts the HUD's
// completion, and the goal goes away. Other bodies are ignored.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace game {

class FinalObject : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> objectSprite;  // the goal's look; nothing reads it
  bool iscompleted = false;

  // What a touch by a body of that scene object does.
  void Touched(engine::GameObject* other);

 protected:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

}  // namespace game
