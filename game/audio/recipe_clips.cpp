/*
 * Turns a recipe name into a shared, read-only clip by loading the recipe text and synthesizing it
 * on the spot. A missing recipe and an empty result log different warnings, and both return null.
 * Each successful call makes a new clip.
 */
#include "engine/audio/audio_clip.h"

#include <nlohmann/json.hpp>
#include "engine/audio/synth.h"
#include "engine/log.h"
#include "game/audio/sound_sets.h"
#include "game/core/asset_loading.h"

namespace game {

ClipRef LoadRecipeClip(std::string_view recipeName) {
  std::optional<std::string> recipe = LoadResourceText(recipeName);
  if (!recipe) {
    engine::Log::Warning("Sound recipe \"" + std::string(recipeName) + "\" does not exist");
    return nullptr;
  }
  engine::AudioClip clip = engine::SynthesizeClipFromText(*recipe, std::string(recipeName));
  if (clip.empty()) {
    engine::Log::Warning("Sound recipe \"" + std::string(recipeName) + "\" makes no sound");
    return nullptr;
  }
  return std::make_shared<const engine::AudioClip>(std::move(clip));
}

}  // namespace game
