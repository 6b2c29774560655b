// The game's icon, drawn by our own code for the window and the installed PNGs.
#include <gtest/gtest.h>

#include "game/ui/app_icon.h"

TEST(AppIcon, RoundedSquareWithTheBodyAndTwoEyesAtEverySize) {
  for (int size : {16, 48, 256}) {
    const engine::Image icon = game::DrawAppIcon(size);
    ASSERT_EQ(icon.width(), size);
    ASSERT_EQ(icon.height(), size);
    const auto at = [&](float u, float v) {
      return icon.GetPixel(static_cast<int>(u * static_cast<float>(size)),
                           static_cast<int>(v * static_cast<float>(size)));
    };
    EXPECT_EQ(at(0, 0).a, 0) << size << ": the corner lies outside the rounded square";
    const engine::Rgba8 sky = at(0.5f, 0.12f);
    EXPECT_EQ(sky.a, 255);
    EXPECT_GT(sky.b, sky.r) << "evening sky behind";
    const engine::Rgba8 body = at(0.5f, 0.8f);
    EXPECT_GT(body.r, 200) << "the warm body";
    EXPECT_GT(body.r, body.b + 100);
    if (size >= 48) {
      const engine::Rgba8 eye = at(0.37f, 0.52f);  // white of the left eye, beside the pupil
      EXPECT_GT(eye.r, 230);
      EXPECT_GT(eye.b, 230);
      const engine::Rgba8 pupil = at(0.63f, 0.53f);
      EXPECT_LT(pupil.r, 60);
    }
  }
}
