// Saved progress: first run, completions, migration, the stored text and the mended faults.
#include <string>

#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game_core_fixture.h"

using game::GameManager;
using game::Language;
using game::Quolt;
using Record = Quolt::QuoltGamePersistence;
using Level = Quolt::QuoltLevelData;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Exercises the saved progress through GameManager's static calls, with the record held as JSON
// text under "QuoltData" in the fixture's store. A test usually seeds the store, sets the game
// language, calls FixPersistenceData as a main-scene start would, and then reads the record back.
// The language has to be set first, because that call copies it into the record. Reads leave the
// stored record alone, while a record that is unreadable or gets replaced is copied to a backup
// key. Level numbers passed to UpdateSavedLevelStatus count from 1; list indices count from 0.
class GameManagerTest : public GameServicesTest {
 protected:
  // A stored record of `count` levels, the first `completed` of them won with 3 stars.
  void StoreLevels(int count, int completed, int lastStars = 3) {
    // Progress and score stay at their defaults even when levels are marked as won, so later
    // values of both come from the call under test.
    Record r(count);
    for (int i = 0; i < count; ++i) {
      // Only the last completed level takes lastStars; each one before it has 3, and all of them
      // have 1 gem.
      if (i < completed) (*r.StagesArray)[i] = Level(i == completed - 1 ? lastStars : 3, 1);
      // Opens the level after the last completed one: StoreLevels(12, 2) gives two won entries and
      // an open third. With all levels completed there is no next one to open.
      if (i == completed && completed < count) (*r.StagesArray)[i].isAvaliable = true;
    }
    r.gameLanguage = "es";
    GameManager::SavePersistenceData(r);
  }
  std::string Stored() { return store().GetString("QuoltData"); }
};

TEST_F(GameManagerTest, FreshRecordWhenNothingStoredAndNothingWritten) {
  Record r = GameManager::GetPersistenceData();
  EXPECT_EQ(r.formatVersion, 0.1f);
  EXPECT_FALSE(r.HasLevelList());
  EXPECT_FALSE(r.gameLanguage.has_value());
  EXPECT_FALSE(r.logForFirstTime);
  // Reading hands back a default record in memory; the store stays empty until something is saved.
  EXPECT_FALSE(store().HasKey("QuoltData"));
  EXPECT_EQ(GameManager::CurrentLevel(), -1);
  // The current level lives outside the stored record, and -1 stands for none chosen yet.
  GameManager::SetCurrentLevel(4);
  EXPECT_EQ(GameManager::CurrentLevel(), 4);
}

