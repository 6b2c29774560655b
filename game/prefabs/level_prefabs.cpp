/*
 * Turns authored map data into game objects: the level controller with its camera, audio and HUD,
 * harmful areas, and solid ground with its picture. BuildHarmful and BuildGroundObject check the
 * shape first and answer nullptr after an error line, then hand Spawn a prefab whose build step
 * adds collider and drawer. BuildLevelController reads the map's properties at once but leaves
 * references to figures and checkpoints to deferred steps, since those objects may not exist yet;
 * the steps run before activation and find their targets through ResolveRef.
 */
#include "game/prefabs/level_prefabs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/level/checkpoint.h"
#include "game/level/quolt_level.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/hud_prefab.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_visuals.h"
#include "game/prefabs/physics_layers.h"

namespace game {

namespace {

std::optional<Quolt::ColorCubeColor> ColorFromText(const std::string& text) {
  if (text == "Blue" || text == "0") return Quolt::ColorCubeColor::Blue;
  if (text == "Red" || text == "1") return Quolt::ColorCubeColor::Red;
  if (text == "Yellow" || text == "2") return Quolt::ColorCubeColor::Yellow;
  if (text == "Null" || text == "3") return Quolt::ColorCubeColor::Null;
  return std::nullopt;
}

// Resolves an object reference once every object of the file exists.
template <class T>
T* ResolveRef(const AuthoredObject& owner, const std::string& prop, int ref, const char* what) {
  // 0 means none and passes without an error line; a missing object and an object without the
  // wanted component both end in the same error.
  if (ref == 0 || !owner.level) return nullptr;
  engine::GameObject* go = owner.level->Find(ref);
  T* target = go ? go->GetComponent<T>() : nullptr;
  if (!target)
    owner.Error("property '" + prop + "' refers to object " + std::to_string(ref) + ", which is not " + what);
  return target;
}

}  // namespace

// Accepts digits alone between the brackets and one of two exact field names:
// "_levelFigures[12].pj" gives 12, while "_levelFigures[].pj" and "_levelFigures[1].name" give
// nullopt.
std::optional<int> FigureEntryIndex(const std::string& key) {
  const std::string head = "_levelFigures[";
  if (key.rfind(head, 0) != 0) return std::nullopt;
  size_t close = key.find(']', head.size());
  // At most six digits keeps index at 999999 or below, so the multiplication in the loop cannot
  // overflow an int; the limit of 256 figures is applied by BuildLevelController.
  if (close == std::string::npos || close == head.size() || close - head.size() > 6) return std::nullopt;
  int index = 0;
  for (size_t i = head.size(); i < close; ++i) {
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    index = index * 10 + (key[i] - '0');
  }
  const std::string field = key.substr(close + 1);
  if (field != ".pj" && field != ".startCheckpoint") return std::nullopt;
  return index;
}

void CheckFigureEntryNames(const AuthoredObject& map) {
  // Catches misspelled entries that the controller would otherwise skip without a word; an index
  // of seven digits is reported here too, as FigureEntryIndex rejects it.
  for (auto it = map.properties.begin(); it != map.properties.end(); ++it)
    if (it.key().rfind("_levelFigures", 0) == 0 && !FigureEntryIndex(it.key()))
      map.Error("property '" + it.key() +
                "' is not of the form _levelFigures[i].pj or _levelFigures[i].startCheckpoint");
}

Quolt::ColorCubeColor StartColorOf(const AuthoredObject& map) {
  if (!map.Has("startColor")) return Quolt::ColorCubeColor::Blue;
  // A color's name, or its number in the enumeration.
  const bool isNumber = map.properties["startColor"]["value"].is_number();
  // A number goes through its text form so that ColorFromText handles both: 2 becomes "2" and then
  // Yellow, while 7 matches nothing and ends in the error line with Blue.
  std::string text = isNumber ? std::to_string(map.Int("startColor", -1)) : map.String("startColor", "");
  if (auto c = ColorFromText(text)) return *c;
  map.Error("startColor '" + text + "' is none of Blue, Red, Yellow, Null; Blue is used");
  return Quolt::ColorCubeColor::Blue;
}

engine::GameObject* BuildLevelController(const AuthoredObject& map) {
  engine::Prefab prefab;
  prefab.name = "QuoltLevel";
  // Kept inactive so that the deferred steps can fill the figure slots before the level starts.
  prefab.active = false;
  engine::GameObject* go = engine::GameObject::Instantiate(prefab);
  auto* level = go->AddComponent<QuoltLevel>();

  level->_levelInt = map.Int("_levelInt", 1);
  level->startColor = StartColorOf(map);
  std::string masks = map.String("levelLayerMasks", "LevelLayerMasks");
  if (!masks.empty()) level->levelLayerMasks = LoadLevelMasks(masks);

  // _levelFigures[i].pj and _levelFigures[i].startCheckpoint: entries 0..highest
  // index named; an index without a figure is an empty entry.
  int count = 0;
  for (auto it = map.properties.begin(); it != map.properties.end(); ++it) {
    const std::string& key = it.key();
    if (auto index = FigureEntryIndex(key)) {
      if (*index > 255) {
        map.Error("property '" + key + "': more than 256 figures");
        continue;
      }
      // Property order doesn't matter: entries 0 and 2 give a count of 3, with slot 1 left empty.
      count = std::max(count, *index + 1);
    }
  }
  CheckFigureEntryNames(map);
  level->_levelFigures.resize(static_cast<size_t>(count));
  engine::Handle<QuoltLevel> handle(level);
  for (int i = 0; i < count; ++i) {
    std::string pjKey = "_levelFigures[" + std::to_string(i) + "].pj";
    std::string cpKey = "_levelFigures[" + std::to_string(i) + "].startCheckpoint";
    int pjRef = map.ObjectRef(pjKey), cpRef = map.ObjectRef(cpKey);
    if (!map.level) continue;
    // The step outlives this call, so map and the keys are captured by copy, and the level is held
    // through a handle that yields null if the object is gone by then.
    map.level->Defer([map, handle, i, pjKey, cpKey, pjRef, cpRef] {
      QuoltLevel* l = handle.get();
      if (!l) return;
      auto& slot = l->_levelFigures[static_cast<size_t>(i)];
      slot.pj = ResolveRef<QuoltPlayerController>(map, pjKey, pjRef, "a figure");
      slot.startCheckpoint = ResolveRef<Checkpoint>(map, cpKey, cpRef, "a checkpoint");
    });
  }

  // The camera that follows the steered figure.
  engine::GameObject* cam = engine::GameObject::Create("Main Camera", &go->transform());
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({map.Float("cameraX", 8), map.Float("cameraY", 5), -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographicSize = map.Float("cameraSize", 5.5f);
  camera->backgroundColor = map.ColorValue("backgroundColor", engine::Color{0.62f, 0.82f, 0.95f, 1});
  auto* follow = cam->AddComponent<engine::FollowCamera>();
  follow->offset = {0, 1.5f};
  level->mainCameraComponent = follow;

  engine::GameObject* audio = engine::GameObject::Create("LevelAudio", &go->transform());
  level->levelAudio = audio->AddComponent<QuoltLevelAudio>();

  // The level's HUD: coin counter, pause, on-screen controls, completion panel. A root
  // object, awake at once: its buttons hide or show themselves when created.
  level->hudCanvas = BuildLevelHud(nullptr);
  return go;
}

engine::GameObject* BuildHarmful(const AuthoredObject& obj) {
  // Collider and spikes are both sized from obj.size, so a point, a polygon or a zero extent has
  // nothing to build from.
  if (obj.isPoint || !obj.points.empty() || obj.size.x <= 0 || obj.size.y <= 0) {
    obj.Error("a Harmful area must be a rectangle or an ellipse with a size");
    return nullptr;
  }
  engine::Prefab prefab;
  prefab.name = "Harmful";
  prefab.build = [&obj](engine::GameObject& go) {
    go.tag = "Harmful";
    go.layer = obj.Int("layer", PhysicsLayers::Harmful);
    if (obj.isEllipse) {
      auto* c = go.AddComponent<engine::CircleCollider2D>();
      // The circle takes the shorter side as its diameter, so a 4 x 2 ellipse gets radius 1.
      c->SetRadius(0.5f * std::min(obj.size.x, obj.size.y));
      c->SetIsTrigger(true);
    } else {
      auto* b = go.AddComponent<engine::BoxCollider2D>();
      b->SetSize(obj.size);
      b->SetIsTrigger(true);
    }
    auto* drawer = go.AddComponent<ShapeDrawer>();
    drawer->sortingOrder = 5;
    AppendSpikes(*drawer, obj.size);
  };
  return obj.Spawn(prefab);
}

engine::GameObject* BuildGroundObject(const AuthoredObject& obj) {
  std::vector<engine::Vec2> outline;
  if (obj.points.size() >= 3) {
    outline = obj.points;
    // Keep the solid on the left going round (counter-clockwise).
    float area = 0;
    // The sum is twice the signed area, negative when the points run clockwise: (0,0), (0,1),
    // (1,1), (1,0) gives -2 and is reversed.
    for (size_t i = 0; i < outline.size(); ++i) {
      const auto& p = outline[i];
      const auto& q = outline[(i + 1) % outline.size()];
      area += p.x * q.y - q.x * p.y;
    }
    // Points on one line sum to about zero and have no inside, hence no side to call solid.
    if (std::fabs(area) < 1e-4f) {
      obj.Error("a Ground polygon must enclose an area");
      return nullptr;
    }
    if (area < 0) std::reverse(outline.begin(), outline.end());
  } else if (!obj.isPoint && obj.size.x > 0 && obj.size.y > 0) {
    engine::Vec2 h = obj.size * 0.5f;
    outline = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  } else {
    obj.Error("a Ground object must be a rectangle or a polygon");
    return nullptr;
  }
  engine::Prefab prefab;
  prefab.name = "Ground";
  // outline is copied into the step but obj is held by reference, so the step must run before obj
  // goes away.
  prefab.build = [&obj, outline](engine::GameObject& go) {
    go.tag = obj.String("tag", "Ground");
    go.layer = obj.Int("layer", PhysicsLayers::Ground);
    auto* chain = go.AddComponent<engine::ChainCollider2D>();
    chain->SetPoints(outline);
    // Closing the loop joins the last point to the first, since the outline does not repeat it.
    chain->SetLoop(true);
    AddGroundVisual(go, {outline}, obj);
  };
  return obj.Spawn(prefab);
}

}  // namespace game

namespace game {

void AddGroundVisual(engine::GameObject& go, const std::vector<Outline>& outlines, const AuthoredObject& props) {
  // Invisible ground keeps its collider; it just gets no drawer.
  if (!props.Bool("visible", true)) return;
  auto* drawer = go.AddComponent<ShapeDrawer>();
  drawer->sortingOrder = 0;
  const engine::Color earth = props.ColorValue("earthColor", engine::Color{0.48f, 0.35f, 0.24f, 1});
  const engine::Color grass = props.ColorValue("grassColor", engine::Color{0.42f, 0.76f, 0.29f, 1});
  for (const Outline& o : outlines) AppendGround(*drawer, o, earth, grass);
}

}  // namespace game
