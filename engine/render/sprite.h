#pragma once
// A sprite: a rectangle of an image with a pivot and a pixels-per-unit scale.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;  // pixels, for sliced drawing
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
 public:
  std::string name;
  ImageRef image;
  RectInt rect;  // pixels of the image (y down)
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};  // normalised, (0,0) bottom-left of the rect
  SpriteBorder border;

  // World size at scale 1.
  Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

  static std::shared_ptr<Sprite> Create(ImageRef image, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
  static std::shared_ptr<Sprite> Create(ImageRef image, RectInt rect, float pixelsPerUnit, Vec2 pivot,
                                        SpriteBorder border = {});
  // Sprite of a named image (Images::Get), cached by name, ppu and pivot.
  static std::shared_ptr<const Sprite> Named(std::string_view imageName, float pixelsPerUnit = 100,
                                             Vec2 pivot = {0.5f, 0.5f});
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
