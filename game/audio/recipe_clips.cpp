#include "game/audio/sound_sets.h"

namespace game {
// PROVISIONAL until the engine's synthesizer is merged.
ClipRef LoadRecipeClip(std::string_view) { return nullptr; }
}  // namespace game
