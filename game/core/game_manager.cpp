#include "game/core/game_manager.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/storage/key_value_store.h"
#include "game/localisation/language.h"
#include "game/services/drelm_analytics.h"

namespace game {
namespace {

const std::string kPrefsKey(Quolt::QuoltDataPrefsName);

// The result points into data, so it must not outlive that record. Names are matched exactly; an
// unknown one gives nullptr, which callers must test.
bool* ButtonFlag(Quolt::QuoltGamePersistence& data, std::string_view name) {
  if (name == "jumpButton") return &data.jumpButtonSet;
  if (name == "zButton") return &data.zButtonSet;
  if (name == "xButton") return &data.xButtonSet;
  if (name == "cButton") return &data.cButtonSet;
  return nullptr;
}

// A record the first-run set-up keeps: the current layout with at least one level entry.
bool IsCurrentRecord(const Quolt::QuoltGamePersistence& data) {
  return data.formatVersion == Quolt::currentVersion && data.HasLevelList() && !data.StagesArray->empty();
}

// Sane bounds of the stored numbers: a level earns at most 3 stars, and no level holds more
// coins than this.
constexpr int kMaxStars = 3;
constexpr int kMaxGems = 10000;
constexpr int kMaxScore = 100;

// Keeps `text` under the first free backup key (nothing when it is already kept); answers the
// key that holds it and whether it was written now.
std::pair<std::string, bool> StoreBackup(std::string_view text) {
  std::string key(GameManager::kBackupKey);
  for (int n = 1; engine::Prefs::HasKey(key); ++n) {
    if (engine::Prefs::GetString(key) == text) return {key, false};
    key = std::string(GameManager::kBackupKey) + "." + std::to_string(n);
  }
  engine::Prefs::SetString(key, text);
  return {key, true};
}

// Brings every number of a parsed record into its range; answers what was changed, as
// "field = stored value", or nothing when all were in range.
std::vector<std::string> ClampNumbers(Quolt::QuoltGamePersistence& data) {
  std::vector<std::string> changed;
  auto clamp = [&](int& value, int low, int high, const std::string& name) {
    if (value >= low && value <= high) return;
    changed.push_back(name + " = " + std::to_string(value));
    value = value < low ? low : high;
  };
  clamp(data.progress, 0, Quolt::maxProgress, "progress");
  clamp(data.score, 0, kMaxScore, "score");
  if (data.StagesArray) {
    for (std::size_t i = 0; i < data.StagesArray->size(); ++i) {
      Quolt::QuoltLevelData& level = (*data.StagesArray)[i];
      const std::string at = "StagesArray[" + std::to_string(i) + "].";
      clamp(level.levelStars, 0, kMaxStars, at + "levelStars");
      clamp(level.levelGems, 0, kMaxGems, at + "levelGems");
    }
  }
  return changed;
}

// The unreadable record text already reported in this run: reading it again (the HUD alone reads
// the record several times) says nothing more. Cleared with the services and by a save.
std::string& ReportedUnreadable() {
  static std::string text;
  return text;
}
void ForgetReportedUnreadable() { ReportedUnreadable().clear(); }

}  // namespace

int GameManager::CurrentLevel() {
  GameManager* self = Instance();
  return self ? self->_currentLevel : -1;
}

void GameManager::SetCurrentLevel(int level) {
  if (GameManager* self = Instance()) self->_currentLevel = level;
}

std::string GameManager::KeepBackup(std::string_view text) {
  auto [key, written] = StoreBackup(text);
  if (written) engine::Log::Warning("The previous " + kPrefsKey + " text is kept under \"" + key + "\"");
  return key;
}

Quolt::QuoltGamePersistence GameManager::GetPersistenceData() {
  const std::string text = engine::Prefs::GetString(kPrefsKey);
  QuoltGamePersistence data;
  if (text.empty()) return data;
  std::string reason;
  if (!engine::FromJsonQuiet(text, data, reason)) {
    if (ReportedUnreadable() != text) {
      DrelmSingletons::RegisterReset(&ForgetReportedUnreadable);
      ReportedUnreadable() = text;
      const std::string key = KeepBackup(text);
      engine::Log::Error(kPrefsKey + " could not be read; a fresh record is used and the stored text is kept under \"" +
                         key + "\" (" + reason + ")");
    }
    return QuoltGamePersistence();
  }
  // Numbers out of their range (a hand-edited or damaged record) are brought into it, with one
  // warning per stored text; the text as it was is kept under a backup key.
  if (std::vector<std::string> changed = ClampNumbers(data); !changed.empty()) {
    const std::string key = StoreBackup(text).first;
    static std::string lastWarned;
    if (lastWarned != text) {
      lastWarned = text;
      std::string list;
      for (const std::string& c : changed) list += (list.empty() ? "" : ", ") + c;
      engine::Log::Warning(kPrefsKey + " holds numbers out of range (" + list +
                           "); they are read as the nearest allowed value, and the stored text is kept under \"" + key +
                           "\"");
    }
  }
  return data;
}

void GameManager::SavePersistenceData(const QuoltGamePersistence& data) {
  ForgetReportedUnreadable();
  engine::Prefs::SetString(kPrefsKey, engine::ToJson(data));
}

bool GameManager::UpdateSavedLevelStatus(QuoltLevelData stageData, int levelInteger) {
  engine::Log::Info("UpdateSavedLevelStatus desde nivel " + std::to_string(levelInteger));
  // One transaction and one write: the result, the score and the unlock of the next level are
  // stored together or not at all, and a second running copy waits its turn.
  engine::Prefs::Transaction transaction;
  QuoltGamePersistence data = GetPersistenceData();
  const int count = data.LevelCount();
  if (levelInteger < 1 || levelInteger > count) {
    engine::Log::Error("UpdateSavedLevelStatus: level " + std::to_string(levelInteger) + " is not among the " +
                       std::to_string(count) + " stored levels; nothing is saved");
    return false;
  }
  std::vector<QuoltLevelData>& stages = *data.StagesArray;
  const QuoltLevelData& stored = stages[levelInteger - 1];
  if (stored.levelStars > stageData.levelStars) stageData.levelStars = stored.levelStars;
  if (stored.levelGems > stageData.levelGems) stageData.levelGems = stored.levelGems;
  stages[levelInteger - 1] = stageData;

  // The total of the record as it is about to be stored.
  int totalStars = 0;
  for (const QuoltLevelData& level : stages) totalStars += level.levelStars;
  const float ratio = static_cast<float>(totalStars) / 36.0f * 100.0f;
  data.score = static_cast<int>(std::ceil(ratio));

  if (levelInteger < count) {
    QuoltLevelData& next = stages[levelInteger];
    if (next.isAvaliable) {
      engine::Log::Info("Nivel " + std::to_string(levelInteger + 1) + " ya esta habilitado.");
    } else {
      engine::Log::Info("Primera vez en habilitar el nivel " + std::to_string(levelInteger + 1));
      data.progress += 2;
      next = QuoltLevelData(true);
    }
    SavePersistenceData(data);
    return false;
  }
  engine::Log::Info("No es posible habilitar un nivel " + std::to_string(levelInteger + 1));
  data.progress = Quolt::maxProgress;
  SavePersistenceData(data);
  return true;
}

int GameManager::GetAllStarsInLevels() {
  const QuoltGamePersistence data = GetPersistenceData();
  int total = 0;
  if (data.StagesArray)
    for (const QuoltLevelData& level : *data.StagesArray) total += level.levelStars;
  return total;
}

Quolt::QuoltLevelData GameManager::GetLevelJsonData(int levelInt) {
  const QuoltGamePersistence data = GetPersistenceData();
  const int count = data.LevelCount();
  // Level 1 is index 0 here, whereas UpdateSavedLevelStatus takes 1 for it.
  if (levelInt < 0 || levelInt >= count) {
    engine::Log::Error("GetLevelJsonData: index " + std::to_string(levelInt) + " is not among the " +
                       std::to_string(count) + " stored levels; a locked entry is answered");
    return QuoltLevelData();
  }
  return (*data.StagesArray)[levelInt];
}

std::string GameManager::GetLanguageJsonData() { return GetPersistenceData().gameLanguage.value_or(""); }

bool GameManager::GetUIButtonSetState(std::string_view buttonName) {
  QuoltGamePersistence data = GetPersistenceData();
  const bool* flag = ButtonFlag(data, buttonName);
  return flag && *flag;
}

void GameManager::ActivateUIButton(std::string_view buttonName) {
  engine::Prefs::Transaction transaction;
  QuoltGamePersistence data = GetPersistenceData();
  if (bool* flag = ButtonFlag(data, buttonName)) *flag = true;
  SavePersistenceData(data);
}

void GameManager::FixPersistenceData(int levelsToCheck) {
  if (levelsToCheck < 1) {
    engine::Log::Error("FixPersistenceData needs at least one level, got " + std::to_string(levelsToCheck) +
                       "; the saved progress is left as it is");
    return;
  }
  engine::Prefs::Transaction transaction;
  QuoltGamePersistence data = GetPersistenceData();
  const bool keepRecord = IsCurrentRecord(data);
  // A record about to be replaced is kept first, as it was stored.
  if (!keepRecord) {
    const std::string stored = engine::Prefs::GetString(kPrefsKey);
    if (!stored.empty()) KeepBackup(stored);
  }

  std::string current = Language::GetGameLanguage();
  if (!Language::IsSupportedLanguage(current)) {
    current = Language::DefaultLanguage();
    data.gameLanguage = current;
    Language::SetGameLanguage(current);
    SavePersistenceData(data);
  }

  if (keepRecord) {
    if (data.LevelCount() < levelsToCheck) {
      data.UpdateLevelsCount(levelsToCheck);
      SavePersistenceData(data);
      return;
    }
    engine::Log::Info("Datos guardados en " + kPrefsKey + ":" + "\n # niveles: " + std::to_string(data.LevelCount()) +
                      "\n Estrellas totales: " + std::to_string(GetAllStarsInLevels()) +
                      "\n Progress: " + std::to_string(data.progress) + "\n Score: " + std::to_string(data.score));
    const std::string stored = data.gameLanguage.value_or("");
    engine::Log::Info("idioma actual: " + current);
    engine::Log::Info("Último idioma guardado " + stored);
    if (stored != current) {
      data.gameLanguage = current;
      SavePersistenceData(data);
      engine::Log::Info("Se actualizó idioma a " + current);
    }
    return;
  }

  engine::Log::Info("Creando " + kPrefsKey + " por primera vez en este dispositivo");
  DrelmAnalytics::StartOnAndroidDevice();
  QuoltGamePersistence fresh(levelsToCheck);
  fresh.logForFirstTime = true;
  engine::Log::Info("Primer y único ingreso en un nuevo dispositivo");
  (*fresh.StagesArray)[0].isAvaliable = true;
  fresh.gameLanguage = current;
  SavePersistenceData(fresh);
}

}  // namespace game
