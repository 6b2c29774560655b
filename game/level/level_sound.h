#pragma once
// The level's one-shot sounds from the game's sound sets. Every clip the level
// runtime plays passes here, so a headless run can tell what was played.
#include <memory>
#include <string>
#include <vector>

#include "game/audio/sound_sets.h"

namespace game {

// Plays the clip once (an absent clip is ignored) and notes its name.
void PlayLevelClip(const ClipRef& clip, const char* name);

// Names of the clips played since the last clear, in order (tests, replays).
const std::vector<std::string>& PlayedLevelClips();
void ClearPlayedLevelClips();

}  // namespace game
