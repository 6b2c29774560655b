#pragma once
// Things drawn on a canvas: images and texts.
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct UIDrawContext {
  DrawList* list = nullptr;
  Affine2 localToScreen;  // the graphic's own space → screen pixels
  Rect rect;              // the graphic's rectangle in its own space
  float alpha = 1;        // of the groups above
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  virtual void Populate(UIDrawContext& ctx) = 0;

  // Multiplier set by widgets (a button's pressed tint), on top of color.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color c) { stateTint_ = c; }

 protected:
  void Awake() override;

 private:
  Color stateTint_ = Color::White();
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Radial360 origins (where the fill starts), as the usual widget numbering.
enum class FillOrigin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class UIImage : public Graphic {
 public:
  SpriteRef sprite;  // none: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Radial360: an FillOrigin360; Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top.
  int fillOrigin = static_cast<int>(FillOrigin360::Top);
  bool fillClockwise = true;
  // Texture rectangle (simple images): x, y, width, height in texture units,
  // y up; the texture repeats outside 0..1, so moving x scrolls it.
  Rect uvRect{0, 0, 1, 1};
  // Sliced borders: canvas units per border pixel.
  float borderScale = 1;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = mathf::Clamp01(v); }

  void Populate(UIDrawContext& ctx) override;

 private:
  float fillAmount_ = 1;
};

class UIText : public Graphic {
 public:
  std::string text;
  float fontSize = 36;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  std::string font;     // empty: the default font; "bold": its bold face
  bool wrap = false;    // break lines to the rectangle's width

  // The width the text needs on one line, and the height of its lines, in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;

  void Populate(UIDrawContext& ctx) override;
};

}  // namespace engine
