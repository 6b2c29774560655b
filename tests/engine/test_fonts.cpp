// The chosen font (--font, QUOLT_FONT) draws all text, bold included.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/render/text.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Fonts, AChosenFontDrawsBoldTextToo) {
  Fonts::SetDefaultPath({});
  const fs::path sans = Fonts::DefaultPath();
  const fs::path serif = sans.parent_path() / "DejaVuSerif.ttf";
  if (!fs::is_regular_file(serif)) GTEST_SKIP() << "no second font beside " << sans;
  const std::string text = "Quolt grows and shrinks";
  const float sansBold = MeasureText(text, 40, 0, "bold").width;
  const float sansRegular = MeasureText(text, 40).width;
  ASSERT_GT(sansBold, sansRegular) << "the default bold is DejaVu Sans Bold";

  LogCapture log;
  Fonts::SetDefaultPath(serif.string());
  const float serifRegular = MeasureText(text, 40).width;
  const float serifBold = MeasureText(text, 40, 0, "bold").width;
  const float serifPlain = MeasureText(text, 40, 0, serif.string()).width;
  EXPECT_EQ(serifRegular, serifPlain);
  EXPECT_NE(serifRegular, sansRegular);
  // Bold text is the chosen font emboldened: wider than its regular, and not DejaVu Sans Bold.
  EXPECT_GT(serifBold, serifRegular);
  EXPECT_NE(serifBold, sansBold);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  Fonts::SetDefaultPath({});
  EXPECT_EQ(MeasureText(text, 40, 0, "bold").width, sansBold) << "back to the default, bold is Sans Bold again";
}
