#pragma once
// A figure's sound set (a data asset referenced by the figure controller).
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace game {

struct PlayerSounds {
  using Clip = std::shared_ptr<const engine::AudioClip>;
  Clip alertSound;
  Clip jumpSound;
  Clip landHardSound;
  Clip landSoftSound;
  Clip growSound;
  Clip shrinkSound;
  std::vector<Clip> steps;
  Clip popSound;
  std::vector<Clip> deads;
};

}  // namespace game
