#pragma once
// Registers the game's named scenes with a runtime: "Level_1" .. "Level_N" for
// every content/levels/Level_N.tmj, each built from its map.
namespace engine {
class Runtime;
}

namespace game {

void RegisterGameScenes(engine::Runtime& runtime);

}  // namespace game
