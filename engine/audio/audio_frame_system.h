#pragma once
// Hooks the audio device into the runtime's frame: at the start of every frame the device learns
// the frame number and the unscaled time (sounds go on while the game is stopped; the headless device stamps its
// records with them).
//   runtime.AddSystem<engine::AudioFrameSystem>();
#include "engine/audio/audio_device.h"
#include "engine/runtime.h"

namespace engine {

class AudioFrameSystem : public RuntimeSystem {
 public:
  void OnFrameStart() override {
    Audio::Device().BeginFrame(static_cast<std::int64_t>(Time::frameCount()), Time::unscaledTimeAsDouble());
  }
};

}  // namespace engine
