// The replay text format: parsing, error lines, and writing back what was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/replay/replay.h"

// The source lists frames 120, 10, 60, 60 and 61, and the events must come out as 10, 60, 60, 61
// and 120, so events[4] is the release written first. The comment line, the blank line and the
// trailing comment add no events.
TEST(Replay, ParsesPressReleaseAndVectorsSortedByFrame) {
  auto r = engine::ParseReplay(
      "# walk right, then jump\n"
      "120 release <Keyboard>/d\n"
      "10 press <Keyboard>/d   # hold d\n"
      "\n"
      "60 set <Gamepad>/leftStick -1 0.5\n"
      "60 press <Keyboard>/space\n"
      "61 set <Gamepad>/rightTrigger 0.25\n",
      "walk.replay");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->events.size(), 5u);
  EXPECT_EQ(r->events[0].frame, 10);
  EXPECT_EQ(r->events[0].path, "<Keyboard>/d");
  // A press is stored as (1, 0) and a release as (0, 0), so later checks can tell them apart by
  // value.x alone.
  EXPECT_EQ(r->events[0].value, engine::Vec2(1, 0));
  // Same frame keeps file order.
  EXPECT_EQ(r->events[1].path, "<Gamepad>/leftStick");
  // Two numbers after set make a vector. The trigger's single 0.25 does not, and lands in x.
  EXPECT_TRUE(r->events[1].isVector);
  EXPECT_EQ(r->events[1].value, engine::Vec2(-1, 0.5f));
  EXPECT_EQ(r->events[2].path, "<Keyboard>/space");
  EXPECT_FALSE(r->events[3].isVector);
  EXPECT_FLOAT_EQ(r->events[3].value.x, 0.25f);
  EXPECT_EQ(r->events[4].value, engine::Vec2(0, 0));
  EXPECT_EQ(r->LastFrame(), 120);

  // Round trip: the written text must parse back to equal events in the same order. The size is
  // asserted first so that the loop never indexes past the end of the copy.
  auto again = engine::ParseReplay(engine::WriteReplay(*r), "copy");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->events.size(), r->events.size());
  for (size_t i = 0; i < r->events.size(); ++i) {
    EXPECT_EQ(again->events[i].frame, r->events[i].frame);
    EXPECT_EQ(again->events[i].path, r->events[i].path);
    EXPECT_EQ(again->events[i].value, r->events[i].value);
    // Compared separately because value cannot show it: a one-number 0.25 and a two-number 0.25 0
    // both give (0.25, 0).
    EXPECT_EQ(again->events[i].isVector, r->events[i].isVector);
  }
}

TEST(Replay, MalformedLinesAreSkippedWithTheirLineNumber) {
  engine::LogCapture log;
  auto r = engine::ParseReplay(
      "x press <Keyboard>/d\n"
      "5 hold <Keyboard>/d\n"
      "6 press d\n"
      "7 set <Gamepad>/leftStick left\n"
      "8 press <Keyboard>/a\n",
      "bad.replay");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->events.size(), 1u);
  EXPECT_EQ(r->events[0].frame, 8);
  // One error for each bad line, so a line is dropped at its first problem and not reported twice.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.replay:1: 'x' is not a frame number; the line is skipped"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.replay:2: unknown action 'hold'; the line is skipped"), 1);
}

TEST(Replay, UnknownDevicesAndNumbersThatAreNotFiniteAreSkipped) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"3 press <Joystick>/trigger",
       "t.replay:1: '<Joystick>/trigger' is not a control path of a known device; the line is skipped"},
      {"3 press <Keyboard>/", "t.replay:1: '<Keyboard>/' is not a control path of a known device; the line is skipped"},
      {"3 press <Keyboard>", "t.replay:1: '<Keyboard>' is not a control path of a known device; the line is skipped"},
      {"3 set <Gamepad>/leftStick nan 0", "t.replay:1: 'set' needs one or two numbers; the line is skipped"},
      {"3 set <Gamepad>/leftStick 1 inf", "t.replay:1: 'set' needs one or two numbers; the line is skipped"},
      {"3 set <Gamepad>/rightTrigger 1e99", "t.replay:1: 'set' needs one or two numbers; the line is skipped"},
      {"99999999999999999999 press <Keyboard>/d",
       "t.replay:1: '99999999999999999999' is not a frame number; the line is skipped"},
      {"-4 press <Keyboard>/d", "t.replay:1: '-4' is not a frame number; the line is skipped"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps errors from earlier cases out of the count.
    engine::LogCapture log;
    auto r = engine::ParseReplay(c.line, "t.replay");
    ASSERT_TRUE(r) << c.line;
    EXPECT_TRUE(r->events.empty()) << c.line;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1) << c.line;
  }
}

