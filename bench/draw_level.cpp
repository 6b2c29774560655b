// Drawing the largest shipped level (Level_12) with the software renderer at
// 1280x720: the level plays headless along its track and every fifth frame is
// drawn (draw list built and rasterised offscreen), timed on its own. Prints the
// median and slowest drawn frame and what a frame sends (triangles, batches,
// pixels covered as screens). Arg: spike enemies added on the level's ground
// (0 or 1000), drawn where the camera sees them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/render/camera.h"
#include "engine/render/draw_device.h"
#include "engine/render/renderer.h"
#include "engine/replay/replay.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/level/quolt_level.h"
#include "game/objects/enemy_spike.h"
#include "game/prefabs/enemy_prefabs.h"
#include "game/scenes/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLevel = "Level_12";
constexpr int kWarmFrames = 30;  // not counted: textures are made on the first frames
constexpr int kDrawEvery = 5;

struct DrawFigures {
  std::vector<double> seconds;
  engine::RenderStats stats;
  engine::DrawDeviceStats device;
};

class DrawTimer : public engine::RuntimeSystem {
 public:
  DrawTimer(engine::Renderer* r, DrawFigures& out, int enemies) : renderer_(r), out_(out), enemies_(enemies) {}
  void OnDraw() override {
    const int frame = frame_++;
    if (frame == 1 && enemies_ > 0) AddEnemies();
    // After the first frames, every kDrawEvery-th frame is drawn and timed:
    // the same views along the track in a fraction of the time.
    const bool timed = frame >= kWarmFrames;
    if (timed && frame % kDrawEvery != 0) return;
    const auto t0 = Clock::now();
    renderer_->DrawFrame();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!timed) return;
    out_.seconds.push_back(s);
    out_.stats = renderer_->stats();
    if (renderer_->device()) out_.device = renderer_->device()->stats();
  }

 private:
  // A crowd walking on the level's ground around the camera's start.
  void AddEnemies() {
    auto enemy = game::LoadEnemy("Enemy_Spike");
    engine::Camera* cam = engine::Camera::main();
    if (!enemy || !cam) return;
    game::EnemySpikeValues values;
    values.enemyValues = std::make_shared<const game::Enemy>(*enemy);
    values.horizontalDistance = 1;
    values.sizeMultiplier = 0.5f;
    const engine::Vec3 c = cam->transform().position();
    for (int i = 0; i < enemies_; ++i)
      engine::GameObject::Instantiate(game::EnemySpikePrefab(values),
                                      {c.x - 8 + (i % 50) * 0.33f, c.y + 1 + (i / 50) * 0.4f, 0});
  }

  engine::Renderer* renderer_;
  DrawFigures& out_;
  int enemies_;
  int frame_ = 0;
};

DrawFigures g_figures[2];

void BM_DrawLevelSoftware(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  DrawFigures& figures = g_figures[enemies > 0 ? 1 : 0];
  const std::string track = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/" + kLevel + "_track.replay";
  auto replay = engine::ReplayPlayer::Load(track);
  for (auto _ : state) {
    figures = {};
    engine::Log::SetQuiet(true);
    engine::RunOptions options;
    options.headless = true;
    options.scene = kLevel;
    options.replay = track;
    options.seed = 1;
    options.width = 1280;
    options.height = 720;
    options.frames = enemies > 0 ? 240 : (replay ? static_cast<int>(replay->LastFrame()) : 1200);
    engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
      game::RegisterGameScenes(ctx.runtime);
      ctx.runtime.AddSystem<DrawTimer>(ctx.renderer, figures, enemies);
    });
    engine::Log::SetQuiet(false);
    game::QuoltLevel::ResetStatics();
    if (report.exitCode != 0) state.SkipWithError(report.error.c_str());
  }
  if (figures.seconds.empty()) return;
  std::vector<double> s = figures.seconds;
  std::sort(s.begin(), s.end());
  state.counters["median_ms"] = s[s.size() / 2] * 1e3;
  state.counters["slowest_ms"] = s.back() * 1e3;
  state.counters["triangles"] = figures.stats.triangles;
  state.counters["batches"] = figures.stats.batches;
}
BENCHMARK(BM_DrawLevelSoftware)->Arg(0)->Arg(1000)->ArgName("enemies")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (int i = 0; i < 2; ++i) {
    DrawFigures& f = g_figures[i];
    if (f.seconds.empty()) continue;
    std::vector<double> s = f.seconds;
    std::sort(s.begin(), s.end());
    std::printf("\n%s%s at 1280x720, software renderer, %zu drawn frames:\n", kLevel, i ? " + 1000 spike enemies" : "",
                s.size());
    std::printf("  median %.2f ms (%.0f fps), 90th %.2f ms, slowest %.2f ms\n", s[s.size() / 2] * 1e3,
                1.0 / s[s.size() / 2], s[s.size() * 9 / 10] * 1e3, s.back() * 1e3);
    std::printf("  last frame: %d drawables, %d triangles, %d batches\n", f.stats.drawables, f.stats.triangles,
                f.stats.batches);
  }
  benchmark::Shutdown();
  return 0;
}
