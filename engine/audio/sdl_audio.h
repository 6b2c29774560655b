#pragma once
// The SDL2_mixer device. With no sound card it retries on SDL's "dummy" driver; when that fails
// too it logs a warning and answers a headless device instead.
#include <memory>

#include "engine/audio/audio_device.h"

namespace engine {

std::unique_ptr<AudioDevice> CreateSdlAudioDevice();

}  // namespace engine
