// Level_1 as the player sees it: its track played headless to a few frames,
// each frame's screenshot read back and checked for what must be on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/runner.h"
#include "engine/render/image.h"
#include "game/core/drelm_singleton.h"
#include "game/level/quolt_level.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"

namespace {

std::shared_ptr<engine::Image> ShotOfLevel1(int frames) {
  engine::InputSystem::Reset();
  game::DrelmSingletons::ResetAll();
  game::QuoltLevel::ResetStatics();
  std::filesystem::create_directories(QUOLT_TEST_OUTPUT_DIR);
  engine::RunOptions options;
  options.headless = true;
  options.frames = frames;
  options.scene = "Level_1";
  options.seed = 1;
  options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/level-look-data";
  options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/Level_1_track.replay";
  options.screenshot = std::string(QUOLT_TEST_OUTPUT_DIR) + "/Level_1_look_" + std::to_string(frames) + ".png";
  engine::RunReport report = engine::Run(options, [](engine::RunContext& ctx) { game::RegisterGameScenes(ctx.runtime); });
  game::PrefabRegistry::Clear();
  game::QuoltLevel::ResetStatics();
  engine::InputSystem::Reset();
  EXPECT_EQ(report.exitCode, 0) << report.error;
  if (!report.screenshotWritten) return nullptr;
  return engine::Image::Load(options.screenshot);
}

bool IsSky(engine::Rgba8 p) { return p.b > 200 && p.b > p.r + 40 && p.g > p.r; }
// Warm brown of the earth: red over green over blue, not bright.
bool IsEarth(engine::Rgba8 p) { return p.r > p.g + 15 && p.g > p.b + 10 && p.r < 170; }
// The grass band: a strong green, darker and less red than the hills behind it.
bool IsGrass(engine::Rgba8 p) { return p.g > 130 && p.g > p.r + 60 && p.g > p.b + 70 && p.r < 130; }
// Quolt's body (Figure_Quolt's orange), allowing for its shading.
bool IsQuoltBody(engine::Rgba8 p) { return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 90; }

}  // namespace

TEST(LevelLook, Level1ShowsSkyGroundAndTheSteeredFigureAtTheCentre) {
  // Start, after the step, under the low ceiling.
  for (int frames : {30, 300, 600}) {
    SCOPED_TRACE("frame " + std::to_string(frames));
    auto shot = ShotOfLevel1(frames);
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();

    // Sky at the top (the gradient, not the camera's flat clear color).
    EXPECT_TRUE(IsSky(shot->GetPixel(w / 2, 2)));
    EXPECT_NE(shot->GetPixel(w / 2, 2), shot->GetPixel(w / 2, h / 3));

    // The view stays inside the map: the bottom row is ground all the way.
    for (int x = 4; x < w; x += w / 16) EXPECT_TRUE(IsEarth(shot->GetPixel(x, h - 2))) << "x " << x;

    // The camera keeps the steered figure in view at a size that reads (its
    // body a disc of some 40 pixels across at 720 lines); once the view has
    // left the level's edge, near the middle.
    const bool centred = frames > 30;
    int body = 0;
    for (int y = centred ? h * 35 / 100 : 0; y < (centred ? h * 85 / 100 : h); ++y)
      for (int x = centred ? w * 3 / 10 : 0; x < (centred ? w * 7 / 10 : w); ++x)
        body += IsQuoltBody(shot->GetPixel(x, y)) ? 1 : 0;
    EXPECT_GT(body, w * h / 2300);

    // Grass on the floor's top edge: just above the first earth below the
    // middle of the screen, in most of a few columns.
    if (frames == 300) {
      int grassy = 0;
      for (int x : {w / 10, w * 6 / 10, w * 9 / 10}) {
        int y = h / 2;
        while (y < h && !IsEarth(shot->GetPixel(x, y))) ++y;
        ASSERT_LT(y, h) << "no ground in column " << x;
        bool grass = false;
        for (int up = 3; up <= 16; ++up) grass = grass || IsGrass(shot->GetPixel(x, y - up));
        grassy += grass ? 1 : 0;
      }
      EXPECT_GE(grassy, 2);
    }
  }
}
