/*
 * Builds sprites from an image, a pixel rect and a scale, and shares those asked for by name. The
 * whole-image Create forwards to the rect one, which brings bad input into range before filling
 * the sprite. Named looks in a weak cache first and falls back to Create.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(ImageRef image, float pixelsPerUnit, Vec2 pivot) {
  RectInt rect{0, 0, image ? image->width() : 0, image ? image->height() : 0};
  return Create(std::move(image), rect, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Create(ImageRef image, RectInt rect, float pixelsPerUnit, Vec2 pivot,
                                       SpriteBorder border) {
  auto s = std::make_shared<Sprite>();
  if (!image) {
    Log::Warning("sprite made without an image, using a stand-in");
    image = Images::StandIn();
    rect = {0, 0, image->width(), image->height()};
  }
  // The origin is clamped first, since the size limits depend on it: on an image 64 pixels wide, x
  // 50 and width 30 give width 14.
  rect.x = std::clamp(rect.x, 0, image->width());
  rect.y = std::clamp(rect.y, 0, image->height());
  rect.width = std::clamp(rect.width, 0, image->width() - rect.x);
  rect.height = std::clamp(rect.height, 0, image->height() - rect.y);
  // Negated so that NaN is caught too.
  if (!(pixelsPerUnit > 0)) {
    Log::Warning("sprite pixels per unit must be above 0, using 100");
    pixelsPerUnit = 100;
  }
  s->image = std::move(image);
  s->rect = rect;
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  s->border = border;
  return s;
}

SpriteRef Sprite::Named(std::string_view imageName, float pixelsPerUnit, Vec2 pivot) {
  using Key = std::tuple<std::string, float, float, float>;
  // Shared while something holds the sprite (and so its image): the cache
  // itself keeps neither alive.
  static std::map<Key, std::weak_ptr<const Sprite>> cache;
  auto image = Images::Get(imageName);
  Key key{std::string(imageName), pixelsPerUnit, pivot.x, pivot.y};
  auto it = cache.find(key);
  // A live sprite is reused only if the name still gives the same image; otherwise a new one takes
  // over the entry.
  if (it != cache.end())
    if (auto kept = it->second.lock(); kept && kept->image == image) return kept;
  for (auto old = cache.begin(); old != cache.end();) old = old->second.expired() ? cache.erase(old) : std::next(old);
  auto s = Create(image, pixelsPerUnit, pivot);
  s->name = std::string(imageName);
  cache[key] = s;
  return s;
}

}  // namespace engine
