// Synthesizer recipes and the sound sets naming them. The first byte chooses: a recipe, the
// objects' set or the menus' set.
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "fuzz_common.h"
#include "game/audio/sound_sets.h"

QUOLT_FUZZ_TARGET(sounds) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      nlohmann::json recipe = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
      if (recipe.is_discarded()) {
        engine::SynthesizeClipFromText(text, "fuzz");
        break;
      }
      engine::SynthRecipe parsed = engine::ParseSynthRecipe(recipe, "fuzz");
      // Rendering is linear in the length; long sounds are fine but only slow the fuzzing.
      float length = 0;
      for (const engine::SynthVoice& v : parsed.voices) length += v.delay + v.duration + v.release;
      if (length <= 2.0f) engine::Synthesize(parsed, "fuzz");
      break;
    }
    case 1: game::ObjectsSounds::FromJson(text); break;
    default: game::UISounds::FromJson(text); break;
  }
  return 0;
}
