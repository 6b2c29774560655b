#pragma once
// Replaces the text of the UI text on its object by the localised text of `langString` when the
// scene starts.
#include <string>

#include "engine/scene/component.h"
#include "game/localisation/text_target.h"

namespace game {

class TextOverwrite : public engine::Behaviour {
 public:
  std::string langString;    // the language key, authored on the object
  TextSetter textComponent;  // the UI text on the same object, found when created

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game
