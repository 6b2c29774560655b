#pragma once
// Sprites drawn in the world, and masks that limit where some of them show.
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Component, public Drawable {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  bool flipX = false;  // mirrors about the object's origin; negative scale flips too
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  // Drawn size in world units at scale 1: the sprite's own size unless set.
  Vec2 size() const;
  void SetSize(Vec2 size);
  void ResetSize() { customSize_ = false; }
  // World box of what is drawn (zero box without a sprite).
  Bounds2 bounds() const;

  void DrawWorld(WorldDrawContext& ctx) override;

  // How many times the masked image was rebuilt (tests and benchmarks).
  int maskRebuilds() const { return maskRebuilds_; }

 private:
  Bounds2 BoundsIn(const Affine2& localToWorld) const;  // bounds() from the object's matrix
  Vec2 size_{};
  bool customSize_ = false;
  // The sprite cut by its masks, rebuilt only when something moved.
  std::vector<float> maskKey_;
  std::shared_ptr<Image> masked_;
  int maskRebuilds_ = 0;
};

class SpriteMask : public Component {
 public:
  SpriteRef sprite;
  // With a custom range the mask limits only sprites whose sorting order lies
  // in [backSortingOrder, frontSortingOrder]; otherwise every masked sprite.
  bool isCustomRangeActive = false;
  int frontSortingOrder = 0;
  int backSortingOrder = 0;

  // 0..1 coverage of the mask at a world point.
  float CoverageAt(Vec2 world) const;
  Bounds2 bounds() const;
  bool Affects(int sortingOrder) const {
    return !isCustomRangeActive || (sortingOrder >= backSortingOrder && sortingOrder <= frontSortingOrder);
  }
};

// Shared by the sprite renderer and the UI: emits one sprite as quads. `m`
// maps the sprite's local space (world units, pivot at origin) to the screen.
void EmitSprite(DrawList& list, const Sprite& sprite, Vec2 size, bool flipX, bool flipY, SpriteDrawMode mode,
                const Affine2& m, Rgba8 color);
// The mip level that suits drawing `texels` image pixels over `pixels` screen pixels.
int ChooseMip(float texels, float pixels, int mipCount);

}  // namespace engine
