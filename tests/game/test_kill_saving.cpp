// The kill test: a copy of the game completes levels through the game's own code, with the
// store in a real data folder, and is killed (SIGKILL) at a random moment. After each kill the
// store must open without being moved aside, the record must parse, and every completion the
// game was told is saved (UpdateSavedLevelStatus returned) must be there with its unlock; no
// level may be stored as won with the next one still locked.
//
// QUOLT_KILLS sets the number of kills (scripts/killtest.sh runs thousands).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/serialize/record_json.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"
#include "game/core/game_manager.h"
#include "game_core_fixture.h"

namespace fs = std::filesystem;
using game::GameManager;
using game::Quolt;

namespace {

constexpr int kLevels = 12;

struct Ack {
  int level, stars, gems;
};

// The child: the game starting on the data folder, then completing levels 1 to 12 over and
// over with `gems` coins; every completion is acknowledged on `fd` once the call returned.
[[noreturn]] void PlayUntilKilled(const fs::path& dataDir, int round, int fd) {
  engine::Prefs::SetStore(nullptr);
  engine::Paths::SetDataDir(dataDir);
  engine::Prefs::OpenDefault();
  GameManager::FixPersistenceData(kLevels);
  if (write(fd, "ready\n", 6) != 6) _exit(3);
  const int stars = 1 + round % 3;
  for (;;) {
    for (int level = 1; level <= kLevels; ++level) {
      GameManager::UpdateSavedLevelStatus(Quolt::QuoltLevelData(stars, round), level);
      char line[64];
      int n = std::snprintf(line, sizeof line, "%d %d %d\n", level, stars, round);
      if (write(fd, line, static_cast<size_t>(n)) != n) _exit(3);
    }
  }
}

// Reads up to the player's first acknowledged completion (after its "ready" line: it has
// opened the store and repaired the record).
std::string WaitForFirstCompletion(int fd) {
  std::string text;
  char c;
  while (read(fd, &c, 1) == 1) {
    text += c;
    if (c == '\n' && text != "ready\n") break;
  }
  return text;
}

std::vector<Ack> ReadAcks(int fd, std::string text) {
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  std::vector<Ack> acks;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    Ack a;
    if (std::sscanf(line.c_str(), "%d %d %d", &a.level, &a.stars, &a.gems) == 3) acks.push_back(a);
  }
  return acks;
}

int Kills() {
  const char* env = std::getenv("QUOLT_KILLS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 200;
}

class KillTest : public GameServicesTest {};

TEST_F(KillTest, NoAcknowledgedCompletionOrUnlockIsLostWhenKilledWhileSaving) {
  const fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "kill_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "store.db";

  std::mt19937 random(14);
  std::uniform_int_distribution<int> delayMicros(0, 8000);
  // Highest acknowledged result per level so far (gems rise with every round).
  std::vector<Ack> best(kLevels + 1, Ack{0, 0, 0});
  int kills = 0, opened = 0, parsed = 0, lost = 0, halfSaved = 0, acknowledged = 0, duringPlay = 0, freshStarts = 0;
  const int rounds = Kills();
  for (int round = 1; round <= rounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFds[0]);
      PlayUntilKilled(dir, round, pipeFds[1]);
    }
    close(pipeFds[1]);
    // Every other kill counts from the start (it may land while the store opens or the record
    // is repaired), the others from the first completion, in the middle of saving the next.
    std::string early;
    if (round % 2 == 0) early = WaitForFirstCompletion(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the player stopped by itself, status " << status;
    ++kills;
    std::vector<Ack> acks = ReadAcks(pipeFds[0], early);
    close(pipeFds[0]);
    if (!acks.empty()) ++duringPlay;
    acknowledged += static_cast<int>(acks.size());
    for (const Ack& a : acks) {
      Ack& b = best[a.level];
      b.level = a.level;
      b.stars = std::max(b.stars, a.stars);
      b.gems = std::max(b.gems, a.gems);
    }

    engine::LogCapture capture;
    auto store = engine::KeyValueStore::Open(file);
    int moved = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++moved;
    const bool cleanOpen = store->IsPersistent() && capture.Count(engine::LogLevel::Error) == 0 && moved == 0;
    if (cleanOpen) ++opened;
    const std::string text = store->GetString(Quolt::QuoltDataPrefsName);
    Quolt::QuoltGamePersistence record;
    const bool readable = text.empty() ? best[1].level == 0 : engine::FromJson(text, record);
    if (readable) ++parsed;
    int lostNow = 0;
    for (int level = 1; level <= kLevels; ++level) {
      const Ack& b = best[level];
      if (b.level == 0) continue;
      const bool have = record.StagesArray && static_cast<int>(record.StagesArray->size()) == kLevels;
      const Quolt::QuoltLevelData* s = have ? &(*record.StagesArray)[level - 1] : nullptr;
      const bool kept = s && s->levelStars >= b.stars && s->levelGems >= b.gems &&
                        (level == kLevels || (*record.StagesArray)[level].isAvaliable);
      if (!kept) ++lostNow;
    }
    // Half a save: a level stored as won whose next level is still locked.
    int halfNow = 0;
    if (record.StagesArray)
      for (std::size_t i = 0; i + 1 < record.StagesArray->size(); ++i)
        if ((*record.StagesArray)[i].levelStars > 0 && !(*record.StagesArray)[i + 1].isAvaliable) ++halfNow;
    halfSaved += halfNow;
    lost += lostNow;
    EXPECT_TRUE(cleanOpen) << "round " << round << ": the store did not open cleanly";
    EXPECT_TRUE(readable) << "round " << round << ": the record does not parse: " << text;
    ASSERT_EQ(lostNow, 0) << "round " << round << ": an acknowledged completion was lost";
    ASSERT_EQ(halfNow, 0) << "round " << round << ": a level is stored as won but the next one is locked";
    // Once every level is open the player starts over on a fresh folder, so that first unlocks
    // keep being saved (and killed).
    store.reset();
    bool allOpen = record.StagesArray && !record.StagesArray->empty();
    if (allOpen)
      for (const Quolt::QuoltLevelData& l : *record.StagesArray) allOpen = allOpen && l.isAvaliable;
    if (allOpen) {
      ++freshStarts;
      fs::remove_all(dir);
      fs::create_directories(dir);
      best.assign(kLevels + 1, Ack{0, 0, 0});
    }
  }
  EXPECT_GE(duringPlay, kills / 2) << "half the kills land while levels are being saved";
  std::printf(
      "kill test: %d kills (%d while saving, %d fresh starts), %d opened, %d parsed, %d acknowledged completions, "
      "%d lost, %d half-saved\n",
      kills, duringPlay, freshStarts, opened, parsed, acknowledged, lost, halfSaved);
}

}  // namespace
