#pragma once
// Maps a level file's object class to the code that builds that kind of object.
// Each branch of the game registers its own builders (RegisterAllPrefabs calls
// every Register...Prefabs function), e.g.
//
//   PrefabRegistry::Register("Checkpoint", BuildCheckpoint);
//
// A builder makes the object through AuthoredObject::Spawn, copies the authored
// properties onto its behaviours and answers the root object (nullptr with an
// error line when it cannot). References to other objects are resolved through
// LevelBuild::Defer (run once every object of the file exists).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

struct AuthoredObject;  // game/prefabs/authored_object.h (it brings the JSON library)

using PrefabBuilder = std::function<engine::GameObject*(const AuthoredObject&)>;

class PrefabRegistry {
 public:
  // Replaces an earlier builder of the same class.
  static void Register(std::string className, PrefabBuilder builder);
  static bool Has(std::string_view className);
  static const PrefabBuilder* Find(std::string_view className);
  static std::vector<std::string> ClassNames();
  static void Clear();
};

// Registers the builders of this folder: "Checkpoint", "Checkpoint_Tumo",
// "Harmful", "Ground".
void RegisterLevelPrefabs();

// Every builder of the game (the level's own and those of the other folders).
void RegisterAllPrefabs();

}  // namespace game
