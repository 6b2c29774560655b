/*
 * Builds a playable level from a parsed Tiled map, and can check a level file without building it.
 * BuildLevel makes the ground, then each object through its registered builder, then the level
 * controller; it runs the deferred steps and only then activates everything. LevelBuild carries
 * the shared state: objects by id, their build order and the steps put off until all ids are
 * known. Problems go to a running error count, and both building and checking report the
 * difference from its value at their start.
 */
#include "game/prefabs/level_loader.h"

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/level_visuals.h"
#include "game/prefabs/physics_layers.h"
#include "game/prefabs/prefab_registry.h"

namespace game {

// ---- LevelBuild ----

engine::GameObject* LevelBuild::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// A null object is ignored. Adding an id twice makes Find return the later object, but both stay
// in the build order and are both activated.
void LevelBuild::Add(int id, engine::GameObject* go) {
  if (!go) return;
  byId_[id] = go;
  order_.push_back(go);
}

void LevelBuild::RunDeferred() {
  // Steps may add steps; run until none is left.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // The step is moved out before it runs, because a step that adds another can make the vector
    // reallocate under it. The index loop is there for the same reason.
    auto step = std::move(deferred_[i]);
    step();
  }
  deferred_.clear();
}

// ---- building ----

namespace {

int BuildGround(const TiledMap& map, LevelBuild& build) {
  int shapes = 0;
  for (const TileLayer& layer : map.tileLayers) {
    // The layer's properties are wrapped in an AuthoredObject so that the same typed getters can
    // read them.
    AuthoredObject props;
    props.file = map.file;
    props.name = layer.name;
    props.className = kTileLayerClass;
    props.properties = layer.properties;
    if (!props.Bool("solid", true)) continue;
    auto outlines = MergeTileOutlines(layer);
    if (outlines.empty()) continue;
    engine::Prefab prefab;
    prefab.name = layer.name.empty() ? "Ground" : layer.name;
    prefab.active = false;
    std::string tag = props.String("tag", "Ground");
    int physicsLayer = props.Int("layer", PhysicsLayers::Ground);
    // The outlines, layer and properties are captured by reference, so the prefab has to be
    // instantiated within this pass of the loop, as happens below.
    prefab.build = [&, tag, physicsLayer](engine::GameObject& go) {
      go.tag = tag;
      go.layer = physicsLayer;
      for (auto& outline : outlines) {
        auto* chain = go.AddComponent<engine::ChainCollider2D>();
        chain->SetPoints(outline);
        chain->SetLoop(true);
        chain->SetFriction(props.Float("friction", 0.4f));
      }
      if (props.Bool("visible", true)) {
        auto* drawer = go.AddComponent<ShapeDrawer>();
        AppendTileGround(*drawer, layer, props.ColorValue("earthColor", engine::Color{0.48f, 0.35f, 0.24f, 1}),
                         props.ColorValue("grassColor", engine::Color{0.42f, 0.76f, 0.29f, 1}));
      }
    };
    engine::GameObject* go = engine::GameObject::Instantiate(prefab);
    // Ground gets negative ids, apart from Tiled's positive object ids. The first layer gets -1;
    // if it has 3 outlines the next gets -4. Layers without outlines were skipped, so no id
    // repeats.
    build.Add(-1 - shapes, go);
    shapes += static_cast<int>(outlines.size());
  }
  return shapes;
}

}  // namespace

