// The saved record: read at start, then a level completed, a button shown and the record
// repaired, as the game does with whatever the store holds.
#include "fuzz_common.h"
#include "game/core/game_manager.h"

QUOLT_FUZZ_TARGET(saved_record) {
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString(game::Quolt::QuoltDataPrefsName, fuzz::Text(data, size));
  game::GameManager::GetPersistenceData();
  game::GameManager::GetAllStarsInLevels();
  game::GameManager::UpdateSavedLevelStatus(game::Quolt::QuoltLevelData(3, 5), 1 + static_cast<int>(size % 14));
  game::GameManager::FixPersistenceData(12);
  return 0;
}
