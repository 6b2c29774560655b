// The demo scene rendered headless to PNG through the runner, checked at
// known places; the runner's command line and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/command_line.h"
#include "engine/platform/runner.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/render/text.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/demo_scene.h"
#include "render_test_util.h"

using namespace engine;
using namespace quolt_test;

namespace {

// Where the demo's pieces were on the screen in the last frame.
struct Probe {
  // Both points are used directly as pixel coordinates in the saved picture, so they fit only
  // while the picture is as large as the screen the camera projected to.
  Vec2 sun, body;
  Rect signs[3];
  Rect play, title;
  int sparkles = 0;
  // Stays false when no draw found a main camera. The test asserts it before using the positions,
  // which would then never have been filled in.
  bool seen = false;
};

// Reads positions from the live objects, so the pixel checks follow the scene's layout instead of
// fixed numbers. The probe is borrowed and written through on each draw, so it must outlive the
// run.
class ProbeSystem : public RuntimeSystem {
 public:
  explicit ProbeSystem(Probe* p) : p_(p) {}
  void OnDraw() override {
    // Nothing can be projected without a main camera; the probe then keeps what an earlier draw
    // wrote.
    Camera* cam = Camera::main();
    if (!cam) return;
    p_->seen = true;
    p_->sun = cam->WorldToScreenPoint(GameObject::Find(game::demo::kSun)->transform().position());
    // Lower left of the body, clear of the eyes and the smile.
    p_->body = cam->WorldToScreenPoint(
        GameObject::Find(game::demo::kFigureBody)->transform().TransformPoint({-0.25f, -0.3f, 0}));
    const char* names[] = {game::demo::kSignEs, game::demo::kSignEn, game::demo::kSignRu};
    for (int i = 0; i < 3; ++i) {
      auto* tm = GameObject::Find(names[i])->GetComponentInChildren<TextMesh>();
      Vec2 c = cam->WorldToScreenPoint(tm->transform().position());
      // The text's size is in world units and is scaled to pixels here. The rectangle is then laid
      // around the projected centre: centre (400, 300) with size 80 by 20 gives {360, 290, 80,
      // 20}.
      Vec2 s = tm->size() * cam->PixelsPerUnit(Screen::height());
      p_->signs[i] = {c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
    }
    // Interface pieces give their rectangle in screen space themselves, so these two need no
    // camera.
    p_->play = GameObject::Find(game::demo::kPlayButton)->GetComponent<RectTransform>()->GetScreenRect();
    p_->title = GameObject::Find(game::demo::kTitle)->GetComponent<RectTransform>()->GetScreenRect();
    p_->sparkles = GameObject::Find(game::demo::kSparkles)->GetComponent<ParticleSystem>()->particleCount();
  }

 private:
  Probe* p_;
};

// Runs the demo headless through engine::Run and leaves the picture at OutputPath(file). A null
// probe suits runs that only compare files. Seed and frame count are fixed unless given, so a
// repeated call asks for the same run.
RunReport RunDemo(const std::string& file, Probe* probe, std::uint64_t seed = 1, int frames = 60) {
  RunOptions o;
  o.headless = true;
  o.frames = frames;
  o.width = 1280;
  o.height = 720;
  o.seed = seed;
  o.screenshot = OutputPath(file);
  // The callback registers the scene the run is to start. No scene name is set in the options, so
  // the "Demo" expected in the report is the runner's own choice.
  return engine::Run(o, [probe](RunContext& ctx) {
    game::RegisterDemoScene(ctx.runtime);
    if (probe) ctx.runtime.AddSystem<ProbeSystem>(probe);
  });
}

// Edges are cut to whole pixels, with left and top counted and right and bottom not: x 10.6 with
// width 5 covers columns 10 to 14. An empty rectangle gives 0.
int CountNear(const Image& img, const Rect& r, Rgba8 color, int tol) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
      if (Near(img.GetPixel(x, y), color, tol)) ++n;
  return n;
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so two missing
// files would compare equal. Callers must check for emptiness first.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The picture is loaded back from disk before it is checked, so the writing of the PNG is tested
// along with the drawing. Probe and picture must come from the same run.
TEST(Screenshot, DemoSceneDrawsSpritesTextAndUiWhereTheyBelong) {
  Probe probe;
  RunReport report = RunDemo("demo.png", &probe);
  ASSERT_EQ(report.exitCode, 0) << report.error;
  EXPECT_TRUE(report.screenshotWritten);
  EXPECT_EQ(report.frames, 60);
  EXPECT_EQ(report.scene, "Demo");
  ASSERT_TRUE(probe.seen);

  auto shot = Image::Load(OutputPath("demo.png"));
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 1280);
  ASSERT_EQ(shot->height(), 720);
  const Image& img = *shot;

