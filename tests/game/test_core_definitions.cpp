// Definitions, curves and the shipped data assets.
#include <cmath>

#include "game/core/curve.h"
#include "game/core/data_assets.h"
#include "game/core/quolt.h"
#include "game_core_fixture.h"

using game::Curve;
using game::CurveKey;
using game::Quolt;
using game::QuoltPlayerData;

namespace {

// Pins the integers behind the enumerations, the default contents of records, figures and masks,
// the interpolation of curves, and what the shipped asset files hold. The curve tests build their
// keys by hand, so every expected value can be worked out on paper, while the asset tests go
// through the loaders by asset name. A loader answers with an optional: a value on success, or an
// empty one plus a log line whose level tells a missing asset from a malformed one.
TEST(QuoltDefinitions, EnumerationValuesAreTheStoredIntegers) {
  EXPECT_EQ(static_cast<int>(Quolt::ColorCubeColor::Null), 3);
  EXPECT_EQ(static_cast<int>(Quolt::MainSceneAction::LevelSelection), 2);
  EXPECT_EQ(static_cast<int>(Quolt::ExplanationEnum::Imagen), 1);
  // Inserting a scale before Enormous shifts its integer, so maxScaleInteger has to move with it.
  EXPECT_EQ(static_cast<int>(QuoltPlayerData::BodyScales::Enormous), QuoltPlayerData::maxScaleInteger);
  EXPECT_EQ(static_cast<int>(QuoltPlayerData::PlayerSoundsEnum::pop), 8);
  EXPECT_EQ(static_cast<int>(QuoltPlayerData::PlayerAnimsTriggers::Grounded), 5);
  EXPECT_EQ(Quolt::QuoltDataPrefsName, "QuoltData");
  EXPECT_EQ(Quolt::currentVersion, 0.1f);
  EXPECT_EQ(Quolt::maxProgress, 24);
  // The enumeration is written as its integer, so Imagen appears as 1, and an empty image text is
  // still written as a member.
  EXPECT_EQ(engine::ToJson(Quolt::Explanation{Quolt::ExplanationEnum::Imagen, "k", ""}),
            R"({"eventClass":1,"textString":"k","imageUrl":""})");
}

TEST(QuoltDefinitions, LevelDataConstructors) {
  EXPECT_EQ(Quolt::QuoltLevelData(), (Quolt::QuoltLevelData{}));
  EXPECT_FALSE(Quolt::QuoltLevelData().isAvaliable);
  EXPECT_TRUE(Quolt::QuoltLevelData(true).isAvaliable);
  EXPECT_EQ(Quolt::QuoltLevelData(true).levelStars, 0);
  // A result of stars and gems implies an open level; no flag is passed.
  Quolt::QuoltLevelData won(3, 5);
  EXPECT_TRUE(won.isAvaliable);
  EXPECT_EQ(won.levelStars, 3);
  EXPECT_EQ(won.levelGems, 5);
  Quolt::QuoltGamePersistence r(4);
  EXPECT_EQ(r.LevelCount(), 4);
  // The sized constructor makes the entries but opens none, not even the first. Opening it is part
  // of the first-start work in FixPersistenceData.
  EXPECT_FALSE((*r.StagesArray)[0].isAvaliable);
  EXPECT_FALSE(r.logForFirstTime);
}

TEST(CurveTest, HermiteThroughKeysWithTheirSlopes) {
  // A key is time, value, incoming slope, outgoing slope. Only the slopes facing a segment count:
  // 4 leaving the first key and -4 arriving at the last.
  Curve bump{{CurveKey{0, 0, 0, 4}, CurveKey{0.5f, 1, 0, 0}, CurveKey{1, 0, -4, 0}}};
  EXPECT_FLOAT_EQ(bump.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(bump.Evaluate(1), 0);
  // Segment [0, 0.5], s = 0.5: h00·0 + h10·0.5·4 + h01·1 + h11·0.5·0 = 0.125·2 + 0.5 = 0.75
  EXPECT_FLOAT_EQ(bump.Evaluate(0.25f), 0.75f);
  // Segment [0.5, 1], s = 0.5: h00·1 + h11·0.5·(-4) = 0.5 + (-0.125)·(-2) = 0.75.
  EXPECT_FLOAT_EQ(bump.Evaluate(0.75f), 0.75f);  // symmetric
  // Held outside the keys.
  EXPECT_FLOAT_EQ(bump.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(bump.Evaluate(2), 0);
}

TEST(CurveTest, LinearSingleAndEmpty) {
  Curve line = Curve::Linear(2, 6);
  // The line rises by 4 over one unit of time, so t = 0.9 gives 5.6. The tolerance leaves room for
  // rounding in the float arithmetic.
  for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + 4 * t, 1e-5f) << t;
  // One key leaves no segment to interpolate, so its value holds at every time and its slopes of 1
  // play no part; following them would give 7.6 here.
  EXPECT_FLOAT_EQ((Curve{{CurveKey{0.3f, 7, 1, 1}}}).Evaluate(0.9f), 7);
  EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.5f), 0);
  // Two keys at the same time do not divide by zero.
  Curve step{{CurveKey{0, 0, 0, 0}, CurveKey{0.5f, 0, 0, 0}, CurveKey{0.5f, 1, 0, 0}, CurveKey{1, 1, 0, 0}}};
  // Only a finite result is required at the doubled time; whether it is the 0 before the step or
  // the 1 after it is left open.
  EXPECT_TRUE(std::isfinite(step.Evaluate(0.5f)));
  EXPECT_FLOAT_EQ(step.Evaluate(0.75f), 1);
}

