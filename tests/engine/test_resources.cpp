/*
 * Checks how files under a content root become resources: by name through an index of file stems,
 * or by relative path for streaming files. The root is shared state, so the fixture points it at
 * the test data before each test and clears it afterwards, and tests that switch roots rely on
 * that cleanup. Log captures separate quiet misses from reported problems. Two tests build their
 * own roots in the output folder, and one changes an environment variable and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/render/image.h"
#include "engine/resources/resources.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

// Derived from this source file's own path and not from the working directory, so the fixtures
// folder has to stay beside it.
fs::path Fixtures() { return fs::path(__FILE__).parent_path() / "fixtures" / "resources"; }

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override { Resources::SetContentRoot(Fixtures()); }
  // An empty path drops the explicit root, and ContentRoot goes back to finding one itself.
  void TearDown() override { Resources::SetContentRoot({}); }
};

}  // namespace

TEST_F(ResourcesTest, NamesAreFileStemsAnywhereUnderTheRoot) {
  // SetUp has already set the root, yet the twins warning is expected in this capture: the index
  // is built by the first lookup, not by SetContentRoot.
  LogCapture capture;
  auto language = Resources::LoadJson("Language");
  ASSERT_TRUE(language);
  EXPECT_EQ((*language)["ru"]["coming_soon"], "Скоро");
  EXPECT_EQ(Resources::Find("Language"), Fixtures() / "localisation" / "Language.json");
  EXPECT_EQ(Resources::LoadText("UiSfx"), "{\"uiButton\": \"click\"}\n");

  // Missing, hidden and streaming files are not named resources; none of this is logged.
  EXPECT_FALSE(Resources::Find("Missing"));
  EXPECT_FALSE(Resources::LoadText("Missing"));
  EXPECT_FALSE(Resources::LoadJson("Missing"));
  EXPECT_FALSE(Resources::Find("Secret"));
  EXPECT_FALSE(Resources::Find("blob"));
  // The name is the stem alone, so adding the extension finds nothing.
  EXPECT_FALSE(Resources::Find("Language.json"));
  EXPECT_FALSE(Resources::Find("language"));  // names are case-sensitive

  EXPECT_EQ(Resources::ListNames("localisation"), std::vector<std::string>{"Language"});
  EXPECT_EQ(Resources::ListNames("twins/"), std::vector<std::string>{"Twin"});
  // The names come back sorted, and Twin appears once although two files carry it.
  EXPECT_EQ(Resources::ListNames(""), (std::vector<std::string>{"Broken", "Language", "Twin", "UiSfx"}));
  EXPECT_TRUE(Resources::ListNames("nowhere").empty());
  // Only the twins warn (once, when the index is built).
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// Path order decides, so twins/a/Twin.json beats twins/b/Twin.txt because a sorts before b,
// whatever the extensions are.
TEST_F(ResourcesTest, TwoFilesWithOneNameWarnAndTheFirstInPathOrderWins) {
  LogCapture capture;
  EXPECT_EQ(Resources::Find("Twin"), Fixtures() / "twins" / "a" / "Twin.json");
  EXPECT_EQ(Resources::LoadText("Twin"), "{\"from\": \"a\"}\n");
  EXPECT_EQ(capture.Count(LogLevel::Warning,
                          "Resources: two files are named \"Twin\": twins/a/Twin.json and twins/b/Twin.txt; using "
                          "twins/a/Twin.json"),
            1);
  Resources::LoadText("Twin");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << "warned once per index, not per load";
}

TEST_F(ResourcesTest, MalformedJsonLogsTheFileAndGivesNothing) {
  LogCapture capture;
  EXPECT_FALSE(Resources::LoadJson("Broken"));
  ASSERT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains((Fixtures() / "broken" / "Broken.json").string() + " is not valid JSON"));
  // The text itself is still there for whoever wants it.
  EXPECT_TRUE(Resources::LoadText("Broken"));
}

TEST_F(ResourcesTest, IndexFollowsTheContentRoot) {
  fs::path other = fs::path(QUOLT_TEST_OUTPUT_DIR) / "resources" / "other-root";
  // Clears what an earlier run left behind. An old Added.txt would be indexed at once and break
  // the check made before the rescan.
  fs::remove_all(other);
  fs::create_directories(other / "deep" / "er");
  std::ofstream(other / "deep" / "er" / "Language.json") << R"({"en":{}})";

  // Looks something up under the old root first, so the switch has to replace an index already in
  // use.
  ASSERT_TRUE(Resources::Find("Twin"));
  Resources::SetContentRoot(other);
  EXPECT_EQ(Resources::Find("Language"), other / "deep" / "er" / "Language.json");
  EXPECT_FALSE(Resources::Find("Twin"));

  // Files added later are seen after a rescan.
  std::ofstream(other / "Added.txt") << "new";
  // The index is a snapshot: a file created after it was built stays unseen until Rescan.
  EXPECT_FALSE(Resources::Find("Added"));
  Resources::Rescan();
  EXPECT_EQ(Resources::LoadText("Added"), "new");

  LogCapture capture;
  Resources::SetContentRoot(other / "absent");
  EXPECT_FALSE(Resources::Find("Language"));
  EXPECT_TRUE(capture.Contains("does not exist"));
}

TEST_F(ResourcesTest, DefaultRootIsFoundFromTheExecutableUnlessTheEnvironmentSaysOtherwise) {
  // Undoes the root from SetUp, so that ContentRoot has to search for one.
  Resources::SetContentRoot({});
  const char* old = std::getenv("QUOLT_CONTENT");
  // Copied into a string because the pointer from getenv may stop being valid once the environment
  // changes. The optional keeps an unset variable apart from an empty one.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("QUOLT_CONTENT");
  // The test program sits in the build tree, whose share/quolt/content leads to the
  // repository's content: found the way an installed game finds its own.
  const fs::path found = Resources::ContentRoot();
  EXPECT_EQ(found.filename(), "content");
  EXPECT_EQ(found.parent_path().filename(), "quolt");
  // Asks whether both paths lead to the same folder, since the build tree's path may be spelled
  // differently from the repository's.
  EXPECT_TRUE(fs::equivalent(found, QUOLT_CONTENT_DIR)) << found;
  EXPECT_TRUE(Resources::CheckContentRoot());

  setenv("QUOLT_CONTENT", Fixtures().c_str(), 1);
  // The variable takes effect without SetContentRoot or Rescan, and the lookup by name follows it
  // too.
  EXPECT_EQ(Resources::ContentRoot(), Fixtures());
  EXPECT_EQ(Resources::Find("Twin"), Fixtures() / "twins" / "a" / "Twin.json");

  // An override that leads nowhere is one clear error, not a silent fallback.
  setenv("QUOLT_CONTENT", (Fixtures() / "absent").c_str(), 1);
  {
    LogCapture capture;
    EXPECT_FALSE(Resources::CheckContentRoot());
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("content folder was not found"));
    EXPECT_TRUE(capture.Contains("QUOLT_CONTENT"));
  }
  // Restores the variable for the tests that run later in this process, removing it if it was not
  // set before.
  if (saved)
    setenv("QUOLT_CONTENT", saved->c_str(), 1);
  else
    unsetenv("QUOLT_CONTENT");
}

TEST_F(ResourcesTest, StreamingAssetsAreReadByFileNameAndBytes) {
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end. It counts 13 bytes before the split and 3 in end. The literal is split because the e
  // would otherwise be read as another hex digit of the last escape. The line-ending and 0x1a
  // bytes would show up a text-mode read.
  const std::string blob(
      "\x00\x01\x02\xff\x00\r\n\x1a\x89PNG\x00"
      "end",
      16);
  EXPECT_EQ(Resources::ReadStreamingAsset("blob.bin"), blob);
  EXPECT_EQ(Resources::ReadStreamingAsset("intro/note.txt"), "plain\n");
  // The localisation folder has a Language.json too. The content shows that this one came from the
  // streaming folder, and the two never count as twins.
  EXPECT_EQ(Resources::ReadStreamingAsset("Language.json"), "{\"streamed\": true}\n");
  EXPECT_EQ(Resources::StreamingAssetPath("blob.bin"), Fixtures() / "streaming" / "blob.bin");

  LogCapture capture;
  EXPECT_FALSE(Resources::ReadStreamingAsset("TestQuolt.jpg"));  // absent: no log line
  EXPECT_FALSE(Resources::ReadStreamingAsset("intro"));          // a folder is not a file
  EXPECT_EQ(capture.lines().size(), 0u);

  // A path that leaves the streaming folder is refused with an error, unlike a missing file, which
  // is silent. The first one leads to a fixture that exists, so it is the path that is rejected
  // and not a failed read.
  for (const char* bad : {"../localisation/Language.json", "intro/../../sounds/UiSfx.json", "..", "/etc/passwd", ""}) {
    LogCapture refused;
    EXPECT_FALSE(Resources::ReadStreamingAsset(bad)) << bad;
    EXPECT_EQ(refused.Count(LogLevel::Error), 1) << bad;
  }
}

// Images named by file are read from the content root in use, like every other resource.
TEST_F(ResourcesTest, ImageFilesComeFromTheContentRootInUse) {
  const fs::path root = fs::path(QUOLT_TEST_OUTPUT_DIR) / "image_root";
  fs::remove_all(root);
  fs::create_directories(root / "images");
  ASSERT_TRUE(
      engine::Image(24, 12, engine::Rgba8{10, 200, 30, 255}).SavePNG((root / "images" / "RootProbe.png").string()));
  Resources::SetContentRoot(root);
  LogCapture capture;
  auto image = engine::Images::Get("RootProbe");
  ASSERT_TRUE(image);
  // The size and colour match the picture saved above, which shows that the image was read from
  // the new root.
  EXPECT_EQ(image->width(), 24);
  EXPECT_EQ(image->GetPixel(3, 3), (engine::Rgba8{10, 200, 30, 255}));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
  // Takes the probe out again by name, since its file exists only under this test's root.
  engine::Images::Remove("RootProbe");
}
