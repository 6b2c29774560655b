#include "game/core/quolt.h"

#include <algorithm>

namespace game {

Quolt::QuoltGamePersistence::QuoltGamePersistence(int levelCount)
    : StagesArray(std::vector<QuoltLevelData>(static_cast<size_t>(std::max(levelCount, 0)))) {}

void Quolt::QuoltGamePersistence::UpdateLevelsCount(int levelAmount) {
  const std::vector<QuoltLevelData> old = StagesArray.value_or(std::vector<QuoltLevelData>{});
  const int oldLength = static_cast<int>(old.size());
  if (levelAmount <= oldLength) return;  // only ever grows

  std::vector<QuoltLevelData> grown(static_cast<size_t>(levelAmount));
  for (int i = 0; i < oldLength; ++i) grown[i] = old[i];
  for (int i = levelAmount - 1; i >= oldLength; --i) grown[i] = QuoltLevelData(false);
  // The level before the new ones was completed: the first new one opens.
  if (oldLength > 0 && old.back().levelStars >= 1) grown[oldLength].isAvaliable = true;
  StagesArray = std::move(grown);
}

}  // namespace game
