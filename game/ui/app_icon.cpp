#include "game/ui/app_icon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/shapes.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;

// One layer of the drawing: a distance function in unit coordinates (0..1, y down) and
// the colour at the top and at the bottom of the icon.
struct Layer {
  std::function<float(Vec2)> distance;
  Color top;
  Color bottom;
};

// Kept in step with packaging/quolt.svg (same shapes, same colours).
std::vector<Layer> IconLayers() {
  const Color skyTop{0.18f, 0.44f, 0.56f, 1};     // #2E708F
  const Color skyBottom{0.11f, 0.23f, 0.32f, 1};  // #1C3B52
  const Color body{0.95f, 0.76f, 0.31f, 1};       // #F2C24F
  const Color bodyShade{0.88f, 0.56f, 0.22f, 1};  // #E08F38
  const Color white{1, 1, 1, 1};
  const Color pupil{0.12f, 0.1f, 0.14f, 1};  // #1F1A24
  auto circle = [](Vec2 c, float r) { return [c, r](Vec2 p) { return engine::shapes::CircleDistance(p, c, r); }; };
  return {
      {[](Vec2 p) {
         return engine::shapes::RoundedBoxDistance(p, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.2f);
       },
       skyTop, skyBottom},
      {circle({0.5f, 0.58f}, 0.3f), body, bodyShade},
      {circle({0.41f, 0.52f}, 0.085f), white, white},
      {circle({0.61f, 0.52f}, 0.085f), white, white},
      {circle({0.43f, 0.53f}, 0.04f), pupil, pupil},
      {circle({0.63f, 0.53f}, 0.04f), pupil, pupil},
  };
}

}  // namespace

engine::Image DrawAppIcon(int size) {
  size = std::max(size, 16);
  engine::Image image(size, size);
  const std::vector<Layer> layers = IconLayers();
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
      // Straight-alpha "over", layer by layer.
      float r = 0, g = 0, b = 0, a = 0;
      for (const Layer& layer : layers) {
        const float coverage = std::clamp(0.5f - layer.distance(p) / pixel, 0.0f, 1.0f);
        if (coverage <= 0) continue;
        const Color c = Color::Lerp(layer.top, layer.bottom, p.y);
        const float outA = coverage + a * (1 - coverage);
        auto mix = [&](float src, float dst) { return (src * coverage + dst * a * (1 - coverage)) / outA; };
        r = mix(c.r, r);
        g = mix(c.g, g);
        b = mix(c.b, b);
        a = outA;
      }
      image.SetPixel(x, y, engine::Rgba8::From(Color{r, g, b, a}));
    }
  }
  return image;
}

void SetWindowIcon(engine::Window& window) { window.SetIcon(DrawAppIcon(64)); }

}  // namespace game
