// Libraries opened on first use: a present one answers its functions, a missing library or
// function answers none with one error line each, and the library is opened once.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/platform/late_library.h"

TEST(LateLibrary, APresentLibraryAnswersItsFunctionsAndAMissingOneOrFunctionSaysSoOnce) {
  engine::LogCapture log;
  engine::LateLibrary math("libm.so.6");
  auto* cosine = math.Function<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(math.Available());
  EXPECT_EQ(math.Function<double(double)>("no_such_function_here"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no_such_function_here"));

  log.Clear();
  engine::LateLibrary missing("libquolt-no-such-library.so.0");
  EXPECT_EQ(missing.Function<void()>("anything"), nullptr);
  EXPECT_EQ(missing.Function<void()>("anything_else"), nullptr);
  EXPECT_FALSE(missing.Available());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the library is tried once";
  EXPECT_TRUE(log.Contains("libquolt-no-such-library.so.0"));
}
