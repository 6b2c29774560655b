#pragma once
// Small stand-alone HUD widgets.
//
//   Cronometer         elapsed minutes and seconds ("07:05"); counts the level's time from
//                      creation until CancelTimer(); it stands still behind the pause panel,
//                      as the level clock does.
//   LoadingBackground  a full-screen black panel with the localised "loadingMessage" that covers
//                      scene changes.
//   SafeAreaFitter     keeps its rectangle (stretched over its parent) inside the screen's safe
//                      area and a margin, so thumb controls never sit under a notch or a
//                      rounded corner.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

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

class SafeAreaFitter : public engine::Behaviour {
 public:
  float margin = 20;  // canvas units kept free on every side besides the safe area

  // Places the rectangle for the current screen (Update does it every frame).
  void Fit();

 protected:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
};

class LoadingBackground : public engine::Behaviour {
 public:
  engine::Handle<engine::UIText> _loadingText;

  void SetBlackBackground();
  void DeactivateBackground();
};

}  // namespace game