TEST(Replay, FramesOutOfOrderAreAWarningAndPlayInFrameOrder) {
  engine::LogCapture log;
  auto r = engine::ParseReplay(
      "10 press <Keyboard>/d\n"
      "4 press <Keyboard>/a\n"
      "10 release <Keyboard>/d\n",
      "t.replay");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->events.size(), 3u);
  EXPECT_EQ(r->events[0].frame, 4);
  EXPECT_EQ(r->events[1].value.x, 1.0f);  // same frame: file order kept
  EXPECT_EQ(r->events[2].value.x, 0.0f);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "t.replay:2: frame 4 comes after frame 10; events play in frame order"), 1);
  // Counts lines of every level, so it also rules out a second warning or an error.
  EXPECT_EQ(log.lines().size(), 1u);
}

#include "engine/input/input_system.h"
#include "engine/runtime.h"

namespace {
// The input system is one instance shared by the whole process, so it is reset on both sides of a
// test: keys left down earlier do not leak in, and this test's keys do not leak out. Tests declare
// it first, so it is destroyed last, after the runtime and its systems.
struct InputReset {
  InputReset() { engine::InputSystem::Reset(); }
  ~InputReset() { engine::InputSystem::Reset(); }
};
}  // namespace

TEST(Replay, PlayerSetsControlsAtTheStartOfTheirFrame) {
  InputReset reset;
  engine::Runtime runtime;
  auto replay = engine::ParseReplay(
      "0 press <Keyboard>/d\n"
      "2 release <Keyboard>/d\n"
      "2 set <Gamepad>/leftStick -1 0\n",
      "t");
  ASSERT_TRUE(replay);
  // The player takes over the events, so replay must not be read after this. The returned pointer
  // is used only while runtime is alive.
  auto* player = runtime.AddSystem<engine::ReplayPlayer>(std::move(*replay));
  auto& input = engine::InputSystem::Instance();
  runtime.Frame();  // frame 0
  EXPECT_TRUE(input.IsKeyDown("d"));
  // The press edge lasts for one frame: true in frame 0, false in frame 1, while IsKeyDown stays
  // true until the release in frame 2.
  EXPECT_TRUE(input.keyboard()->WasPressedThisFrame("d"));
  runtime.Frame();  // frame 1
  EXPECT_TRUE(input.IsKeyDown("d"));
  EXPECT_FALSE(input.keyboard()->WasPressedThisFrame("d"));
  // Two events still wait for frame 2, so the player is not finished until that frame has run.
  EXPECT_FALSE(player->finished());
  runtime.Frame();  // frame 2
  EXPECT_FALSE(input.IsKeyDown("d"));
  EXPECT_EQ(input.ReadRawControl("<Gamepad>/leftStick"), engine::Vec2(-1, 0));
  EXPECT_TRUE(player->finished());
}

