#pragma once
// The game manager: every read and write of the saved progress ("QuoltData" in the key-value
// store), and the number of the level being played. Nothing is cached: each operation reads the
// whole stored document, changes it and writes it back whole.
//
// Progress is never dropped silently: a stored text that cannot be read, or a stored record that
// the first-run set-up replaces, is first kept under a backup key ("QuoltData.backup", then
// "QuoltData.backup.1", ...; a text already kept is not kept twice).
#include <string>
#include <string_view>

#include "game/core/drelm_singleton.h"
#include "game/core/quolt.h"

namespace game {

class GameManager : public DrelmSingleton<GameManager> {
 public:
  static constexpr std::string_view kTypeName = "GameManager";
  static constexpr std::string_view kBackupKey = "QuoltData.backup";

  using QuoltGamePersistence = Quolt::QuoltGamePersistence;
  using QuoltLevelData = Quolt::QuoltLevelData;

  // 1-based number of the level being played or last entered; -1 after launch.
  static int CurrentLevel();
  static void SetCurrentLevel(int level);

  // The stored record, or a fresh one when nothing (or an empty text) is stored. An unreadable
  // text gives a fresh record too: it is logged and kept under a backup key.
  static QuoltGamePersistence GetPersistenceData();
  static void SavePersistenceData(const QuoltGamePersistence& data);

  // Records a completed level (1-based) and unlocks the next; true only when there is no next
  // level. The stored stars and coins only ever improve.
  static bool UpdateSavedLevelStatus(QuoltLevelData stageData, int levelInteger);
  static int GetAllStarsInLevels();
  // The stored entry at a 0-based index.
  static QuoltLevelData GetLevelJsonData(int levelInt);
  static std::string GetLanguageJsonData();

  // "jumpButton", "zButton", "xButton", "cButton".
  static bool GetUIButtonSetState(std::string_view buttonName);
  static void ActivateUIButton(std::string_view buttonName);

  // First-run set-up and migration, once per main-scene start, with the number of levels the
  // main scene knows.
  static void FixPersistenceData(int levelsToCheck);

  // Keeps `text` under the first free backup key (nothing when it is already kept); returns the
  // key that holds it.
  static std::string KeepBackup(std::string_view text);

 private:
  int _currentLevel = -1;
};

}  // namespace game
