#pragma once
// The frame clock as the game sees it. Inside a physics step, deltaTime is the
// fixed step and time is the physics clock.
#include <cstdint>

namespace engine {

struct TimeState {
  double frameTime = 0;      // time at the start of the current frame
  double fixedTime = 0;      // time of the current / last physics step
  float deltaTime = 0;       // duration of the current frame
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
  static float unscaledTime() { return time(); }
  static std::uint64_t frameCount();
  static std::uint64_t fixedStepCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