TEST(Replay, RecorderWritesWhatThePlayerPlaysBack) {
  InputReset reset;
  const std::string path = std::string(QUOLT_TEST_OUTPUT_DIR) + "/recorded.replay";
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  {
    engine::Runtime runtime;
    // The file is written when the recorder is destroyed, so the runtime lives in an inner block
    // that must close before Load reads the path.
    engine::ReplayRecorder* recorder = runtime.AddSystem<engine::ReplayRecorder>(path);
    auto& input = engine::InputSystem::Instance();
    runtime.Frame();             // frame 0: nothing
    // Input that arrives between two Frame calls is recorded under the number of the next one:
    // this press gets frame 1, and the release and the stick move below get frame 3.
    input.OnKey("space", true);  // arrives before frame 1
    runtime.Frame();
    runtime.Frame();
    input.OnKey("space", false);  // before frame 3
    input.OnGamepadStick("leftStick", {0.5f, -0.25f});
    runtime.Frame();
    ASSERT_EQ(recorder->replay().events.size(), 3u);
  }  // the file is written when the recorder goes
  auto loaded = engine::ReplayPlayer::Load(path);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->events.size(), 3u);
  EXPECT_EQ(loaded->events[0].frame, 1);
  EXPECT_EQ(loaded->events[0].path, "<Keyboard>/space");
  EXPECT_EQ(loaded->events[0].value.x, 1.0f);
  EXPECT_EQ(loaded->events[1].frame, 3);
  EXPECT_EQ(loaded->events[1].value.x, 0.0f);
  EXPECT_TRUE(loaded->events[2].isVector);
  EXPECT_EQ(loaded->events[2].value, engine::Vec2(0.5f, -0.25f));

  engine::LogCapture log;
  // A missing file gives no replay at all, unlike a malformed line, which still leaves a usable
  // result.
  EXPECT_FALSE(engine::ReplayPlayer::Load(path + ".missing"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "recorded.replay.missing: replay file not found"), 1);
}

#include "engine/input/input_frame_system.h"

TEST(Replay, RecorderKeepsATapThatCameAndWentWithinOneFrame) {
  InputReset reset;
  const std::string path = std::string(QUOLT_TEST_OUTPUT_DIR) + "/tap.replay";
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  engine::Runtime runtime;
  int frame = 0;
  runtime.AddSystem<engine::InputFrameSystem>([&] {
    // The counter goes up on every call, so the condition holds once, on the third call.
    if (frame++ == 2) {  // a quick tap: down and up in the same batch of device events
      engine::InputSystem::Instance().OnKey("space", true);
      engine::InputSystem::Instance().OnKey("space", false);
    }
  });
  engine::ReplayRecorder* recorder = runtime.AddSystem<engine::ReplayRecorder>(path);
  runtime.RunFrames(4);
  const auto& events = recorder->replay().events;
  // The key is up both before and after the batch, so comparing its state from frame to frame
  // would record nothing. Both changes must be kept.
  ASSERT_EQ(events.size(), 2u);
  // Both share a frame, so only their order keeps the press ahead of the release. The parser
  // preserves that order when the file is read back.
  EXPECT_EQ(events[0].frame, events[1].frame);
  EXPECT_EQ(events[0].path, "<Keyboard>/space");
  EXPECT_EQ(events[0].value.x, 1.0f);
  EXPECT_EQ(events[1].value.x, 0.0f);
}

#include "engine/platform/runner.h"
#include "game/scenes/demo_scene.h"

TEST(Replay, RunnerPlaysReplayAndRefusesAMissingOne) {
  InputReset reset;
  const std::string dir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/runner-replay";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/hold.replay") << "0 press <Keyboard>/k\n"; }
  engine::RunOptions options;
  options.headless = true;
  options.frames = 3;
  options.dataDir = dir + "/data";
  options.replay = dir + "/hold.replay";
  engine::RunReport report =
      engine::Run(options, [](engine::RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
  EXPECT_EQ(report.exitCode, 0) << report.error;
  // The replay never releases k, so the key is still down after the three frames. This also relies
  // on Run leaving the input state in place when it returns.
  EXPECT_TRUE(engine::InputSystem::Instance().IsKeyDown("k"));

  engine::LogCapture log;
  // Only the replay path changes from the run that succeeded, so exit code 2 comes from the
  // missing file.
  options.replay = dir + "/missing.replay";
  report = engine::Run(options, [](engine::RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
  EXPECT_EQ(report.exitCode, 2);
  // The run is refused before its first frame, not after playing without input.
  EXPECT_EQ(report.frames, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "missing.replay: replay file not found"), 1);
}
