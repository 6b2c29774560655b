// The replay text format: parsing, error lines, and writing back what was read.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/replay/replay.h"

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
  EXPECT_EQ(r->events[0].value, engine::Vec2(1, 0));
  // Same frame keeps file order.
  EXPECT_EQ(r->events[1].path, "<Gamepad>/leftStick");
  EXPECT_TRUE(r->events[1].isVector);
  EXPECT_EQ(r->events[1].value, engine::Vec2(-1, 0.5f));
  EXPECT_EQ(r->events[2].path, "<Keyboard>/space");
  EXPECT_FALSE(r->events[3].isVector);
  EXPECT_FLOAT_EQ(r->events[3].value.x, 0.25f);
  EXPECT_EQ(r->events[4].value, engine::Vec2(0, 0));
  EXPECT_EQ(r->LastFrame(), 120);

  auto again = engine::ParseReplay(engine::WriteReplay(*r), "copy");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->events.size(), r->events.size());
  for (size_t i = 0; i < r->events.size(); ++i) {
    EXPECT_EQ(again->events[i].frame, r->events[i].frame);
    EXPECT_EQ(again->events[i].path, r->events[i].path);
    EXPECT_EQ(again->events[i].value, r->events[i].value);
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
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.replay:1: 'x' is not a frame number; the line is skipped"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.replay:2: unknown action 'hold'; the line is skipped"), 1);
}