TEST_F(GameManagerTest, FirstStartBuildsTwelveEntriesWithOnlyTheFirstOpen) {
  Language::SetGameLanguage("es");
  LogCapture log;
  GameManager::FixPersistenceData(12);

  Record r = GameManager::GetPersistenceData();
  ASSERT_EQ(r.LevelCount(), 12);
  EXPECT_TRUE((*r.StagesArray)[0].isAvaliable);
  // Comparing with a default Level covers the closed flag, the stars and the gems at once.
  for (int i = 1; i < 12; ++i) EXPECT_EQ((*r.StagesArray)[i], Level()) << i;
  EXPECT_TRUE(r.logForFirstTime);
  EXPECT_EQ(r.gameLanguage, "es");
  EXPECT_EQ(r.progress, 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Primer y único ingreso en un nuevo dispositivo"), 1);
  EXPECT_FALSE(store().HasKey(std::string(GameManager::kBackupKey)));  // nothing was there to keep

  // The next start keeps the record and only dumps it.
  log.Clear();
  // A second start must not rebuild the record, or progress would be lost each time the main scene
  // opens.
  GameManager::FixPersistenceData(12);
  EXPECT_EQ(log.Count(LogLevel::Info, "Primer y único ingreso en un nuevo dispositivo"), 0);
  EXPECT_EQ(log.Count(LogLevel::Info,
                      "Datos guardados en QuoltData:\n # niveles: 12\n Estrellas totales: 0\n Progress: 0\n Score: 0"),
            1);
  EXPECT_EQ(log.Count(LogLevel::Info, "idioma actual: es"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Último idioma guardado es"), 1);
}

TEST_F(GameManagerTest, CompletingLevelOneTwiceKeepsTheBestStarsAndCoins) {
  Language::SetGameLanguage("es");
  GameManager::FixPersistenceData(12);
  LogCapture log;

  // The result tells whether this was the last level, not whether saving worked.
  EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(3, 5), 1));
  Record r = GameManager::GetPersistenceData();
  EXPECT_EQ((*r.StagesArray)[0], Level(3, 5));
  EXPECT_EQ((*r.StagesArray)[1], Level(true));
  EXPECT_EQ(r.progress, 2);
  // 3 stars of 36 are 8.33 percent, rounded up to 9.
  EXPECT_EQ(r.score, 9);
  EXPECT_EQ(log.Count(LogLevel::Info, "UpdateSavedLevelStatus desde nivel 1"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Primera vez en habilitar el nivel 2"), 1);

  log.Clear();
  // A worse result in both fields: the best stars and the best coins stay.
  EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(1, 2), 1));
  r = GameManager::GetPersistenceData();
  EXPECT_EQ((*r.StagesArray)[0], Level(3, 5));
  // Replaying an earlier level neither adds to the progress nor counts its stars a second time.
  EXPECT_EQ(r.progress, 2);
  EXPECT_EQ(r.score, 9);
  EXPECT_EQ(log.Count(LogLevel::Info, "Nivel 2 ya esta habilitado."), 1);
  EXPECT_EQ(GameManager::GetAllStarsInLevels(), 3);
  // Index 0 here is the level that was completed as number 1 above.
  EXPECT_EQ(GameManager::GetLevelJsonData(0), Level(3, 5));
}

TEST_F(GameManagerTest, CompletingTheLastLevelUnlocksNothingAndMaxesProgress) {
  // Eleven levels with 3 stars each give 33 stars; the completion below brings the total to 36.
  StoreLevels(12, 11);
  LogCapture log;
  // True marks the last level, which has no successor to open.
  EXPECT_TRUE(GameManager::UpdateSavedLevelStatus(Level(3, 0), 12));
  Record r = GameManager::GetPersistenceData();
  EXPECT_EQ(r.LevelCount(), 12);
  EXPECT_EQ(r.progress, 24);
  EXPECT_EQ(r.score, 100);  // 36 stars
  EXPECT_EQ(log.Count(LogLevel::Info, "No es posible habilitar un nivel 13"), 1);
}

TEST_F(GameManagerTest, ScoreRoundsUpThePercentageOfThirtySixStars) {
  StoreLevels(12, 0);
  struct Case {
    int level, stars, score;
  };
  // 3 → 9 (8.33), 4 → 12 (11.1), 7 → 20 (19.4)
  for (Case c : {Case{1, 3, 9}, Case{2, 1, 12}, Case{3, 3, 20}}) {
    // The cases build on one another in the same store: the star totals are 3, then 3 + 1 = 4,
    // then 4 + 3 = 7.
    GameManager::UpdateSavedLevelStatus(Level(c.stars, 0), c.level);
    EXPECT_EQ(GameManager::GetPersistenceData().score, c.score) << "after level " << c.level;
  }
  // The divisor is the fixed 36, not the level count: all of a 3-level store is 9 stars, 25.
  store().DeleteAll();
  StoreLevels(3, 0);
  // 9 of 36 is exactly 25 percent, so rounding up must not push it to 26.
  for (int level = 1; level <= 3; ++level) GameManager::UpdateSavedLevelStatus(Level(3, 0), level);
  EXPECT_EQ(GameManager::GetPersistenceData().score, 25);
}

TEST_F(GameManagerTest, GrowingTenEntriesToTwelveOpensTheEleventhOnlyAfterAStar) {
  // The two passes differ only in the stars of the tenth level, which decide whether the first
  // added entry starts open.
  for (int lastStars : {3, 0}) {
    store().DeleteAll();
    StoreLevels(10, 10, lastStars);  // stored language "es"
    // Differs from the stored "es" so that the moment the language is written can be seen.
    Language::SetGameLanguage("ru");
    GameManager::FixPersistenceData(12);
    Record r = GameManager::GetPersistenceData();
    ASSERT_EQ(r.LevelCount(), 12);
    EXPECT_EQ((*r.StagesArray)[9].levelStars, lastStars);
    // Level(bool) sets only the open flag, so the added entry must also have no stars and no gems.
    EXPECT_EQ((*r.StagesArray)[10], Level(lastStars >= 1)) << "10th had " << lastStars << " stars";
    EXPECT_EQ((*r.StagesArray)[11], Level());
    // StoreLevels leaves this flag false and building a first-run record sets it, so false shows
    // that the old record was carried over.
    EXPECT_FALSE(r.logForFirstTime);  // migrated, not recreated
    // The language is stored only at the start after the growth.
    EXPECT_EQ(GameManager::GetLanguageJsonData(), "es");
    // The list already has its 12 entries now, so this start goes on to the language.
    GameManager::FixPersistenceData(12);
    EXPECT_EQ(GameManager::GetLanguageJsonData(), "ru");
  }
}

TEST_F(GameManagerTest, AnotherVersionIsReplacedAndKeptUnderABackupKey) {
  // The record is complete and readable; only its version differs from 0.1.
  const std::string old =
      R"({"formatVersion":0.2,"progress":6,"score":25,"StagesArray":[{"isAvaliable":true,"levelStars":3,"levelGems":4}],"gameLanguage":"ru"})";
  store().SetString("QuoltData", old);
  Language::SetGameLanguage("ru");
  LogCapture log;
  GameManager::FixPersistenceData(12);

  Record r = GameManager::GetPersistenceData();
  EXPECT_EQ(r.formatVersion, 0.1f);
  EXPECT_EQ(r.LevelCount(), 12);
  // Nothing is carried over from the other version: its progress of 6 and its won first level
  // survive only in the backup text.
  EXPECT_EQ(r.progress, 0);
  EXPECT_TRUE(r.logForFirstTime);
  EXPECT_EQ((*r.StagesArray)[0], Level(true));
  // The backup is the stored text character for character, not a record written out again.
  EXPECT_EQ(store().GetString("QuoltData.backup"), old);
  EXPECT_EQ(log.Count(LogLevel::Info, "Primer y único ingreso en un nuevo dispositivo"), 1);
}

TEST_F(GameManagerTest, RecordWithoutLevelListOrWithAnEmptyOneIsReplacedAndKept) {
  for (const char* text : {R"({"formatVersion":0.1,"progress":0,"score":0,"jumpButtonSet":true})",
                           R"({"formatVersion":0.1,"progress":0,"score":0,"StagesArray":[]})"}) {
    // Clears the backup of the first pass too; otherwise the second text would be kept under the
    // next numbered key.
    store().DeleteAll();
    store().SetString("QuoltData", text);
    Language::SetGameLanguage("en");
    GameManager::FixPersistenceData(3);
    Record r = GameManager::GetPersistenceData();
    EXPECT_EQ(r.LevelCount(), 3) << text;
    EXPECT_TRUE((*r.StagesArray)[0].isAvaliable) << text;
    EXPECT_EQ(store().GetString("QuoltData.backup"), text);
  }
}

TEST_F(GameManagerTest, ForeignLanguageBecomesEnglishInServiceAndRecord) {
  // The record holds "es", so finding "en" later shows that the foreign language was replaced
  // rather than the stored one kept.
  StoreLevels(12, 2);
  Language::SetGameLanguage("fr");
  LogCapture log;
  GameManager::FixPersistenceData(12);
  EXPECT_EQ(Language::GetGameLanguage(), "en");
  EXPECT_EQ(GameManager::GetLanguageJsonData(), "en");
  EXPECT_EQ(GameManager::GetPersistenceData().LevelCount(), 12);  // progress untouched
  // Index 1 is the second completed level, still with its 3 stars and 1 gem.
  EXPECT_EQ(GameManager::GetLevelJsonData(1), Level(3, 1));
  // The record already took "en" before the language comparison.
  EXPECT_EQ(log.Count(LogLevel::Info, "Último idioma guardado en"), 1);
}

TEST_F(GameManagerTest, ChosenLanguageIsStoredAtTheNextStart) {
  StoreLevels(12, 0);
  Language::SetGameLanguage("ru");
  LogCapture log;
  GameManager::FixPersistenceData(12);
  EXPECT_EQ(GameManager::GetLanguageJsonData(), "ru");
  // The log gives the language stored before the change, then the new one.
  EXPECT_EQ(log.Count(LogLevel::Info, "Último idioma guardado es"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Se actualizó idioma a ru"), 1);
}

TEST_F(GameManagerTest, StoredTextOfTheExampleRecordIsExact) {
  Language::SetGameLanguage("es");
  GameManager::FixPersistenceData(12);
  GameManager::UpdateSavedLevelStatus(Level(3, 5), 1);

  std::string expected =
      R"({"formatVersion":0.1,"progress":2,"score":9,"StagesArray":[{"isAvaliable":true,"levelStars":3,"levelGems":5},{"isAvaliable":true,"levelStars":0,"levelGems":0})";
  // Ten closed entries follow the two written above, making twelve.
  for (int i = 0; i < 10; ++i) expected += R"(,{"isAvaliable":false,"levelStars":0,"levelGems":0})";
  expected +=
      R"(],"gameLanguage":"es","jumpButtonSet":false,"zButtonSet":false,"xButtonSet":false,"cButtonSet":false,"logForFirstTime":true})";
  // Compares the whole text, so a renamed, reordered or added member shows up here as a change of
  // the stored format.
  EXPECT_EQ(Stored(), expected);
  // The version must come back from the text 0.1 as the very same float, since a record of another
  // version is replaced at the next start.
  EXPECT_EQ(GameManager::GetPersistenceData().formatVersion, Quolt::currentVersion);
}

TEST_F(GameManagerTest, FreshRecordLeavesOutTheAbsentListAndLanguage) {
  GameManager::SavePersistenceData(Record());
  // An absent list or language is left out altogether rather than written as null or as an empty
  // value.
  EXPECT_EQ(
      Stored(),
      R"({"formatVersion":0.1,"progress":0,"score":0,"jumpButtonSet":false,"zButtonSet":false,"xButtonSet":false,"cButtonSet":false,"logForFirstTime":false})");
}

TEST_F(GameManagerTest, ButtonFlagsByName) {
  StoreLevels(3, 0);
  for (const char* name : {"jumpButton", "zButton", "xButton", "cButton"}) {
    EXPECT_FALSE(GameManager::GetUIButtonSetState(name)) << name;
    // The flags pile up over the loop. Each is checked to be off just before its own turn, which
    // shows that the earlier names did not set it.
    GameManager::ActivateUIButton(name);
    EXPECT_TRUE(GameManager::GetUIButtonSetState(name)) << name;
  }
  Record before = GameManager::GetPersistenceData();
  GameManager::ActivateUIButton("dashButton");
  EXPECT_FALSE(GameManager::GetUIButtonSetState("dashButton"));
  // Comparing the written form covers every stored member, so an unknown name must not alter
  // anything in the record.
  EXPECT_EQ(engine::ToJson(GameManager::GetPersistenceData()), engine::ToJson(before));
}

TEST_F(GameManagerTest, JumpFlagStaysIndependentOfTheOthers) {
  StoreLevels(3, 0);
  GameManager::ActivateUIButton("zButton");
  Record r = GameManager::GetPersistenceData();
  EXPECT_FALSE(r.jumpButtonSet);
  EXPECT_TRUE(r.zButtonSet);
  EXPECT_FALSE(r.xButtonSet);
  EXPECT_FALSE(r.cButtonSet);
}

// --- mended faults ---

TEST_F(GameManagerTest, UnreadableStoredTextIsKeptAndAFreshRecordUsed) {
  // The text breaks off in the middle of a value, as a half-written record would.
  const std::string broken = R"({"formatVersion":0.1,"progress":4,"StagesArray":[{"isAvaliable":tr)";
  store().SetString("QuoltData", broken);
  LogCapture log;
  Record r = GameManager::GetPersistenceData();
  EXPECT_FALSE(r.HasLevelList());
  // Said once in a run, however often the record is read (a HUD reads it four times).
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(GameManager::GetUIButtonSetState("jumpButton"));
  // Five reads have taken place by now, one directly and four through the button state, yet the
  // error is logged once.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("could not be read; a fresh record is used"));
  EXPECT_EQ(store().GetString("QuoltData.backup"), broken);
  EXPECT_EQ(store().GetString("QuoltData"), broken);  // reading never writes the record

  // The next main-scene start builds a first-run record; the broken text stays kept, once.
  Language::SetGameLanguage("en");
  // Replacing the record meets the same broken text again. It is already kept, so no second backup
  // is made.
  GameManager::FixPersistenceData(12);
  EXPECT_EQ(GameManager::GetPersistenceData().LevelCount(), 12);
  EXPECT_EQ(store().GetString("QuoltData.backup"), broken);
  EXPECT_FALSE(store().HasKey("QuoltData.backup.1"));

  // A record that goes bad again after that save is reported again, and so is the same text in
  // the next run.
  store().SetString("QuoltData", broken);
  // The save made by FixPersistenceData ended the silence, so the first of these two reads reports
  // and the second stays quiet: 1 + 1 = 2 errors.
  GameManager::GetPersistenceData();
  GameManager::GetPersistenceData();
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  // Stands for a new run of the game. The store keeps its broken text while the memory of having
  // reported it is gone, hence the third error.
  game::DrelmSingletons::ResetAll();
  GameManager::GetPersistenceData();
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(GameManagerTest, WrongMemberTypeIsAnUnreadableRecordToo) {
  // Valid JSON this time, but with text where progress must be a number. The whole record is given
  // up, not just that member.
  const std::string wrong = R"({"formatVersion":0.1,"progress":"two","StagesArray":[]})";
  store().SetString("QuoltData", wrong);
  Record r = GameManager::GetPersistenceData();
  EXPECT_FALSE(r.HasLevelList());
  EXPECT_EQ(store().GetString("QuoltData.backup"), wrong);
}

TEST_F(GameManagerTest, EarlierBackupsAreNeverOverwritten) {
  store().SetString("QuoltData", "first broken");
  // The read alone is enough to put the first text under the backup key.
  GameManager::GetPersistenceData();
  // Readable but of another version, so it is the replacement in FixPersistenceData that backs
  // this one up.
  store().SetString("QuoltData", R"({"formatVersion":0.3})");
  Language::SetGameLanguage("en");
  GameManager::FixPersistenceData(2);
  EXPECT_EQ(store().GetString("QuoltData.backup"), "first broken");
  // The plain key is taken by a different text, so the next one gets a numbered key.
  EXPECT_EQ(store().GetString("QuoltData.backup.1"), R"({"formatVersion":0.3})");
}

TEST_F(GameManagerTest, OutOfRangeLevelNumbersLogAnErrorAndWriteNothing) {
  StoreLevels(12, 3);
  // Keeps the raw text, so that even a rewrite with equal values but other formatting would be
  // noticed.
  const std::string before = Stored();
  // Valid numbers are 1 to 12. The cases 0 and 13 sit right beside those limits.
  for (int level : {0, -1, 13, 100}) {
    LogCapture log;
    EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(3, 9), level)) << level;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << level;
    EXPECT_EQ(Stored(), before) << level;
  }
  // Indices run from 0 to 11, so 12 is already outside although it is a valid level number.
  for (int index : {-1, 12, 40}) {
    LogCapture log;
    // The caller gets a closed level without stars or gems and can go on with it.
    EXPECT_EQ(GameManager::GetLevelJsonData(index), Level()) << index;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << index;
  }
  // With nothing stored every level number is out of range.
  store().DeleteAll();
  LogCapture log;
  EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(3, 1), 1));
  // A refused completion must not create a record as a side effect.
  EXPECT_FALSE(store().HasKey("QuoltData"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(GameManagerTest, ExtendingOnlyGrowsAndCopiesEveryEntry) {
  Record r(2);
  (*r.StagesArray)[0] = Level(3, 7);
  (*r.StagesArray)[1] = Level(2, 1);
  r.progress = 2;
  // Works on the record alone, without the store. The second level has 2 stars, so the first added
  // entry, index 2, opens and the other two stay closed.
  r.UpdateLevelsCount(5);
  ASSERT_EQ(r.LevelCount(), 5);
  EXPECT_EQ((*r.StagesArray)[0], Level(3, 7));
  EXPECT_EQ((*r.StagesArray)[1], Level(2, 1));
  EXPECT_EQ((*r.StagesArray)[2], Level(true));
  EXPECT_EQ((*r.StagesArray)[3], Level());
  EXPECT_EQ((*r.StagesArray)[4], Level());
  EXPECT_EQ(r.progress, 2);
  // A smaller count is ignored, since cutting the list would drop results.
  r.UpdateLevelsCount(3);
  EXPECT_EQ(r.LevelCount(), 5);
}

}  // namespace
