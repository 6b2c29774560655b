/*
 * Logs the es.backup text of the language file when p is pressed, reading the file directly
 * whatever the current language is.
 */
#include "game/localisation/node_json_test.h"

#include "engine/input/input_system.h"
#include "engine/log.h"
#include "game/core/game_elements.h"
#include "nlohmann/json.hpp"

namespace game {

std::string NodeJsonTest::LogBackup() {
  const nlohmann::json root = nlohmann::json::parse(GameElements::LanAsset()->text, nullptr, false);
  std::string text;
  if (root.is_object()) {
    auto es = root.find("es");
    if (es != root.end() && es->is_object()) {
      auto backup = es->find("backup");
      // A value that isn't a string is logged as its JSON text.
      if (backup != es->end()) text = backup->is_string() ? backup->get<std::string>() : backup->dump();
    }
  }
  // Malformed JSON, a missing entry and an empty string all end here.
  if (text.empty()) {
    engine::Log::Warning("The language file has no es.backup text");
    return text;
  }
  engine::Log::Info(text);
  return text;
}

void NodeJsonTest::Update() {
  const engine::Keyboard* keyboard = engine::InputSystem::Instance().keyboard();
  if (keyboard && keyboard->WasPressedThisFrame("p")) LogBackup();
}

}  // namespace game
