// Saved progress under faults: a completion is one write, two running copies on one data folder
// keep each other's completions, and numbers out of range in a stored record are brought back
// into range with the stored text kept.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/serialize/record_json.h"
#include "game/core/game_manager.h"
#include "game_core_fixture.h"

using game::GameManager;
using game::Quolt;
using Record = Quolt::QuoltGamePersistence;
using Level = Quolt::QuoltLevelData;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class SavedRecordFaultsTest : public GameServicesTest {
 protected:
  void StoreRecord(int count) {
    Record r(count);
    (*r.StagesArray)[0].isAvaliable = true;
    r.gameLanguage = "en";
    GameManager::SavePersistenceData(r);
  }
  Record Stored() {
    Record r;
    EXPECT_TRUE(engine::FromJson(store().GetString("QuoltData"), r));
    return r;
  }
};

TEST_F(SavedRecordFaultsTest, CompletingALevelIsOneWriteOfTheWholeResult) {
  StoreRecord(12);
  const auto before = store().CommittedWrites();
  EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(3, 5), 1));
  // A kill between two writes would leave the level won and the next one locked.
  EXPECT_EQ(store().CommittedWrites() - before, 1u);
  Record r = Stored();
  EXPECT_EQ((*r.StagesArray)[0], Level(3, 5));
  EXPECT_TRUE((*r.StagesArray)[1].isAvaliable);
  EXPECT_EQ(r.progress, 2);
  EXPECT_EQ(r.score, 9);

  // The last level: one write too, progress at its maximum.
  const auto beforeLast = store().CommittedWrites();
  EXPECT_TRUE(GameManager::UpdateSavedLevelStatus(Level(3, 1), 12));
  EXPECT_EQ(store().CommittedWrites() - beforeLast, 1u);
  EXPECT_EQ(Stored().progress, Quolt::maxProgress);
  EXPECT_EQ(Stored().score, 17);
}

// Two copies of the game on one data folder, each completing its own levels as fast as it can:
// every completion either copy was told about is in the store at the end.
TEST_F(SavedRecordFaultsTest, TwoCopiesOnOneDataFolderKeepEachOthersCompletions) {
  const fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "saved_record_faults" / "two_copies";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "store.db";
  constexpr int kLevels = 120;
  {
    auto shared = engine::KeyValueStore::Open(file);
    engine::Prefs::SetStore(shared.get());
    StoreRecord(kLevels);
    engine::Prefs::SetStore(&store());
  }

  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t copies[2];
  for (int copy = 0; copy < 2; ++copy) {
    copies[copy] = fork();
    ASSERT_GE(copies[copy], 0);
    if (copies[copy] == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(3);  // both start when the pipe closes
      auto mine = engine::KeyValueStore::Open(file);
      engine::Prefs::SetStore(mine.get());
      for (int level = 1 + copy; level <= kLevels; level += 2)
        GameManager::UpdateSavedLevelStatus(Level(3, level), level);
      engine::Prefs::SetStore(nullptr);
      mine.reset();
      _exit(0);
    }
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  auto shared = engine::KeyValueStore::Open(file);
  Record r;
  ASSERT_TRUE(engine::FromJson(shared->GetString("QuoltData"), r));
  int lost = 0;
  for (int level = 1; level <= kLevels; ++level)
    if ((*r.StagesArray)[level - 1] != Level(3, level)) ++lost;
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(r.progress, Quolt::maxProgress);
}

TEST_F(SavedRecordFaultsTest, NumbersOutOfRangeAreBroughtIntoRangeWithOneWarningAndTheTextKept) {
  const std::string text = R"({"formatVersion":0.1,"progress":2147483647,"score":-5,"StagesArray":[)"
                           R"({"isAvaliable":true,"levelStars":2147483647,"levelGems":2147483647},)"
                           R"({"isAvaliable":true,"levelStars":-2147483648,"levelGems":-1},)"
                           R"({"isAvaliable":true,"levelStars":2,"levelGems":7}],"gameLanguage":"en"})";
  store().SetString("QuoltData", text);

  LogCapture capture;
  Record r = GameManager::GetPersistenceData();
  EXPECT_EQ(GameManager::GetAllStarsInLevels(), 3 + 0 + 2);
  EXPECT_EQ(r.progress, Quolt::maxProgress);
  EXPECT_EQ(r.score, 0);
  EXPECT_EQ((*r.StagesArray)[0], Level(3, 10000));
  EXPECT_EQ((*r.StagesArray)[1].levelStars, 0);
  EXPECT_EQ((*r.StagesArray)[1].levelGems, 0);
  EXPECT_EQ((*r.StagesArray)[2], Level(2, 7)) << "values in range are kept";
  ASSERT_EQ(capture.Count(LogLevel::Warning), 1) << "one warning however often the record is read";
  const std::string& line = capture.lines()[0].text;
  EXPECT_NE(line.find("StagesArray[0].levelStars = 2147483647"), std::string::npos) << line;
  EXPECT_EQ(store().GetString(GameManager::kBackupKey), text);

  // Completing a level on such a record neither overflows nor loses the kept text.
  EXPECT_FALSE(GameManager::UpdateSavedLevelStatus(Level(3, 1), 2));
  Record after = Stored();
  EXPECT_EQ(after.progress, Quolt::maxProgress);
  EXPECT_EQ(after.score, 23);  // 8 stars of 36
  EXPECT_EQ(store().GetString(GameManager::kBackupKey), text);
}

}  // namespace
