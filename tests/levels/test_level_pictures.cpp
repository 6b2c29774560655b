// The level selection's pictures are drawn from the level files themselves: the level's sky,
// its ground in its own colors, its goal; a level with no file keeps the drawn stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_picture.h"
#include "game/prefabs/menu_widgets.h"

using engine::Rgba8;

namespace {

bool Near(Rgba8 a, Rgba8 b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// How many rows, up from just above the bottom edge of column x, are of the given color.
int RowsOf(const engine::Image& img, int x, Rgba8 c) {
  int n = 0;
  for (int y = img.height() - 3; y >= 0 && Near(img.GetPixel(x, y), c); --y) ++n;
  return n;
}

}  // namespace

TEST(LevelPictures, DrawnFromTheLevelFileInItsOwnColors) {
  struct Case {
    const char* level;
    Rgba8 skyTop;  // the level's Sky decoration's top color
    Rgba8 earth;   // its ground layer's earthColor
  };
  const Case cases[] = {
      {"Level_1", {0x7E, 0xC8, 0xF2, 255}, {0x7A, 0x5A, 0x3D, 255}},  // meadow: the default sky
      {"Level_2", {0x3D, 0x3F, 0x7E, 255}, {0x5B, 0x46, 0x58, 255}},  // dusk
      {"Level_4", {0x8F, 0xBD, 0xE0, 255}, {0x66, 0x75, 0x8A, 255}},  // frost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    engine::LogCapture log;
    auto picture = game::DrawLevelPicture(game::LevelFilePath(c.level), 280, 200);
    ASSERT_TRUE(picture);
    EXPECT_EQ(log.lines().size(), 0u);
    ASSERT_EQ(picture->width(), 280);
    ASSERT_EQ(picture->height(), 200);
    EXPECT_TRUE(Near(picture->GetPixel(140, 0), c.skyTop));
    // Every level stands on a floor two tiles thick: the bottom rows are its earth.
    EXPECT_TRUE(Near(picture->GetPixel(140, 198), c.earth));
    EXPECT_GE(RowsOf(*picture, 140, c.earth), 3);
    EXPECT_EQ(picture->GetPixel(0, 0).a, 0);  // rounded corner
  }
}

TEST(LevelPictures, Level1ShowsItsSummitAndStarAboveTheStart) {
  auto picture = game::DrawLevelPicture(game::LevelFilePath("Level_1"), 280, 200);
  ASSERT_TRUE(picture);
  // 18 tiles tall in 200 rows: 11.1 pixels a tile. The summit ledge spans x 1..7 at y 11..12
  // with grass on it; the star hangs at (2.5, 13.7).
  const float s = 200.0f / 18;
  const Rgba8 ledge = picture->GetPixel(static_cast<int>(4 * s), static_cast<int>((18 - 11.3f) * s));
  EXPECT_TRUE(Near(ledge, {0x7A, 0x5A, 0x3D, 255}));
  const Rgba8 star = picture->GetPixel(static_cast<int>(2.5f * s), static_cast<int>((18 - 13.7f) * s));
  EXPECT_GT(star.r, 230);
  EXPECT_GT(star.g, 180);
  EXPECT_LT(star.b, 120);
}

TEST(LevelPictures, MenuUsesTheLevelsPictureAndTheStandInWithoutAFile) {
  engine::LogCapture log;
  EXPECT_FALSE(game::DrawLevelPicture(game::LevelFilePath("Level_99"), 280, 200));
  EXPECT_EQ(log.lines().size(), 0u);

  auto drawn = game::DrawLevelPicture(game::LevelFilePath("Level_2"), 280, 200);
  ASSERT_TRUE(drawn);
  engine::SpriteRef fromMenu = game::menu::LevelPicture("", 2);
  ASSERT_TRUE(fromMenu && fromMenu->image);
  EXPECT_EQ(fromMenu->image->GetPixel(140, 0), drawn->GetPixel(140, 0));
  EXPECT_EQ(fromMenu->image->GetPixel(100, 150), drawn->GetPixel(100, 150));

  engine::SpriteRef standIn = game::menu::LevelPicture("", 99);
  ASSERT_TRUE(standIn && standIn->image);
  EXPECT_NE(standIn->image->GetPixel(140, 0), drawn->GetPixel(140, 0));
}
