#pragma once
// A tutorial explanation panel placed by a level file: objects of class
// "Explanation". Properties:
//   steps  (string) the steps, a JSON array of {"eventClass": 0 | 1, "textString": key,
//          "imageUrl": ""}: 0 types the language text of `textString`, 1 shows the
//          streaming picture. Text that is not such an array is an error line and no steps.
// The panel is an overlay canvas over the level: a window (animator "IsOpen" / "Reset"),
// a text sub-panel and a picture sub-panel (each with its own animator), and a debug line.
#include <optional>
#include <string_view>

#include "engine/scene/game_object.h"
#include "game/objects/explanation_controller.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

// The steps of a `steps` text; nullopt (and nothing logged) when it is not a step array.
std::optional<ExplanationGroup> ParseExplanationSteps(std::string_view text);

// The panel playing `group` when the scene starts.
engine::Prefab ExplanationPrefab(ExplanationGroup group);

engine::GameObject* BuildExplanation(const AuthoredObject& obj);

}  // namespace game
