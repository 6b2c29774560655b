#pragma once
// The frame clock as the game sees it. Inside a physics step, deltaTime is the
// fixed step and time is the physics clock.
//
// The time scale slows or stops the game's simulated time: with a scale of 0 no physics step
// runs, deltaTime is 0, routines waiting for seconds and delayed calls stand still. The
// unscaled clock (unscaledTime, unscaledDeltaTime, WaitForSecondsRealtime) always runs: menus
// and panels shown over a stopped game use it. Loading a scene sets the scale back to 1.
#include <cstdint>

namespace engine {

struct TimeState {
  double frameTime = 0;     // time at the start of the current frame
  double unscaledTime = 0;  // the same, never scaled
  double fixedTime = 0;     // time of the current / last physics step
  float deltaTime = 0;      // duration of the current frame (scaled)
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float fixedDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime() { return static_cast<float>(unscaledTimeAsDouble()); }
  static double unscaledTimeAsDouble();
  static float unscaledDeltaTime();
  static float timeScale();
  // 0 stops simulated time, 1 is normal speed; negative values count as 0.
  static void SetTimeScale(float scale);
  static std::uint64_t frameCount();
  static std::uint64_t fixedStepCount();
  static bool inFixedTimeStep();
  // All of the running runtime's clock at once (an idle clock when none runs).
  static const TimeState& state();
};

}  // namespace engine
