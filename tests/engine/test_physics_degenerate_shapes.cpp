// Shapes Box2D cannot make (a box whose corners a float cannot hold apart, a circle of
// unbounded size) are refused with one warning instead of stopping the game on an assertion.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "test_physics_helpers.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsDegenerateShapes, AreRefusedWithAWarningAndTheWorldStepsOn) {
  struct Case {
    const char* name;
    Vec2 size, offset;
    bool moving;
  } cases[] = {
      {"a tall thin box", {0.02f, 1e7f}, {0, 0}, false},
      {"a box of 2^31 units", {1, 2147483648.0f}, {0, 0}, false},
      // Far from its body's centre the body's inertia cancels out to nothing in a float.
      {"a small box far from its moving body", {0.5f, 0.5f}, {3e7f, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt(OneStepPerFrame());
    LogCapture capture;
    GameObject* odd = GameObject::Create("odd");
    odd->transform().SetPosition({-50, 0});
    if (c.moving) odd->AddComponent<Rigidbody2D>();
    odd->AddComponentWith<BoxCollider2D>([&](BoxCollider2D& b) {
      b.SetSize(c.size);
      b.SetOffset(c.offset);
    });
    GameObject* ball = Ball("ball", {0, 2}, 0.5f);
    rt.RunFrames(3);
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_NE(capture.lines()[0].text.find("box too large or too far out"), std::string::npos)
        << capture.lines()[0].text;
    EXPECT_NE(capture.lines()[0].text.find("\"odd\""), std::string::npos);
    EXPECT_LT(ball->transform().position().y, 2.0f) << "the rest of the world moves on";
  }

  Runtime rt(OneStepPerFrame());
  LogCapture capture;
  StaticCircle("huge circle", {0, 0}, 1e9f);
  rt.RunFrames(1);
  ASSERT_EQ(capture.Count(LogLevel::Warning), 1);
  EXPECT_NE(capture.lines()[0].text.find("circle too large"), std::string::npos) << capture.lines()[0].text;

  // An ordinary box is no warning.
  LogCapture quiet;
  StaticBox("box", {100, 0}, {2, 0.5f});
  rt.RunFrames(1);
  EXPECT_EQ(quiet.Count(LogLevel::Warning), 0);
}
