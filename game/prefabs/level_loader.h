#pragma once
// Builds a level scene from a Tiled map: ground from the tile layers (merged
// chain outlines tagged "Ground" on the ground layer), every object through the
// prefab registry, then the level controller from the map's own properties.
//
// Map properties: `_levelInt` (int), `startColor` (string Blue/Red/Yellow/Null
// or int), `figure1`..`figureN` and `startCheckpoint1`..`startCheckpointN`
// (object references, 0 = none), `layerMasks` (resource name of the masks asset,
// default "LevelLayerMasks").
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/prefabs/level_map.h"

namespace game {

class QuoltLevel;

// The objects of one map being built.
class LevelBuild {
 public:
  explicit LevelBuild(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  // The object built for a map object id (nullptr for 0 or unknown ids).
  engine::GameObject* Find(int id) const;
  // Runs after every object of the file was built, before any is activated.
  void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }

  // Loader internals.
  void Add(int id, engine::GameObject* go);
  void RunDeferred();
  const std::vector<engine::GameObject*>& built() const { return order_; }

 private:
  std::string file_;
  std::map<int, engine::GameObject*> byId_;
  std::vector<engine::GameObject*> order_;
  std::vector<std::function<void()>> deferred_;
};

struct LevelLoadResult {
  bool ok = false;
  int objectsBuilt = 0;
  int errors = 0;  // error lines written while building
  int groundShapes = 0;
  QuoltLevel* level = nullptr;
};

// Builds the map into the active scene.
LevelLoadResult BuildLevel(const TiledMap& map);
// Reads and builds a file; a missing or malformed file is an error line.
LevelLoadResult LoadLevelFile(const std::string& path);
// content/levels/<name>.tmj
std::string LevelFilePath(const std::string& levelName);

// Reads a level file and checks it without a scene: JSON, classes known to the
// registry, references that point at existing objects. Answers the error count.
int CheckLevelFile(const std::string& path);

}  // namespace game