LevelLoadResult BuildLevel(const TiledMap& map) {
  LevelLoadResult result;
  LevelBuild build(map.file);
  int errorsBefore = LevelErrorCount();

  result.groundShapes = BuildGround(map, build);

  std::vector<engine::GameObject*> built;
  for (const AuthoredObject& source : map.objects) {
    // A copy, since the map is const and the object still receives its build and perhaps a default
    // layer.
    AuthoredObject obj = source;
    obj.level = &build;
    if (obj.className.empty()) {
      engine::Log::Warning(obj.Describe() + ": no class; the object is not built");
      continue;
    }
    const PrefabBuilder* builder = PrefabRegistry::Find(obj.className);
    if (!builder) {
      LevelError(obj.Describe() + ": unknown class '" + obj.className + "'; the object is skipped");
      continue;
    }
    // A layer written in the file wins over the class's own; a negative result means the class has
    // none.
    if (!obj.Has("layer")) {
      const int layer = PhysicsLayers::ForClass(obj.className);
      if (layer >= 0) obj.properties["layer"] = {{"type", "int"}, {"value", layer}};
    }
    engine::GameObject* go = (*builder)(obj);
    if (!go) {
      LevelError(obj.Describe() + ": could not be built; the object is skipped");
      continue;
    }
    build.Add(obj.id, go);
    ++result.objectsBuilt;
  }

  AuthoredObject levelObj = map.MapObject();
  levelObj.level = &build;
  engine::GameObject* levelGo = BuildLevelController(levelObj);
  result.level = levelGo ? levelGo->GetComponent<QuoltLevel>() : nullptr;

  // By now every object that could be built is registered, so a step can look up ids from anywhere
  // in the file, whatever their order. Nothing has been activated here yet.
  build.RunDeferred();

  // Everything exists and is wired: wake it up, the level controller first.
  if (levelGo) levelGo->SetActive(true);
  // Skips objects that were destroyed in the meantime, for example by one that woke up earlier.
  for (engine::GameObject* go : build.built())
    if (go && !go->destroyRequested()) go->SetActive(true);

  result.errors = LevelErrorCount() - errorsBefore;
  // Only a missing level controller makes the result not ok; skipped objects show up in the error
  // count alone.
  result.ok = result.level != nullptr;
  return result;
}

LevelLoadResult LoadLevelFile(const std::string& path) {
  auto map = LoadTiledMapFile(path);
  if (!map) {
    LevelLoadResult r;
    r.errors = 1;
    return r;
  }
  return BuildLevel(*map);
}

std::string LevelFilePath(const std::string& levelName) {
  // "Level_1" becomes levels/Level_1.tmj under the content root.
  return (engine::Resources::ContentRoot() / "levels" / (levelName + ".tmj")).string();
}

int CheckLevelFile(const std::string& path) {
  int before = LevelErrorCount();
  auto map = LoadTiledMapFile(path);
  if (!map) return 1;
  // Collected before any reference is checked, so that an object may refer to one that comes later
  // in the file.
  std::map<int, std::string> classes;  // id → class
  for (const AuthoredObject& o : map->objects) classes[o.id] = o.className;
  auto checkRefs = [&](const AuthoredObject& o) {
    for (auto it = o.properties.begin(); it != o.properties.end(); ++it) {
      if (!it->is_object() || it->value("type", std::string()) != "object") continue;
      int ref = o.ObjectRef(it.key());
      // Zero means that no object is referred to, which is allowed.
      if (ref == 0) continue;
      auto target = classes.find(ref);
      if (target == classes.end()) {
        LevelError(o.Describe() + ": property '" + it.key() + "' refers to object " + std::to_string(ref) +
                   ", which is not in the file");
        continue;
      }
      // The level's figure entries name a figure and a checkpoint, as the build resolves them.
      if (o.id != 0 || !FigureEntryIndex(it.key())) continue;
      // A key that ends in ".pj" must point to a figure, and any other figure entry key to a
      // checkpoint.
      const bool isFigure = it.key().ends_with(".pj");
      if (target->second != (isFigure ? "QuoltPlayerController" : "Checkpoint"))
        o.Error("property '" + it.key() + "' refers to object " + std::to_string(ref) + ", which is not " +
                (isFigure ? "a figure" : "a checkpoint"));
    }
  };
  for (const AuthoredObject& o : map->objects) {
    if (!o.className.empty() && !PrefabRegistry::Has(o.className))
      LevelError(o.Describe() + ": unknown class '" + o.className + "'; the object is skipped");
    checkRefs(o);
  }
  // The map's own properties can hold references too, so they go through the same check as the
  // objects'.
  checkRefs(map->MapObject());
  CheckFigureEntryNames(map->MapObject());
  (void)StartColorOf(map->MapObject());
  return LevelErrorCount() - before;
}

}  // namespace game
