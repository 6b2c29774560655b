// The files a run reads and writes: outputs never overwrite the replay or the saved store,
// an unwritable record file fails at once, a folder is no replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/replay/replay.h"

namespace fs = std::filesystem;

namespace {

// Checks which input and output paths a run accepts, first by asking CheckRunFiles about whole
// sets of options, then by starting a run whose record file has nowhere to go. Both tests work on
// real files in a folder named after the running test. That folder is emptied before use, because
// the links made below could not be created again over those of an earlier run.
fs::path TestDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "run_files" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(RunFiles, OutputsThatWouldDestroyAnInputOrTheStoreAreRefused) {
  const fs::path dir = TestDir();
  const fs::path data = dir / "data";
  fs::create_directories(data);
  fs::create_directories(dir / "tracks");
  const fs::path track = dir / "tracks" / "track.replay";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // links are made. Its leading 0 is what the last check of the test looks for.
  std::ofstream(track) << "0 press <Keyboard>/d\n";
  std::ofstream(data / "store.db") << "store";
  // Both links reach an existing file under a path that shares no spelling with it, so comparing
  // path text alone would let them through.
  fs::create_hard_link(track, dir / "linked.replay");
  fs::create_symlink(data / "store.db", dir / "store_link.db");

  struct Case {
    const char* name;
    std::string replay, record, screenshot;
    const char* expected;  // part of the error, or nullptr when the run may go on
  } cases[] = {
      {"plain outputs", track.string(), (dir / "out.replay").string(), (dir / "out.png").string(), nullptr},
      {"record onto the replay", track.string(), track.string(), "", "is the file --replay reads"},
      {"another spelling", track.string(), (dir / "tracks" / ".." / "tracks" / "." / "track.replay").string(), "",
       "is the file --replay reads"},
      {"a hard link", track.string(), (dir / "linked.replay").string(), "", "is the file --replay reads"},
      {"screenshot onto the replay", track.string(), "", track.string(), "is the file --replay reads"},
      {"record onto the store", "", (data / "store.db").string(), "", "inside the data folder"},
      {"a link to the store", "", (dir / "store_link.db").string(), "", "inside the data folder"},
      {"anything in the data folder", "", "", (data / "shot.png").string(), "inside the data folder"},
      {"a replay that is a folder", dir.string(), "", "", "is a folder"},
      {"a record that is a folder", "", (dir / "tracks").string(), "", "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RunOptions options;
    options.replay = c.replay;
    options.record = c.record;
    options.screenshot = c.screenshot;
    // Only the options are judged here and no run starts. Empty strings leave an option unset.
    const std::string error = engine::CheckRunFiles(options, data);
    if (!c.expected) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
  // An output opened for writing would have emptied the track, and peek would then give end of
  // file instead of '0'.
  EXPECT_EQ(std::ifstream(track).peek(), '0') << "the track is untouched";
}

TEST(RunFiles, ARecordFileThatCannotBeCreatedStopsTheRunAtOnce) {
  const fs::path dir = TestDir();
  engine::Log::SetQuiet(true);
  engine::RunOptions options;
  options.headless = true;
  options.frames = 5;
  options.dataDir = (dir / "data").string();
  // The parent folder is never made, so creating the file must fail. With five frames asked for, a
  // count of 0 below shows that the run stopped before its first one.
  options.record = (dir / "no such folder" / "x.replay").string();
  engine::RunReport report = engine::Run(options, {});
  engine::Log::SetQuiet(false);
  EXPECT_NE(report.exitCode, 0);
  EXPECT_EQ(report.frames, 0);
  EXPECT_NE(report.error.find("could not be created"), std::string::npos) << report.error;

  // A folder is no replay, for the replay reader too.
  engine::LogCapture capture;
  EXPECT_FALSE(engine::ReplayPlayer::Load(dir.string()));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}
