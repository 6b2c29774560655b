/*
 * Tests the key-value store, the static Prefs calls that forward to an installed store, and the
 * choice of data folder. The disk tests write through one store, close it by reset or end of
 * scope, then open the same path again to see what the file really holds. A LogCapture set up just
 * before an open counts the errors it logs. Prefs and Paths keep process-wide state, so tests that
 * change it put back a null store and an empty data folder before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A fresh, empty folder for the running test.
fs::path TestDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir =
      fs::path(QUOLT_TEST_OUTPUT_DIR) / "storage" / (std::string(info->test_suite_name()) + "." + info->name());
  // Leftovers of an earlier run would upset the counts of moved-aside files. A second call in the
  // same test would also wipe what the first one's folder holds.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  // The stream closes on return, so the bytes are in the file before the caller opens it as a
  // store.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files in `dir` whose name starts with `prefix` and is not `prefix` itself.
std::vector<fs::path> Siblings(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind with position 0 can match at the start of the name alone, which makes it a starts-with
    // test.
    if (name.rfind(prefix, 0) == 0 && name != prefix) out.push_back(e.path());
  }
  // A directory is listed in no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set at all, which the destructor restores with unsetenv; a
  // variable set to "" is kept as a string.
  std::optional<std::string> old_;
};

}  // namespace

TEST(KeyValueStore, WritesSurviveClosingAndReopening) {
  fs::path file = TestDir() / "nested" / "store.db";  // the folder is created too
  const std::string record = R"({"formatVersion":0.1,"progress":2})";
  {
    auto store = KeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    store->SetString("QuoltData", record);
    store->SetString("AdsTimeCheck", "10:00:00");
    store->SetString("AdsTimeCheck", "12:34:56");  // replaces
    store->SetString("gone", "x");
    store->DeleteKey("gone");
    // Committed on return: a second connection sees it while the first is still open.
    auto other = KeyValueStore::Open(file);
    EXPECT_EQ(other->GetString("QuoltData"), record);
  }
  auto store = KeyValueStore::Open(file);
  EXPECT_EQ(store->GetString("QuoltData"), record);
  EXPECT_EQ(store->GetString("AdsTimeCheck"), "12:34:56");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetString("gone", "fallback"), "fallback");
  // Keys come back sorted: "QuoltData" was written first but is listed second.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"AdsTimeCheck", "QuoltData"}));

  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
  store.reset();
  EXPECT_TRUE(KeyValueStore::Open(file)->Keys().empty());
}

TEST(KeyValueStore, UnreadableFileIsMovedAsideAndAFreshStoreIsUsed) {
  fs::path dir = TestDir();
  // A real store cut short keeps a valid header but loses its pages.
  std::string truncatedStore;
  {
    fs::path real = dir / "real.db";
    auto store = KeyValueStore::Open(real);
    // 200 values of 200 bytes make at least 40,000 bytes, so the cut at 4096 + 100 = 4196 bytes
    // really drops data.
    for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    // Closed before the file is read, so that the copy is taken from a finished store.
    store.reset();
    truncatedStore = ReadAll(real).substr(0, 4096 + 100);
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", "this is not a database at all \x01\x02\x03\xff\xfe and more bytes to fill a header.........."},
      {"truncated", truncatedStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir / (std::string(c.name) + ".db");
    WriteAll(file, c.bytes);

    LogCapture capture;
    auto store = KeyValueStore::Open(file);
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    auto aside = Siblings(dir, file.filename().string() + ".corrupt-");
    // The prefix holds the case's own file name, so the copy left by "garbage" is not counted for
    // "truncated". The assert also guards the aside[0] accesses below.
    ASSERT_EQ(aside.size(), 1u);
    const std::string& line = capture.lines()[0].text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    EXPECT_EQ(ReadAll(aside[0]), c.bytes) << "the bad file is kept as it was";

    // The fresh store is a real file store that works and persists.
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Keys().empty());
    store->SetString("QuoltData", "{}");
    store.reset();
    LogCapture quiet;
    // Opening the path again must find the replacement store intact and log no second error.
    EXPECT_EQ(KeyValueStore::Open(file)->GetString("QuoltData"), "{}");
    EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
  }
}

TEST(KeyValueStore, EveryBadFileKeepsItsOwnCopy) {
  fs::path dir = TestDir();
  fs::path file = dir / "store.db";
  for (int i = 0; i < 2; ++i) {
    {
      auto store = KeyValueStore::Open(file);  // leaves a valid store behind
    }
    // The round number makes the two files differ, so the final comparison shows that the second
    // copy did not overwrite the first.
    WriteAll(file, "garbage number " + std::to_string(i) + std::string(200, '!'));
    LogCapture capture;
    // The returned store is dropped at once, which closes the file before the next round opens it.
    KeyValueStore::Open(file);
  }
  auto aside = Siblings(dir, "store.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(ReadAll(aside[0]), ReadAll(aside[1]));
}

TEST(KeyValueStore, KeysAndValuesAreTakenLiterally) {
  auto store = KeyValueStore::InMemory();
  // The explicit length 10 keeps the zero byte inside the string; without it the text would end at
  // "nul". The empty string is a valid key too.
  const std::vector<std::string> texts = {
      "it's", "\"quoted\"", "'; DROP TABLE prefs; --",      "key' OR '1'='1", "%", "_",
      "",     "ключ ñ 🎮",   std::string("nul\0inside", 10), "line\nbreak",
  };
  for (const auto& t : texts) store->SetString(t, "value of " + t);
  for (const auto& t : texts) {
    EXPECT_TRUE(store->HasKey(t)) << t;
    EXPECT_EQ(store->GetString(t), "value of " + t) << t;
  }
  std::vector<std::string> sorted = texts;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(store->Keys(), sorted);
  // Wildcards match nothing but themselves.
  store->DeleteKey("%");
  // Ten texts less one leaves nine; a "%" taken as a pattern would have removed them all.
  EXPECT_EQ(store->Keys().size(), texts.size() - 1);
  // These two would exist if a key were cut at its zero byte or at its quote.
  EXPECT_FALSE(store->HasKey("nul"));
  EXPECT_FALSE(store->HasKey("it"));
  // A value that looks like SQL is stored as it is.
  store->SetString("v", "x'); DELETE FROM prefs; --");
  EXPECT_EQ(store->GetString("v"), "x'); DELETE FROM prefs; --");
  // Nine keys plus "v" make ten again, so the DELETE inside the value was not run.
  EXPECT_EQ(store->Keys().size(), texts.size());
}

TEST(Prefs, ForwardsToTheInstalledStoreAndFallsBackToMemory) {
  engine::Prefs::SetStore(nullptr);
  engine::Prefs::SetString("k", "memory");
  EXPECT_EQ(engine::Prefs::GetString("k"), "memory");
  EXPECT_FALSE(engine::Prefs::Store().IsPersistent());

  auto mine = KeyValueStore::InMemory();
  // Prefs gets a raw pointer while `mine` keeps ownership, so the store must be uninstalled before
  // `mine` goes out of scope.
  engine::Prefs::SetStore(mine.get());
  // "k" went to the memory fallback and is not carried over to the newly installed store.
  EXPECT_FALSE(engine::Prefs::HasKey("k"));
  engine::Prefs::SetString("k", "mine");
  EXPECT_EQ(mine->GetString("k"), "mine");
  engine::Prefs::DeleteKey("k");
  EXPECT_FALSE(mine->HasKey("k"));
  engine::Prefs::SetString("a", "1");
  engine::Prefs::DeleteAll();
  EXPECT_TRUE(mine->Keys().empty());

  // Resetting gives a fresh, empty store rather than the earlier one.
  engine::Prefs::SetStore(nullptr);
  EXPECT_FALSE(engine::Prefs::HasKey("k"));
}

TEST(Prefs, OpenDefaultUsesTheStoreFileInTheDataFolder) {
  fs::path dir = TestDir() / "data";
  // Must come before OpenDefault, which takes the store's path from the data folder.
  engine::Paths::SetDataDir(dir);
  engine::Prefs::OpenDefault();
  engine::Prefs::SetString("QuoltData", "{\"progress\":2}");
  EXPECT_EQ(engine::Prefs::Store().File(), dir / "store.db");
  engine::Prefs::SetStore(nullptr);  // closes the owned store
  engine::Paths::SetDataDir({});
  EXPECT_EQ(KeyValueStore::Open(dir / "store.db")->GetString("QuoltData"), "{\"progress\":2}");
}

TEST(Paths, DataDirFollowsOverrideThenXdgThenHome) {
  fs::path dir = TestDir();
  {
    // The temporary path may die after this line, since setenv copies the value.
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(engine::Paths::DataDir(), dir / "xdg" / "quolt");
    // The test made only `dir` itself, so DataDir must have created the folders below it.
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "quolt"));

    engine::Paths::SetDataDir(dir / "override");
    // An override is used as given, without "quolt" added.
    EXPECT_EQ(engine::Paths::DataDir(), dir / "override");
    EXPECT_TRUE(fs::is_directory(dir / "override"));
    // An empty path clears the override, and the environment decides again.
    engine::Paths::SetDataDir({});
    EXPECT_EQ(engine::Paths::DataDir(), dir / "xdg" / "quolt");
  }
  {
    // A relative XDG_DATA_HOME does not count, so the lookup goes on to HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", (dir / "home").c_str());
    EXPECT_EQ(engine::Paths::DataDir(), dir / "home" / ".local" / "share" / "quolt");
  }
}
