#pragma once
// Game-wide constants, enumerations and the saved-progress records.
//
// `Quolt` is a static holder: it is never instantiated. The records nested in it are
// written to the key-value store by the engine's record serialiser (engine/serialize), so
// their public fields are the JSON members, in declaration order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialize/record_json.h"

namespace game {

struct Quolt {
  Quolt() = delete;

  // Key of the saved-progress document in the persistent key-value store.
  static constexpr std::string_view QuoltDataPrefsName = "QuoltData";
  // A level's scene is this prefix followed by the 1-based level number ("Level_3").
  static constexpr std::string_view levelsScenePrefixName = "Level_";
  static constexpr std::string_view mainSceneName = "MainScene";
  // Layout version of the saved-progress record.
  static constexpr float currentVersion = 0.1f;
  // Progress once the last level is completed.
  static constexpr int maxProgress = 24;

  // The level's active color and the color of a color cube or switch. Compared for
  // equality only; Null is an ordinary value that equals only itself.
  enum class ColorCubeColor : std::int32_t { Blue = 0, Red = 1, Yellow = 2, Null = 3 };
  // The view the main scene shows.
  enum class MainSceneAction : std::int32_t { Sponsors = 0, mainScene = 1, LevelSelection = 2 };
  // Kind of one tutorial explanation step.
  enum class ExplanationEnum : std::int32_t { Texto = 0, Imagen = 1 };

  // One tutorial explanation step.
  struct Explanation {
    ExplanationEnum eventClass = ExplanationEnum::Texto;
    std::string textString;  // language key of the text of a Texto step
    std::string imageUrl;
  };

  // Saved result of one level. "isAvaliable" is spelled so in the stored document.
  struct QuoltLevelData {
    bool isAvaliable = false;
    int levelStars = 0;
    int levelGems = 0;

    QuoltLevelData() = default;
    explicit QuoltLevelData(bool avaliable) : isAvaliable(avaliable) {}
    QuoltLevelData(int stars, int coins) : isAvaliable(true), levelStars(stars), levelGems(coins) {}
    bool operator==(const QuoltLevelData&) const = default;
  };

  // All of the player's progress: the document stored under "QuoltData".
  // A fresh record (no stored data) has no level list and no language; both are then left
  // out of the stored text.
  struct QuoltGamePersistence {
    float formatVersion = currentVersion;
    int progress = 0;
    int score = 0;
    std::optional<std::vector<QuoltLevelData>> StagesArray;
    std::optional<std::string> gameLanguage;
    bool jumpButtonSet = false;
    bool zButtonSet = false;
    bool xButtonSet = false;
    bool cButtonSet = false;
    bool logForFirstTime = false;

    QuoltGamePersistence() = default;
    // A record with `levelCount` locked entries; every other field as in a fresh record.
    explicit QuoltGamePersistence(int levelCount);

    // Grows the level list to `levelAmount` entries (called only when the stored list is
    // shorter). The first new entry is available when the last stored level has a star.
    void UpdateLevelsCount(int levelAmount);

    bool HasLevelList() const { return StagesArray.has_value(); }
    int LevelCount() const { return StagesArray ? static_cast<int>(StagesArray->size()) : 0; }
  };
};

QUOLT_RECORD(Quolt::Explanation, eventClass, textString, imageUrl)
QUOLT_RECORD(Quolt::QuoltLevelData, isAvaliable, levelStars, levelGems)
QUOLT_RECORD(Quolt::QuoltGamePersistence, formatVersion, progress, score, StagesArray, gameLanguage, jumpButtonSet,
             zButtonSet, xButtonSet, cButtonSet, logForFirstTime)

}  // namespace game
