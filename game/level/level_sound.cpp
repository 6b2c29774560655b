/*
 * Forwards each clip to GameSound after appending its name to one function-local list, which grows
 * in call order until it is cleared.
 */
#include "game/level/level_sound.h"

#include "game/audio/game_sound.h"

namespace game {

namespace {
std::vector<std::string>& Played() {
  static std::vector<std::string> played;
  return played;
}
}  // namespace

void PlayLevelClip(const ClipRef& clip, const char* name) {
  Played().push_back(name);
  GameSound::PlayAudioclip(clip);
}

const std::vector<std::string>& PlayedLevelClips() { return Played(); }
void ClearPlayedLevelClips() { Played().clear(); }

}  // namespace game
