// Size interpolation of the figure components and the remapping helper.
#include <gtest/gtest.h>

#include "game/player/quolt_player_component.h"

using game::QuoltPlayerComponent;

TEST(SizeInterpolation, JumpForcePairAtEveryScale) {
  // value = min + (max - min) * scale / 4
  struct Case {
    int scale;
    float expected;
  };
  const Case cases[] = {{0, 10}, {1, 15}, {2, 20}, {3, 25}, {4, 30}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(c.scale, 10, 30), c.expected) << c.scale;
}

TEST(SizeInterpolation, ReversedPairInterpolatesDownwards) {
  EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(0, 2.0f, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(1, 2.0f, 1.0f), 1.75f);
  EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(4, 2.0f, 1.0f), 1.0f);
}

TEST(SizeInterpolation, StepOutsideTheScaleIsClamped) {
  EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(-1, 10, 30), 10.0f);
  EXPECT_FLOAT_EQ(QuoltPlayerComponent::LerpForScale(7, 10, 30), 30.0f);
}

TEST(RemapValue, MapsLinearlyWithoutClamping) {
  struct Case {
    float value, from1, to1, from2, to2, expected;
  };
  const Case cases[] = {
      {2, 0, 4, 0, 1, 0.5f},                           // the scale to 0..1
      {1, 0, 4, 1, 0, 0.75f},                          // the scale to 1..0 (soft landing volume at Normal)
      {3, 0, 4, 0, 1, 0.75f},  {6, 0, 4, 0, 1, 1.5f},  // outside the source range: outside the target range
      {-2, 0, 4, 0, 1, -0.5f}, {15, 10, 20, 100, 200, 150},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(QuoltPlayerComponent::RemapValue(c.value, c.from1, c.to1, c.from2, c.to2), c.expected)
        << c.value << " in " << c.from1 << ".." << c.to1;
}
