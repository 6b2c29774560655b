#pragma once
// Small stand-alone HUD widgets.
//
//   Cronometer         elapsed minutes and seconds ("07:05"); counts the level's time from
//                      creation until CancelTimer(); it stands still behind the pause panel,
//                      as the level clock does.
//   LoadingBackground  a full-screen black panel with the localised "loadingMessage" that covers
//                      scene changes.
//   HudActiveColor     the level's active color as a badge: a disc of the color with the color's
//                      own symbol on it (the one its cubes and switches carry), so the color
//                      reads without telling red from blue. Shown only in a level that has
//                      color cubes or switches.
//   SafeAreaFitter     keeps its rectangle (stretched over its parent) inside the screen's safe
//                      area and a margin, so thumb controls never sit under a notch or a
//                      rounded corner.
#include <array>
#include <cstdint>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/quolt.h"

namespace game {

class Cronometer : public engine::Behaviour {
 public:
  engine::Handle<engine::UIText> timerText;
  float secondsCount = 0;  // seconds within the current minute
  int minuteCount = 0;
  int hourCount = 0;  // counted, never shown
  bool activeTimer = true;

  void CancelTimer() { activeTimer = false; }
  // One frame of the timer with that duration (what Update does with the frame time).
  void Tick(float deltaSeconds);

 protected:
  void Update() override;
};

class HudActiveColor : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> badge;  // shown and hidden whole (not this object)
  engine::Handle<engine::UIImage> swatch;    // takes the color
  engine::Handle<engine::UIImage> symbol;    // takes the color's symbol
  // By Quolt::ColorCubeColor (Blue, Red, Yellow, Null); Null has no symbol.
  std::array<engine::Color, 4> colors{};
  std::array<engine::SpriteRef, 4> symbols{};

  // The color the badge shows (Null while it is hidden, as in a level without colors).
  Quolt::ColorCubeColor Shown() const { return shown_; }

 protected:
  void LateUpdate() override;

 private:
  bool looked_ = false, levelHasColors_ = false;
  Quolt::ColorCubeColor shown_ = Quolt::ColorCubeColor::Null;
};

class SafeAreaFitter : public engine::Behaviour {
 public:
  float margin = 20;  // canvas units kept free on every side besides the safe area

  // Places the rectangle for the current screen (Update does it every frame). When nothing
  // it is placed from changed since the last time (screen size, safe area, margin, the root
  // canvas and its scaling, the rectangle's own values), the rectangle is left as it is.
  void Fit();

 protected:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void OnTransformParentChanged() override { placed_ = false; }

 private:
  // What the last placement was made from, and what it wrote.
  struct Placement {
    int width = 0, height = 0;
    engine::ScreenInsets insets{};
    float margin = 0;
    bool hadCanvas = false;
    engine::CanvasScaleMode scaleMode{};
    engine::Vec2 referenceResolution{};
    float matchWidthOrHeight = 0, scaleFactor = 0;
    engine::Vec2 sizeDelta{}, anchoredPosition{};
  };
  bool StillPlaced(const engine::RectTransform& rt) const;

  bool placed_ = false;
  engine::Handle<engine::RectTransform> rect_;
  engine::Handle<engine::Canvas> canvas_;
  std::uint64_t canvasesMade_ = 0;
  Placement last_;
};

class LoadingBackground : public engine::Behaviour {
 public:
  engine::Handle<engine::UIText> _loadingText;

  void SetBlackBackground();
  void DeactivateBackground();
};

}  // namespace game
