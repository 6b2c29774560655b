/*
 * Checks the analytics front end against two backends: one that records events and answers with a
 * scripted code, and the default one that appends JSON lines to a file. The service, data folder
 * and clock are global, so the tests that replace them put them back at the end. File tests work
 * in a folder of their own, emptied at the start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/clock/clock.h"
#include "engine/log.h"
#include "engine/services/analytics.h"
#include "engine/storage/paths.h"

namespace fs = std::filesystem;
using engine::Analytics;
using engine::AnalyticsResult;
using engine::AnalyticsValue;
using engine::AnalyticsValues;
using engine::LogCapture;
using engine::LogLevel;

namespace {

fs::path TestDir() {
  // The folder takes the running test's name, so this must be called from inside a test body,
  // where the test info is not null. Emptying it matters because the backend appends: lines from
  // an earlier run would break the comparison.
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "analytics" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Order and kinds both matter: the tests reach entries by position, and the expected JSON line
// lists them in this order.
const AnalyticsValues kCompletion = {
    {"Level", 2}, {"Time", 12.5f}, {"Changes", 1}, {"Coins", 0}, {"Deads", 3}, {"AllValues", "2|12.50|1|0|3"},
};

}  // namespace

TEST(Analytics, RecordingBackendKeepsEventsInOrderAndAnswersAsScripted) {
  engine::RecordingAnalytics recording;
  Analytics::SetService(&recording);
  EXPECT_EQ(Analytics::CustomEvent("Level_Completed", kCompletion), 0);
  // Affects the calls that follow; the event before it has already been answered with 0.
  recording.SetResult(AnalyticsResult::InvalidData);
  int answer = Analytics::CustomEvent("StartOnAndroid");
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(engine::AnalyticsResultName(answer), "InvalidData");
  EXPECT_EQ(engine::AnalyticsResultName(0), "Ok");
  EXPECT_EQ(engine::AnalyticsResultName(42), "Unknown(42)");

  ASSERT_EQ(recording.Events().size(), 2u);
  const auto& completed = recording.Events()[0];
  EXPECT_EQ(completed.name, "Level_Completed");
  EXPECT_EQ(completed.values, kCompletion);
  // Each value keeps its kind: "Time" is a float, "Level" an int, "AllValues" a string.
  EXPECT_EQ(*completed.values[1].second.Get<float>(), 12.5f);
  EXPECT_TRUE(completed.values[0].second.Is<int>());
  EXPECT_TRUE(completed.values[5].second.Is<std::string>());
  // Equality looks at the kind as well as the number, so an int 1, a float 1 and true all differ.
  EXPECT_NE(AnalyticsValue(1), AnalyticsValue(1.0f));
  EXPECT_NE(AnalyticsValue(true), AnalyticsValue(1));
  EXPECT_TRUE(AnalyticsValue("text").Is<std::string>());  // not a bool
  EXPECT_TRUE(recording.Events()[1].values.empty());

  // The recorder is a local, so it must be unhooked before it goes out of scope; null brings back
  // the JSON lines backend.
  Analytics::SetService(nullptr);
  EXPECT_NE(dynamic_cast<engine::JsonLinesAnalytics*>(&Analytics::Service()), nullptr);
}

TEST(Analytics, DefaultBackendAppendsOneJsonObjectPerLineToTheDataFolder) {
  fs::path dir = TestDir();
  engine::Paths::SetDataDir(dir);
  // A fixed clock makes the time field of each line predictable.
  engine::Clock::SetNowForTests(*engine::DateTime::FromParts(2024, 3, 9, 14, 30, 5));
  Analytics::SetService(nullptr);

  EXPECT_EQ(Analytics::CustomEvent("Level_Completed", kCompletion), 0);
  EXPECT_EQ(Analytics::CustomEvent("Level_Ad_Unlock", {{"Level", 4}}), 0);
  EXPECT_EQ(Analytics::CustomEvent("StartOnAndroid"), 0);
  // Covers escaping of quotes and line breaks, and a float written in short form: 0.1f must appear
  // as 0.1, not as the longer digits of its value widened to double.
  EXPECT_EQ(Analytics::CustomEvent("Odd \"name\"", {{"ratio", 0.1f}, {"on", false}, {"text", "a\nb"}}), 0);

  EXPECT_EQ(Lines(dir / "analytics.jsonl"),
            (std::vector<std::string>{
                R"({"time":"2024-03-09 14:30:05","event":"Level_Completed","values":{"Level":2,"Time":12.5,)"
                R"("Changes":1,"Coins":0,"Deads":3,"AllValues":"2|12.50|1|0|3"}})",
                R"({"time":"2024-03-09 14:30:05","event":"Level_Ad_Unlock","values":{"Level":4}})",
                R"({"time":"2024-03-09 14:30:05","event":"StartOnAndroid","values":{}})",
                R"({"time":"2024-03-09 14:30:05","event":"Odd \"name\"","values":{"ratio":0.1,"on":false,)"
                R"("text":"a\nb"}})",
            }));
  engine::Clock::SetNowForTests(std::nullopt);
  engine::Paths::SetDataDir({});
}

TEST(Analytics, BadEventsAndUnwritableFilesAnswerWithACodeAndAWarning) {
  fs::path dir = TestDir();
  engine::JsonLinesAnalytics lines(dir / "events.jsonl");
  struct Case {
    const char* what;
    std::string name;
    AnalyticsValues values;
    AnalyticsResult expected;
  } cases[] = {
      {"no name", "", {}, AnalyticsResult::InvalidData},
      {"value named twice", "Level_Completed", {{"Level", 1}, {"Level", 2}}, AnalyticsResult::InvalidData},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the count of one warning cannot include the case before it.
    LogCapture capture;
    EXPECT_EQ(lines.CustomEvent(c.name, c.values), static_cast<int>(c.expected)) << c.what;
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir / "events.jsonl")) << "nothing written for bad events";

  // A folder standing at the file's path cannot be opened for appending, which forces a write
  // failure without touching permissions.
  fs::create_directories(dir / "a-folder");
  engine::JsonLinesAnalytics blocked(dir / "a-folder");
  LogCapture capture;
  EXPECT_EQ(blocked.CustomEvent("StartOnAndroid", {}), static_cast<int>(AnalyticsResult::WriteFailed));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}
