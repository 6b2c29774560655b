#pragma once
// Screen-space canvases and the rectangles laid out inside them.
//
// Canvas space: units of the canvas's reference resolution, y up, origin at
// the canvas centre. A RectTransform places its rectangle in its parent's
// rectangle: the anchors pick a region of the parent (0..1 each way), the
// pivot is the point of the rectangle that sits at the anchor reference
// point plus anchoredPosition, and sizeDelta is the size beyond the anchor
// region. The object's Transform contributes its local rotation and scale.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/drawable.h"
#include "engine/scene/component.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

enum class CanvasRenderMode {
  ScreenSpaceOverlay,  // over everything, after the world
  ScreenSpaceCamera,   // laid out on the screen, drawn in the world pass by its sorting order
  WorldSpace           // a rectangle in the world (one canvas unit = one unit of the canvas object)
};
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  // 0 matches the width, 1 the height, between them a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1;  // ConstantPixelSize only
  int sortingLayer = 0;
  int sortingOrder = 0;

  // Screen pixels per canvas unit for a screen of that size.
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  float ScaleFactor() const;
  // The canvas's own rectangle in canvas units (centred on its origin).
  Rect rect() const;
  // Canvas space → screen pixels (y down); world canvases go through the camera.
  Affine2 CanvasToScreen() const;
  bool isRootCanvas() const;
  // The outermost canvas above (or on) an object.
  static Canvas* RootOf(const GameObject& go);
  // How many canvases were ever made: a reader that noted it knows no canvas came since.
  static std::uint64_t madeCount() { return made_; }

  Canvas() { ++made_; }

 protected:
  void Awake() override;

 private:
  inline static std::uint64_t made_ = 0;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  Vec3 anchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, z_}; }
  void SetAnchoredPosition3D(Vec3 p) {
    anchoredPosition = {p.x, p.y};
    z_ = p.z;
  }
  // Sets the size along one axis whatever the anchors (0 = x, 1 = y).
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Stretches to fill the parent (anchors 0..1, no size delta, centred).
  void StretchToParent();

  // The rectangle in its own space (pivot at the origin), canvas units.
  Rect rect() const;
  // Own space → canvas space, and → screen pixels.
  Affine2 LocalToCanvas() const;
  Affine2 LocalToScreen() const;
  // Axis-aligned box of the rectangle on the screen, pixels (y down).
  Rect GetScreenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // The screen point in this rectangle's own space; false when it cannot be mapped.
  bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;

  RectTransform* parentRect() const;
  Canvas* canvas() const { return Canvas::RootOf(gameObject()); }

  // Layout step: this rectangle and its own-space → parent-space map, given
  // the parent's rectangle.
  void ComputeInParent(const Rect& parent, Rect& outRect, Affine2& outLocal) const;

 private:
  float z_ = 0;
};

// Multiplies alpha, and switches interaction and hit tests, for everything below it.
class CanvasGroup : public Component {
 public:
  CanvasGroup() { isCanvasGroup_ = true; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the graphics below it to its rectangle (its box on the screen).
class RectMask2D : public Component {};

// Combined effect of the groups above an object (inclusive).
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& go);

}  // namespace engine