TEST(CurveTest, UnorderedKeysFromAFileAreSorted) {
  // The later key stands first in the text. Naming a single curve is enough for a figure to load.
  auto figure = game::FigureFromJson(
      R"({"landCurve":{"keys":[{"time":1,"value":4,"inTangent":0,"outTangent":0},{"time":0,"value":2,"inTangent":0,"outTangent":0}]}})");
  ASSERT_TRUE(figure.has_value());
  EXPECT_FLOAT_EQ(figure->landCurve.keys.front().time, 0);
  // With zero slopes only the values weigh in, half each at the middle: 0.5·2 + 0.5·4 = 3.
  EXPECT_FLOAT_EQ(figure->landCurve.Evaluate(0.5f), 3);
}

class DataAssetTest : public GameServicesTest {};

TEST_F(DataAssetTest, ShippedFiguresHaveSensiblePairsEverywhere) {
  for (const char* name : {"Figure_Quolt", "Figure_Stilts", "Figure_Pudding"}) {
    auto f = game::LoadFigure(name);
    ASSERT_TRUE(f.has_value()) << name;
    const QuoltPlayerData::PlayerValue sized[] = {f->landDelayDuration,
                                                  f->jumpForce,
                                                  f->changeForce,
                                                  f->groundRadious,
                                                  f->groundExtend,
                                                  f->collisionRadius,
                                                  f->figureAbsoluteHeight,
                                                  f->figureWallRayDistance,
                                                  f->wallBoxCollliderValue,
                                                  f->figureSpeed,
                                                  f->figureSize,
                                                  f->figureHeight,
                                                  f->forwardFeetJump,
                                                  f->legSeparation,
                                                  f->legsSize,
                                                  f->kneeLength,
                                                  f->feetMaxDistance,
                                                  f->feetSeparation,
                                                  f->stepHeight,
                                                  f->stepSpeed,
                                                  f->stepForwardDistance,
                                                  f->shoesGroundSeparation,
                                                  f->shoesSize,
                                                  f->shoeSeparation};
    // A new figure holds zeros in its pairs, so a strict comparison also catches a pair left at
    // its default.
    for (const auto& v : sized) {
      EXPECT_GT(v.min, 0) << name;
      EXPECT_GT(v.max, 0) << name;
    }
    // Bigger figures are bigger.
    EXPECT_LT(f->figureSize.min, f->figureSize.max);
    EXPECT_LT(f->collisionRadius.min, f->collisionRadius.max);
    EXPECT_GT(f->_playerColor.a, 0);
    // An empty curve evaluates to 0 and would pass both end checks below, so it is ruled out
    // first.
    EXPECT_FALSE(f->stepHeightCurve.empty());
    // A step lifts from the ground, peaks at full height and comes down again.
    EXPECT_FLOAT_EQ(f->stepHeightCurve.Evaluate(0), 0) << name;
    EXPECT_NEAR(f->stepHeightCurve.Evaluate(1), 0, 1e-5) << name;
    float peak = 0;
    // Samples 101 points, 0.01 apart. The true top may fall between two of them, which the
    // tolerance of 0.05 on the peak allows for.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, f->stepHeightCurve.Evaluate(i / 100.0f));
    EXPECT_NEAR(peak, 1, 0.05) << name;
    EXPECT_GT(f->minSpringValues.springForce, 0);
  }
}