  EXPECT_TRUE(
      Near(img.GetPixel(static_cast<int>(probe.sun.x), static_cast<int>(probe.sun.y)), {0xFF, 0xD4, 0x5C, 255}, 3))
      << ToString(img.GetPixel(static_cast<int>(probe.sun.x), static_cast<int>(probe.sun.y)));
  EXPECT_TRUE(
      Near(img.GetPixel(static_cast<int>(probe.body.x), static_cast<int>(probe.body.y)), {0xFF, 0x8A, 0x3D, 255}, 3))
      << ToString(img.GetPixel(static_cast<int>(probe.body.x), static_cast<int>(probe.body.y)));
  // The play button's face left of its label, and its white label.
  Rgba8 face =
      img.GetPixel(static_cast<int>(probe.play.x + 40), static_cast<int>(probe.play.y + probe.play.height / 2));
  EXPECT_TRUE(Near(face, {0xFF, 0x6B, 0x6B, 255}, 3)) << ToString(face);
  EXPECT_GT(CountNear(img, probe.play, {255, 255, 255, 255}, 10), 400) << "the label";

  // Each sign's text is drawn in dark brown on its board: Latin and Cyrillic.
  const char* words[] = {"Hola", "Hello", "Привет"};
  // The words must stay in the order of the names in ProbeSystem::OnDraw (Spanish, English,
  // Russian), since the index pairs each word with its rectangle.
  for (int i = 0; i < 3; ++i) {
    // Counting ink cannot tell real letters from placeholder marks, so the font is asked for the
    // glyphs as well.
    EXPECT_TRUE(Fonts::HasGlyphs(words[i], "bold")) << words[i];
    int ink = CountNear(img, probe.signs[i], {0x5A, 0x3A, 0x1A, 255}, 12);
    EXPECT_GT(ink, 150) << words[i];
    // With the bound above this leaves a window: a 100 by 40 rectangle must hold more than 150 and
    // fewer than 2400 dark pixels.
    EXPECT_LT(ink, probe.signs[i].width * probe.signs[i].height * 0.6f) << words[i] << ": not a filled box";
  }
  // The title's coral face with its white rim.
  EXPECT_GT(CountNear(img, probe.title, {0xFF, 0x6B, 0x6B, 255}, 8), 1500);
  EXPECT_GT(probe.sparkles, 5);
}

TEST(Screenshot, HeadlessRunsRepeatExactlyAndTheSeedMatters) {
  ASSERT_EQ(RunDemo("demo_a.png", nullptr, 5, 40).exitCode, 0);
  ASSERT_EQ(RunDemo("demo_b.png", nullptr, 5, 40).exitCode, 0);
  ASSERT_EQ(RunDemo("demo_c.png", nullptr, 6, 40).exitCode, 0);
  auto a = Bytes(OutputPath("demo_a.png")), b = Bytes(OutputPath("demo_b.png")), c = Bytes(OutputPath("demo_c.png"));
  // Without this, two pictures that were never written would pass as identical.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "same seed, same frames: the same bytes";
  // Gives the check above its meaning: if the seed were ignored, the first two files would match
  // just as well.
  EXPECT_FALSE(a == c) << "the sparkles follow the seed";
}

// Two kinds of failure have their own exit status: 2 when the run cannot start, 3 when the frames
// ran but the picture could not be written.
TEST(Runner, UnknownSceneAndUnwritableScreenshotFailWithALine) {
  LogCapture log;
  RunOptions o;
  o.headless = true;
  o.scene = "Level_99";
  RunReport r = engine::Run(o, [](RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "unknown scene \"Level_99\""), 1);

  // The options are used again, so the bad scene name has to go or the second run would also stop
  // with 2.
  o.scene.clear();
  o.frames = 2;
  // A file where the folder should be: the picture cannot be written.
  { std::ofstream(OutputPath("blocker")) << "x"; }
  o.screenshot = OutputPath("blocker/shot.png");
  r = engine::Run(o, [](RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.screenshotWritten);
  // Both frames still count, although the screenshot failed.
  EXPECT_EQ(r.frames, 2);
  EXPECT_NE(r.ToJson().find("\"frames\":2"), std::string::npos);
}

// A data folder or a font asked for by name that cannot be used stops the run before the
// first frame, with one error line and exit status 2.
TEST(Runner, AnUnusableDataFolderOrFontIsAnError) {
  { std::ofstream(OutputPath("not_a_folder")) << "x"; }
  // An empty dataDir or font leaves that option unset, so each case breaks one thing. The error is
  // only the start of the expected message.
  struct Case {
    std::string dataDir, font, error;
  };
  const std::vector<Case> cases{
      {OutputPath("not_a_folder"), "", "the data folder \"" + OutputPath("not_a_folder") + "\" cannot be used: "},
      {OutputPath("not_a_folder") + "/save", "",
       "the data folder \"" + OutputPath("not_a_folder") + "/save\" cannot be used: "},
      {"", OutputPath("no_such_font.ttf"), "the font \"" + OutputPath("no_such_font.ttf") + "\" cannot be used"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the counts below cover one run only.
    LogCapture log;
    RunOptions o;
    o.headless = true;
    o.frames = 2;
    o.dataDir = c.dataDir;
    o.fontPath = c.font;
    RunReport r = engine::Run(o, [](RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
    EXPECT_EQ(r.exitCode, 2) << c.error;
    EXPECT_EQ(r.frames, 0);
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // test; what follows the prefix is left open.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    EXPECT_EQ(log.Count(LogLevel::Error), c.font.empty() ? 1 : 2) << "the font library's own line, then ours";
    EXPECT_TRUE(log.Contains(c.error));
  }
  // The default font path is static state that outlives a run, so the missing font is cleared
  // before the run below, which must log no error.
  Fonts::SetDefaultPath({});

  // A folder that does not exist yet is made.
  LogCapture log;
  RunOptions o;
  o.headless = true;
  o.frames = 2;
  o.dataDir = OutputPath("fresh_data_dir/inner");
  // Removes what an earlier run of the tests may have left, or the folder might exist without
  // being made. The path is two levels deep, so the parent must be created too.
  std::filesystem::remove_all(OutputPath("fresh_data_dir"));
  RunReport r = engine::Run(o, [](RunContext& ctx) { game::RegisterDemoScene(ctx.runtime); });
  EXPECT_EQ(r.exitCode, 0) << r.error;
  EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(CommandLine, FlagsValuesAndErrors) {
  auto parse = [](std::vector<const char*> args, RunOptions& o) {
    // Puts a program name at index 0, as in a real argv. The vector is taken by value, so the
    // caller's list stays as it was.
    args.insert(args.begin(), "quolt");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), o);
  };
  RunOptions o;
  // Mixes the two ways to give a value, "--width 800" style and "--width=800" style, with flags
  // that take none.
  auto ok = parse({"--headless", "--frames", "5", "--scene", "Level_3", "--seed", "42", "--screenshot", "out.png",
                   "--replay", "in.json", "--record=rec.json", "--data-dir", "save", "--fullscreen", "--width=800"},
                  o);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.scene, "Level_3");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.replay, "in.json");
  EXPECT_EQ(o.record, "rec.json");
  EXPECT_EQ(o.dataDir, "save");
  EXPECT_EQ(o.width, 800);

  struct Bad {
    std::vector<const char*> args;
    std::string error;
  };
  // Messages are compared whole. "--headless" after --scene counts as the next option, not a
  // value, whereas "-3" after --seed is taken as a value and then refused by its range.
  const std::vector<Bad> bad{
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"level.tmj"}, "unknown option \"level.tmj\""},
      {{"--frames"}, "option --frames needs a value"},
      {{"--frames", "0"}, "option --frames needs a whole number above 0, got \"0\""},
      {{"--frames", "ten"}, "option --frames needs a whole number above 0, got \"ten\""},
      {{"--seed", "-3"}, "option --seed needs a whole number of 0 or more, got \"-3\""},
      {{"--scene", "--headless"}, "option --scene needs a value"},
      {{"--headless=yes"}, "option --headless takes no value"},
      {{"--replay", "a", "--record", "a"}, "--replay and --record name the same file"},
  };
  for (const auto& b : bad) {
    // Fresh options keep a value set by one case, such as a replay name, from affecting the next.
    RunOptions fresh;
    auto r = parse(b.args, fresh);
    EXPECT_FALSE(r.ok) << b.error;
    EXPECT_EQ(r.error, b.error);
  }
  RunOptions h;
  // Help and version are reported in the parse result, not in the options.
  EXPECT_TRUE(parse({"--help"}, h).help);
  RunOptions v;
  EXPECT_TRUE(parse({"--version"}, v).version);
  EXPECT_FALSE(parse({"--version=2"}, v).ok);
  std::string usage = Usage();
  for (const char* flag : {"--headless", "--frames", "--scene", "--data-dir", "--seed", "--screenshot", "--replay",
                           "--record", "--fullscreen"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}
