/*
 * Turns one authored object into a screen-space canvas of parallax layers. The JSON text in its
 * "layers" property is first read into plain LayerDesc records, with bad entries reported and
 * dropped. The prefab's build function then works from copies of those records, making one
 * stretched image per record and collecting the rects, images and factors for a BackgroundControl
 * on the root. Reading comes before building, so the build function needs neither the JSON nor the
 * authored object.
 */
#include "game/prefabs/background_prefab.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/objects/background_control.h"
#include "game/prefabs/authored_object.h"

namespace game {

namespace {

struct LayerDesc {
  std::string image;
  float horizontal = 0, vertical = 0, move = 0;
  bool moves = false;
  float y = 0, height = 1080, repeat = 1;
  engine::Color color = engine::Color::White();
};

float Num(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}

// Takes six or eight hex digits, with or without a leading '#'; eight put the alpha last.
// "#ff800080" loses its '#', v >> 8 gives 0xff8000 for red 1, green 0.50 and blue 0, and the low
// byte 0x80 gives alpha 0.50. A missing, non-text or wrong-length colour gives the fallback.
engine::Color ParseColor(const nlohmann::json& j, engine::Color fallback) {
  auto it = j.find("color");
  if (it == j.end() || !it->is_string()) return fallback;
  std::string s = it->get<std::string>();
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6 && s.size() != 8) return fallback;
  try {
    const unsigned long v = std::stoul(s, nullptr, 16);
    const bool alpha = s.size() == 8;
    const unsigned rgb = static_cast<unsigned>(alpha ? v >> 8 : v);
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha ? (v & 0xFF) / 255.0f : 1.0f};
  } catch (...) {
    return fallback;
  }
}

}  // namespace

engine::GameObject* BuildBackground(const AuthoredObject& obj) {
  std::vector<LayerDesc> layers;
  // With exceptions switched off, broken JSON comes back as a discarded value, which is not an
  // array and so ends in the error below. A missing property reads as "[]", a valid empty list,
  // and gives no error.
  const nlohmann::json doc = nlohmann::json::parse(obj.String("layers", "[]"), nullptr, false);
  if (!doc.is_array()) {
    obj.Error("layers is not an array of background layers; the backdrop has none");
  } else {
    for (const nlohmann::json& j : doc) {
      if (!j.is_object()) {
        obj.Error("a background layer is not an object; it is left out");
        continue;
      }
      LayerDesc d;
      if (auto it = j.find("image"); it != j.end() && it->is_string()) d.image = it->get<std::string>();
      d.horizontal = Num(j, "horizontal", 0);
      d.vertical = Num(j, "vertical", 0);
      d.move = Num(j, "move", 0);
      if (auto it = j.find("moves"); it != j.end() && it->is_boolean()) d.moves = it->get<bool>();
      d.y = Num(j, "y", 0);
      d.height = Num(j, "height", 1080);
      d.repeat = Num(j, "repeat", 1);
      d.color = ParseColor(j, engine::Color::White());
      layers.push_back(d);
    }
  }
  const bool menu = obj.Bool("menu", false);
  const int order = obj.Int("order", -300);

  engine::Prefab prefab;
  prefab.name = "Background";
  prefab.build = [layers, menu, order](engine::GameObject& go) {
    auto* canvas = go.AddComponent<engine::Canvas>();
    canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    canvas->sortingOrder = order;
    // Layer heights are in units of 1080 to the screen's height, on any screen shape.
    canvas->matchWidthOrHeight = 1;
    std::vector<BackgroundControl::BackgroundImageObject> objects;
    int index = 0;
    for (const LayerDesc& d : layers) {
      // Numbered over the layers that were kept: with the second of three entries dropped, the
      // names are still Layer_0 and Layer_1.
      engine::GameObject* layer = engine::GameObject::Create("Layer_" + std::to_string(index++), &go.transform());
      auto* rect = layer->AddComponent<engine::RectTransform>();
      rect->sizeDelta = {0, d.height};
      if (menu) {
        // The menu's layers stand at the origin (BackgroundControl): their height rides
        // on the anchors.
        const float at = 0.5f + d.y / 1080.0f;
        // A y of 270 puts both anchors at 0.75 of the height, the same spot the other branch
        // reaches by an offset of 270 from the middle.
        rect->anchorMin = {0, at};
        rect->anchorMax = {1, at};
      } else {
        rect->anchorMin = {0, 0.5f};
        rect->anchorMax = {1, 0.5f};
        rect->anchoredPosition = {0, d.y};
      }
      auto* image = layer->AddComponent<engine::UIImage>();
      if (!d.image.empty()) image->sprite = engine::Sprite::Named(d.image);
      image->color = d.color;
      image->uvRect = {0, 0, d.repeat, 1};
      BackgroundControl::BackgroundImageObject o;
      o.rectTransform = rect;
      o.imageComponent = image;
      o.parallaxMultiplierHorizontal = d.horizontal;
      o.parallaxMultiplierVertical = d.vertical;
      o.moveMutiplier = d.move;
      o.haveMovement = d.moves;
      objects.push_back(o);
    }
    go.AddComponentWith<BackgroundControl>([&](BackgroundControl& c) {
      c.backgroundObjects = objects;
      c.isMainMenuBackground = menu;
    });
  };
  return obj.Spawn(prefab);
}

}  // namespace game
