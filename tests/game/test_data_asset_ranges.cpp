// Numbers of the data assets are range-checked where they are read: an out-of-range figure or
// enemy value is an error line naming the asset and the field, and takes the default.
#include <climits>
#include <string>

#include "engine/log.h"
#include "game/core/data_assets.h"
#include "game/objects/enemy_spike.h"
#include "game_core_fixture.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Feeds deliberately bad JSON to LoadFigure and LoadEnemy and checks both the values that come
// back and the error lines. Each test plants its text with AssetOverrides::SetText under an
// invented asset name, opens a LogCapture and only then loads, so the capture holds that load's
// lines. A bad number does not make a load fail: the optional is filled, and the fields beside the
// bad one keep what the text gave them.
class DataAssetRangesTest : public GameServicesTest {};

TEST_F(DataAssetRangesTest, FigureNumbersOutOfRangeTakeTheDefaultWithALineEach) {
  game::AssetOverrides::SetText("Figure_Odd", R"({
    "figureHeight": {"min": 0.235, "max": 1e7},
    "figureSpeed": {"min": -2147483648, "max": 4.2},
    "jumpForce": {"min": 220, "max": 415},
    "stepHeightCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 3.2},
                                 {"time": -2147483648, "value": 1, "inTangent": 0, "outTangent": 0}]}})");
  LogCapture capture;
  std::optional<game::Figure> f = game::LoadFigure("Figure_Odd");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->figureHeight.max, 0.0f);
  EXPECT_EQ(f->figureHeight.min, 0.235f) << "the field's other value is kept";
  EXPECT_EQ(f->figureSpeed.min, 0.0f);
  EXPECT_EQ(f->jumpForce.max, 415.0f);
  ASSERT_EQ(f->stepHeightCurve.keys.size(), 2u);
  EXPECT_EQ(f->stepHeightCurve.keys[0].time, 0.0f);
  EXPECT_EQ(f->stepHeightCurve.keys[1].time, 0.0f);
  // The count is asserted before lines() is indexed, since a short list would make the indexing
  // below invalid. The lines come in the loader's order, not the text's: figureSpeed.min is first
  // although figureHeight stands above it in the JSON.
  ASSERT_EQ(capture.Count(LogLevel::Error), 3);
  EXPECT_NE(capture.lines()[0].text.find("Figure_Odd: figureSpeed.min = -2147483648 is out of range"),
            std::string::npos)
      << capture.lines()[0].text;
  EXPECT_NE(capture.lines()[1].text.find("Figure_Odd: figureHeight.max = 10000000"), std::string::npos)
      << capture.lines()[1].text;
  EXPECT_NE(capture.lines()[2].text.find("stepHeightCurve.keys[1].time"), std::string::npos) << capture.lines()[2].text;

  // The shipped figures are in range.
  LogCapture shipped;
  for (const char* name : {"Figure_Quolt", "Figure_Pudding", "Figure_Stilts"}) EXPECT_TRUE(game::LoadFigure(name));
  // Counts just the lines logged since this second capture was opened, so the three errors
  // provoked above do not show here.
  EXPECT_EQ(shipped.Count(LogLevel::Error), 0);
}

TEST_F(DataAssetRangesTest, EnemyBeizerPointsAndSpeedsAreBounded) {
  // One row per enemy text, with the two values expected back and the number of error lines.
  // 200000000 fits an int and is still refused, while 64 and 8 pass.
  struct Case {
    std::string text;
    int beizerPoints;
    float moveSpeed;
    int errors;
  } cases[] = {
      {R"({"moveSpeed": 1.6, "beizerPoints": 2147483647})", 0, 1.6f, 1},
      {R"({"moveSpeed": 1.6, "beizerPoints": 200000000})", 0, 1.6f, 1},
      {R"({"moveSpeed": 1.6, "beizerPoints": -1})", 0, 1.6f, 1},
      {R"({"moveSpeed": -2147483648, "beizerPoints": 64})", 64, 0.0f, 1},
      {R"({"moveSpeed": 1.6, "beizerPoints": 8})", 8, 1.6f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game::AssetOverrides::SetText("Enemy_Odd", c.text);
    LogCapture capture;
    std::optional<game::Enemy> e = game::LoadEnemy("Enemy_Odd");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->beizerPoints, c.beizerPoints);
    EXPECT_EQ(e->moveSpeed, c.moveSpeed);
    ASSERT_EQ(capture.Count(LogLevel::Error), c.errors);
    if (c.errors) {
      EXPECT_NE(capture.lines()[0].text.find("Enemy_Odd: "), std::string::npos);
    }
  }
}

}  // namespace
