/*
 * Checks that records listed with QUOLT_RECORD become exact JSON text and come back without loss,
 * and that bad input is refused. ToJson is compared with literal text, so key order, spelling and
 * number format are all fixed by these tests. FromJson is run over records that already hold
 * values, which shows what a read replaces and what it keeps. LogCapture collects the log lines,
 * so failures and warnings can be counted and compared. One sample of saved progress serves both
 * the exact-text test and the malformed-input test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "engine/log.h"
#include "engine/serialize/record_json.h"

using engine::FromJson;
using engine::LogCapture;
using engine::LogLevel;
using engine::ToJson;

namespace savegame {

// Shaped like the game's saved progress record.
struct Quolt {
  // Member names become the JSON keys letter for letter, "isAvaliable" included, so renaming one
  // changes the saved format.
  struct QuoltLevelData {
    bool isAvaliable = false;
    int levelStars = 0;
    int levelGems = 0;
    // Member-by-member equality lets the tests compare whole records in one check.
    bool operator==(const QuoltLevelData&) const = default;
  };
  struct QuoltGamePersistence {
    // A float cannot hold 0.1 exactly, yet the text must say 0.1 and not the longer digits of the
    // stored value.
    float formatVersion = 0.1f;
    int progress = 0;
    int score = 0;
    std::vector<QuoltLevelData> StagesArray;
    std::string gameLanguage;
    bool jumpButtonSet = false;
    bool zButtonSet = false;
    bool xButtonSet = false;
    bool cButtonSet = false;
    bool logForFirstTime = false;
    bool operator==(const QuoltGamePersistence&) const = default;
  };
};
// The order of members here is the order of keys in the text. The type name is also printed as
// written here, so error lines say "Quolt::QuoltGamePersistence" without the namespace.
QUOLT_RECORD(Quolt::QuoltLevelData, isAvaliable, levelStars, levelGems)
QUOLT_RECORD(Quolt::QuoltGamePersistence, formatVersion, progress, score, StagesArray, gameLanguage, jumpButtonSet,
             zButtonSet, xButtonSet, cButtonSet, logForFirstTime)

}  // namespace savegame

namespace {

using Persistence = savegame::Quolt::QuoltGamePersistence;
using LevelData = savegame::Quolt::QuoltLevelData;

// The gap before 7 shows that the number stored is the enumerator's value, not its position.
enum class Shade { Red = 0, Green = 1, Blue = 7 };

struct Inner {
  std::string label;
  std::vector<float> weights;
  bool operator==(const Inner&) const = default;
};
QUOLT_RECORD(Inner, label, weights);  // a trailing semicolon is fine too

// Gathers the supported kinds of field in one record, with defaults that a careless conversion
// would spoil.
struct Everything {
  Shade shade = Shade::Green;
  // Must be written as the number 200, not as a character; it would not fit a signed char.
  unsigned char small = 200;
  // This is -(2^53 + 1), which a double cannot hold: reading it through one would give
  // -9007199254740992.
  std::int64_t big = -9007199254740993;
  double precise = 0.1;
  std::vector<int> ints{1, -2};
  // A vector of bool hands out proxies instead of references to its elements, so it is worth its
  // own field.
  std::vector<bool> flags{true, false};
  std::vector<std::string> words{"a", ""};
  std::vector<Inner> inners{{"x", {0.5f}}};
  // Starts empty, and an empty optional is left out of the text instead of being written as null.
  std::optional<int> maybe;
  std::optional<Inner> maybeInner = Inner{"in", {}};
  engine::Vec2 at{1.5f, -2};
  bool operator==(const Everything&) const = default;
};
QUOLT_RECORD(Everything, shade, small, big, precise, ints, flags, words, inners, maybe, maybeInner, at)

Persistence AfterLevelOneOfTwelve() {
  Persistence p;
  p.progress = 2;
  p.score = 9;
  // All twelve entries are locked first, then the first two are opened, which leaves the ten that
  // the exact-text test appends in a loop.
  p.StagesArray.assign(12, LevelData{});
  p.StagesArray[0] = {true, 3, 5};
  p.StagesArray[1] = {true, 0, 0};
  p.gameLanguage = "es";
  p.logForFirstTime = true;
  return p;
}

}  // namespace

TEST(RecordJson, SavedProgressIsWrittenExactlyAsStored) {
  std::string locked;
  // Each piece starts with its comma, so the ten can follow the two entries written out below.
  for (int i = 0; i < 10; ++i) locked += R"(,{"isAvaliable":false,"levelStars":0,"levelGems":0})";
  const std::string expected =
      R"({"formatVersion":0.1,"progress":2,"score":9,"StagesArray":[{"isAvaliable":true,"levelStars":3,"levelGems":5},)"
      R"({"isAvaliable":true,"levelStars":0,"levelGems":0})" +
      locked +
      R"(],"gameLanguage":"es","jumpButtonSet":false,"zButtonSet":false,"xButtonSet":false,"cButtonSet":false,)"
      R"("logForFirstTime":true})";
  Persistence record = AfterLevelOneOfTwelve();
  EXPECT_EQ(ToJson(record), expected);

  Persistence back;
  // Moves the field off its default, so the 0.1 compared afterwards must have come from the text.
  back.formatVersion = 0;
  ASSERT_TRUE(FromJson(expected, back));
  EXPECT_EQ(back, record);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.formatVersion), std::bit_cast<std::uint32_t>(0.1f));

  // A fresh record: empty list and string are written, not left out.
  EXPECT_EQ(
      ToJson(Persistence{}),
      R"({"formatVersion":0.1,"progress":0,"score":0,"StagesArray":[],"gameLanguage":"",)"
      R"("jumpButtonSet":false,"zButtonSet":false,"xButtonSet":false,"cButtonSet":false,"logForFirstTime":false})");
}

TEST(RecordJson, FloatsAreShortestTextAndReadBackBitForBit) {
  // Covers the edges of the type: negative zero, the smallest subnormal, 2^24 and the largest
  // finite float.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {0.2f, "0.2"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {-0.0f, "-0.0"},
      {1e-45f, "1e-45"},
      {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToJson(c.value), c.text);
    // No case has the value 42, so a read that changed nothing would be noticed.
    float back = 42;
    ASSERT_TRUE(FromJson(c.text, back)) << c.text;
    // Bits are compared because -0.0f == 0.0f is true, and a lost sign would slip through.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(c.value)) << c.text;
  }
  std::mt19937 gen(7);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach every exponent and the subnormals, where random values in a range
    // would not. The fixed seed repeats the same patterns on each run.
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    // NaN and infinity are written as null, so they cannot make the round trip.
    if (!std::isfinite(f)) continue;
    float back = 0;
    ASSERT_TRUE(FromJson(ToJson(f), back));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << ToJson(f);
  }
  // Text just above the midpoint of 1 and the next float rounds up when read as a float; going
  // through a double first would land on the midpoint and round down to 1.
  float up = 0;
  // The midpoint is 1 + 2^-24, and the last digit adds 1e-30, far below a double's step near 1 of
  // about 2.2e-16.
  ASSERT_TRUE(FromJson("1.000000059604644775390625000001", up));
  EXPECT_EQ(up, std::nextafter(1.0f, 2.0f));
}

TEST(RecordJson, EveryFieldKindRoundTrips) {
  Everything e;
  // Quotes, backslashes and control characters must be escaped, while the slash and the UTF-8 text
  // pass through unchanged.
  e.words = {"quote \" backslash \\ slash /", "tab\tnew\nline\x01", "ñandú кот 🎮"};
  const std::string text = ToJson(e);
  EXPECT_EQ(text, R"({"shade":1,"small":200,"big":-9007199254740993,"precise":0.1,"ints":[1,-2],"flags":[true,false],)"
                  R"("words":["quote \" backslash \\ slash /","tab\tnew\nline\u0001","ñandú кот 🎮"],)"
                  R"("inners":[{"label":"x","weights":[0.5]}],"maybeInner":{"label":"in","weights":[]},)"
                  R"("at":{"x":1.5,"y":-2}})");
  Everything back;
  back.shade = Shade::Blue;
  // Three elements against the two in the text: the read must replace the list, not append to it
  // or overwrite only its front.
  back.ints = {9, 9, 9};
  back.maybe = 3;  // absent from the text: kept
  ASSERT_TRUE(FromJson(text, back));
  back.maybe.reset();
  EXPECT_EQ(back, e);

  // Null empties an optional, and members not named here keep what the first read gave them.
  ASSERT_TRUE(FromJson(R"({"shade":7,"maybe":5,"maybeInner":null})", back));
  EXPECT_EQ(back.shade, Shade::Blue);
  EXPECT_EQ(back.maybe, 5);
  EXPECT_FALSE(back.maybeInner.has_value());
}

TEST(RecordJson, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
  Persistence p;
  p.score = 7;
  p.gameLanguage = "ru";
  // Null for a plain string keeps "ru", unlike null for an optional. The empty object in the array
  // still makes one entry, filled with defaults.
  ASSERT_TRUE(FromJson(R"({"progress":4,"gameLanguage":null,"extra":{"deep":[1,{"a":null}]},"StagesArray":[{}]})", p));
  EXPECT_EQ(p.progress, 4);
  EXPECT_EQ(p.score, 7);
  EXPECT_EQ(p.gameLanguage, "ru");
  ASSERT_EQ(p.StagesArray.size(), 1u);
  EXPECT_EQ(p.StagesArray[0], LevelData{});
  EXPECT_EQ(p.formatVersion, 0.1f);
}

TEST(RecordJson, MalformedTextOrWrongTypesFailWithOneErrorAndLeaveTheRecordAlone) {
  struct Case {
    const char* text;
    const char* message;  // the whole error line, or null when only the prefix is checked
  } cases[] = {
      {"", nullptr},
      {"{", nullptr},
      {"not json", nullptr},
      {R"({"progress":})", nullptr},
      {"{} trailing", nullptr},
      {"[1,2]", "FromJson(Quolt::QuoltGamePersistence): the document: expected an object, found an array"},
      {R"({"progress":"2"})", "FromJson(Quolt::QuoltGamePersistence): progress: expected an integer, found a string"},
      {R"({"progress":2.5})",
       "FromJson(Quolt::QuoltGamePersistence): progress: expected an integer, found a number (2.5)"},
      {R"({"progress":99999999999})",
       "FromJson(Quolt::QuoltGamePersistence): progress: the integer 99999999999 does not fit the field"},
      {R"({"formatVersion":1e40})",
       "FromJson(Quolt::QuoltGamePersistence): formatVersion: the number 1e40 does not fit the field"},
      {R"({"jumpButtonSet":1})",
       "FromJson(Quolt::QuoltGamePersistence): jumpButtonSet: expected a boolean, found a number (1)"},
      {R"({"StagesArray":{}})",
       "FromJson(Quolt::QuoltGamePersistence): StagesArray: expected an array, found an object"},
      {R"({"StagesArray":[{},{"levelStars":true}]})",
       "FromJson(Quolt::QuoltGamePersistence): StagesArray[1].levelStars: expected an integer, found a boolean"},
      {R"({"StagesArray":[null]})",
       "FromJson(Quolt::QuoltGamePersistence): StagesArray[0]: expected an object, found null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The record starts full so that a partial write would show. With [{},{"levelStars":true}] the
    // first element is fine and the second fails, and the twelve old entries must still be there.
    Persistence p = AfterLevelOneOfTwelve();
    // A new capture for each case, so exactly one line can be demanded.
    LogCapture capture;
    EXPECT_FALSE(FromJson(c.text, p));
    EXPECT_EQ(p, AfterLevelOneOfTwelve());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
    if (c.message) {
      EXPECT_EQ(capture.lines()[0].text, c.message);
    } else {
      // Only the prefix is fixed; the parser's own description of the fault follows it.
      EXPECT_EQ(capture.lines()[0].text.rfind("FromJson(Quolt::QuoltGamePersistence): not valid JSON: ", 0), 0u)
          << capture.lines()[0].text;
    }
  }
}

TEST(RecordJson, AbsurdlyDeepDocumentIsRefusedNotFollowed) {
  // The brackets balance, so depth is the only ground for refusal. They sit in an unknown member,
  // which shows that the limit also holds for values that would be ignored.
  std::string deep = R"({"extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  Persistence p;
  LogCapture capture;
  EXPECT_FALSE(FromJson(deep, p));
  EXPECT_TRUE(capture.Contains("nested deeper than"));
}

// JSON has no NaN or infinity. Null keeps each element's place in the array, and every such value
// gives its own warning, hence two.
TEST(RecordJson, NonFiniteNumbersAreWrittenAsNullWithAWarning) {
  LogCapture capture;
  EXPECT_EQ(ToJson(std::vector<float>{1.0f, NAN, INFINITY}), "[1,null,null]");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}
