#pragma once
// Development aid: while active in a scene, each press of the keyboard key P parses the language
// file and logs the "backup" text of the "es" language.
#include <string>

#include "engine/scene/component.h"

namespace game {

class NodeJsonTest : public engine::Behaviour {
 public:
  // Parses the language file and logs es.backup; returns the logged text.
  static std::string LogBackup();

 protected:
  void Update() override;
};

}  // namespace game
