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
  std::string font;   // empty: the default font; "bold": its bold face
  bool wrap = false;  // break lines to the rectangle's width
  // Fit to the rectangle: a text too big for it shrinks, down to minFontSize
  // (0: two thirds of fontSize), then breaks into lines, and shrinks further
  // only when the lines still do not fit (a `wrap` text breaks first, then
  // shrinks). No ink falls outside the rectangle.
  bool fitToRect = false;
  float minFontSize = 0;

  // The width the text needs on one line, and the height of its lines, in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;

  void Populate(UIDrawContext& ctx) override;

  // The pixel size and line breaking a text gets in a box of that many pixels
  // (what Populate draws for a fitted text).
  struct Fit {
    int pixelSize = 0;
    bool wrapped = false;
  };
  // `wrapFirst`: break into lines before shrinking (a text meant to wrap).
  static Fit FitToBox(std::string_view text, const std::string& font, int pixelSize, int minPixelSize, float boxWidth,
                      float boxHeight, bool wrapFirst = false);
  // The screen box of the text's image in the last drawn frame (zero before).
  Rect lastDrawnBox() const { return lastDrawn_; }

 private:
  Rect lastDrawn_{};
  // The last fit worked out, and what it was worked out for (measuring is not free).
  struct FitKey {
    std::string text;
    int px = 0, minPx = 0;
    float boxW = -1, boxH = -1;
    bool operator==(const FitKey&) const = default;
  };
  FitKey fitKey_;
  Fit fit_;
};

}  // namespace engine