TEST_F(DataAssetTest, LayerMasksAndLevelReferences) {
  auto masks = game::LoadLayerMasks("LevelLayerMasks");
  ASSERT_TRUE(masks.has_value());
  // The player mask must be exactly this one bit, while the ground mask only has to include bit 9
  // and may hold others.
  EXPECT_EQ(masks->levelPlayerLayerMask, 1u << 10);        // figures on layer 10, as rising boxes expect
  EXPECT_NE(masks->levelGroundLayerMask & (1u << 9), 0u);  // ground on layer 9, as falling boxes expect
  EXPECT_EQ(masks->levelGroundLayerMask & masks->levelPlayerLayerMask, 0u);  // figures are not ground
  for (int n = 1; n <= 15; ++n) {
    char name[16];
    // Asset names are padded to two digits but sprite names are not: LevelRef_01 refers to
    // LevelPreview_1.
    std::snprintf(name, sizeof name, "LevelRef_%02d", n);
    auto ref = game::LoadLevelRef(name);
    ASSERT_TRUE(ref.has_value()) << name;
    EXPECT_EQ(ref->LevelSprite(), "LevelPreview_" + std::to_string(n));
    // Entries 13 to 15 are announced only; 1 to 12 are playable.
    EXPECT_EQ(ref->IsCommingSoon(), n > 12);
  }
}

TEST_F(DataAssetTest, MissingOrBadAssetGivesNothingAndALogLine) {
  engine::LogCapture missing;
  EXPECT_FALSE(game::LoadFigure("Figure_DoesNotExist").has_value());
  EXPECT_FALSE(game::LoadLevelRef("LevelRef_99").has_value());
  ASSERT_EQ(missing.lines().size(), 2u);
  EXPECT_EQ(missing.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(missing.Contains("Figure_DoesNotExist"));
  EXPECT_TRUE(missing.Contains("LevelRef_99"));

  // Well-formed JSON with text where a number belongs, so the asset is found but cannot be turned
  // into a figure.
  game::AssetOverrides::SetText("Figure_Bad", R"({"jumpForce":{"min":"high"}})");
  engine::LogCapture log;
  EXPECT_FALSE(game::LoadFigure("Figure_Bad").has_value());
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  // A malformed asset is an error only; the warning is kept for an asset that is not there.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  game::AssetOverrides::SetText("Masks_Bad", "not json");
  EXPECT_FALSE(game::LoadLayerMasks("Masks_Bad").has_value());
}

TEST(QuoltDefinitions, NewFigureHoldsZerosAndEmptyCurves) {
  game::Figure f;
  EXPECT_EQ(f.jumpForce, (QuoltPlayerData::PlayerValue{0, 0}));
  EXPECT_TRUE(f.landCurve.empty());
  EXPECT_EQ(f.correctMultiplier, 0);
  game::QuoltLayerMasks m;
  // The four masks joined by OR give 0 only if each of them is 0.
  EXPECT_EQ(m.levelGroundLayerMask | m.levelPlayerLayerMask | m.levelPlatformLayerMask | m.levelOnlyGroundLayerMask,
            0u);
}

}  // namespace
