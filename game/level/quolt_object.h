#pragma once
// Base of every interactive level object. Registered objects receive the level's
// active color, freeze state and interact action through three hooks, in
// registration order; they never poll the level for them.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/quolt.h"

namespace game {

class QuoltLevel;

class QuoltObject : public engine::Behaviour {
 public:
  // The level controller this object registered with (empty before registration).
  QuoltLevel* MainGameController() const { return mainGameController.get(); }

  // Hooks, in slot order. The base versions do nothing.
  virtual void SetGlobalColorValue(Quolt::ColorCubeColor activeColor) {}
  virtual void SetGlobalFreeze(bool gameIsFreezed) {}
  virtual void PlayerInteract() {}

  // Registration with the level of the loaded scene; called by each registering
  // object when the level starts (its Start).
  void FindLevelReference();

 protected:
  engine::Handle<QuoltLevel> mainGameController;
};

}  // namespace game
