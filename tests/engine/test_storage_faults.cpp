// The saved store under faults: transactions, a full disk at start and while playing, and a
// corrupt store whose readable rows come back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/log.h"
#include "engine/storage/key_value_store.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

fs::path TestDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "storage_faults" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

int CountCorruptCopies(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
  return n;
}

// Runs `body` in a child process whose files cannot grow past `limit` bytes (as on a full disk)
// and answers its exit code; the body answers 0 for success or a number naming what failed.
int OnFullDisk(rlim_t limit, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // writes fail with EFBIG instead of killing the process
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

TEST(KeyValueStoreTransaction, IsOneWriteSeenByOthersOnlyWhenCommitted) {
  fs::path file = TestDir() / "store.db";
  auto store = KeyValueStore::Open(file);
  auto other = KeyValueStore::Open(file);
  store->SetString("a", "0");
  EXPECT_EQ(store->CommittedWrites(), 1u);
  {
    KeyValueStore::Transaction outer(*store);
    store->SetString("a", "1");
    {
      KeyValueStore::Transaction inner(*store);  // joins the outer one
      store->SetString("b", "2");
    }
    store->DeleteKey("c");
    EXPECT_EQ(store->GetString("a"), "1");
    EXPECT_EQ(other->GetString("a"), "0") << "not committed yet";
    EXPECT_FALSE(other->HasKey("b"));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(other->GetString("b"), "2");
  }
  EXPECT_EQ(store->CommittedWrites(), 2u);
  {
    KeyValueStore::Transaction readOnly(*store);
    EXPECT_EQ(store->GetString("a"), "1");
  }
  EXPECT_EQ(store->CommittedWrites(), 2u) << "a transaction that wrote nothing is no write";
}

// A full disk (here: files that may not grow) when the game starts: the healthy store is not
// moved aside; its contents are played from memory and the file is as it was afterwards.
TEST(KeyValueStoreFaults, FullDiskAtStartKeepsTheFileAndPlaysFromMemory) {
  fs::path dir = TestDir();
  fs::path file = dir / "store.db";
  KeyValueStore::Open(file)->SetString("QuoltData", "progress");
  ASSERT_FALSE(fs::exists(dir / "store.db-shm")) << "closed cleanly";

  int result = OnFullDisk(0, [&] {
    LogCapture capture;
    auto store = KeyValueStore::Open(file);
    if (store->GetString("QuoltData") != "progress") return 1;
    if (store->IsPersistent()) return 2;
    if (capture.Count(LogLevel::Error) != 1) return 3;
    const std::string& line = capture.lines().back().text;
    if (line.find(file.string()) == std::string::npos || line.find("kept as it is") == std::string::npos) return 4;
    store->SetString("QuoltData", "this run only");  // plays on in memory
    if (store->GetString("QuoltData") != "this run only") return 5;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(CountCorruptCopies(dir), 0);
  LogCapture capture;
  EXPECT_EQ(KeyValueStore::Open(file)->GetString("QuoltData"), "progress");
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// The disk fills up while playing: the failed save and everything before it stay readable for
// the rest of the run, the file keeps its last good contents.
TEST(KeyValueStoreFaults, FullDiskWhileWritingGoesOnFromMemoryWithOneLine) {
  fs::path dir = TestDir();
  fs::path file = dir / "store.db";
  KeyValueStore::Open(file)->SetString("QuoltData", "before");

  int result = OnFullDisk(RLIM_INFINITY, [&] {
    auto store = KeyValueStore::Open(file);
    store->SetString("AdsTimeCheck", "10:00:00");
    rlimit r{0, 0};
    setrlimit(RLIMIT_FSIZE, &r);
    LogCapture capture;
    {
      KeyValueStore::Transaction transaction(*store);
      store->SetString("QuoltData", std::string(100000, 'x'));  // more than the log has room for
      store->SetString("second", "2");
      transaction.Commit();
    }
    if (store->GetString("QuoltData") != std::string(100000, 'x')) return 1;
    if (store->GetString("second") != "2") return 2;
    if (store->GetString("AdsTimeCheck") != "10:00:00") return 3;
    if (store->IsPersistent()) return 4;
    if (capture.Count(LogLevel::Error) != 1) return 5;
    store->SetString("third", "3");
    if (store->GetString("third") != "3" || capture.Count(LogLevel::Error) != 1) return 6;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(CountCorruptCopies(dir), 0);
  auto store = KeyValueStore::Open(file);
  EXPECT_EQ(store->GetString("QuoltData"), "before");
  EXPECT_EQ(store->GetString("AdsTimeCheck"), "10:00:00");
  EXPECT_FALSE(store->HasKey("second"));
}

// A store damaged where no value lives (its key index): it is moved aside, and the values
// are read back from it into the fresh store before anything starts fresh.
TEST(KeyValueStoreFaults, CorruptStoreIsMovedAsideAndItsReadableRowsComeBack) {
  fs::path dir = TestDir();
  fs::path file = dir / "store.db";
  {
    auto store = KeyValueStore::Open(file);
    store->SetString("QuoltData", R"({"progress":6})");
    store->SetString("AdsTimeCheck", "10:00:00");
  }
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Page 1 is the schema, page 2 the table, page 3 its key index (pages of 4096 bytes).
  ASSERT_GE(bytes.size(), 3u * 4096u);
  for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  LogCapture capture;
  auto store = KeyValueStore::Open(file);
  EXPECT_EQ(CountCorruptCopies(dir), 1);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetString("QuoltData"), R"({"progress":6})");
  EXPECT_EQ(store->GetString("AdsTimeCheck"), "10:00:00");
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << "one line tells what was read back";
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(file)->GetString("QuoltData"), R"({"progress":6})");
}
