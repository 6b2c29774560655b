// Drawing the largest shipped level (Level_12) with the software renderer at
// 1280x720: the level plays headless along its track and every fifth frame is
// drawn (draw list built and rasterised offscreen), timed on its own (thread
// CPU time). Prints the median and slowest drawn frame and what a frame sends
// (triangles, batches, pixels covered as screens by kind of fill). Arg: spike enemies added on the level's ground
// (0 or 1000), drawn where the camera sees them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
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

constexpr const char* kLevel = "Level_12";
constexpr int kWarmFrames = 30;  // not counted: textures are made on the first frames
constexpr int kDrawEvery = 5;

// Pixels a frame's triangles cover, in screens, by the kind of fill the
// software renderer does for them (clipped to the screen by clamping the
// corners: close enough to tell where the pixels go).
struct Coverage {
  enum Kind { kFlat, kGradient, kTexture, kTintedTexture, kShadedTexture, kKinds };
  double screens[kKinds] = {};
  int triangles[kKinds] = {};
  static constexpr const char* kNames[kKinds] = {"flat colour", "colour gradient", "untinted texture", "tinted texture",
                                                 "texture with a colour gradient"};
};

Coverage Measure(const engine::DrawList& list, int w, int h) {
  Coverage c;
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  auto clamp = [w, h](engine::Vec2 p) {
    return engine::Vec2{std::clamp(p.x, 0.0f, static_cast<float>(w)), std::clamp(p.y, 0.0f, static_cast<float>(h))};
  };
  auto same = [](engine::Rgba8 a, engine::Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (const engine::DrawBatch& b : list.batches())
    for (int i = 0; i + 2 < b.indexCount; i += 3) {
      const engine::Vertex& p0 = v[static_cast<size_t>(idx[static_cast<size_t>(b.firstIndex + i)])];
      const engine::Vertex& p1 = v[static_cast<size_t>(idx[static_cast<size_t>(b.firstIndex + i + 1)])];
      const engine::Vertex& p2 = v[static_cast<size_t>(idx[static_cast<size_t>(b.firstIndex + i + 2)])];
      const engine::Vec2 a = clamp(p0.position), bb = clamp(p1.position), cc = clamp(p2.position);
      const double area = std::fabs((bb.x - a.x) * (cc.y - a.y) - (cc.x - a.x) * (bb.y - a.y)) * 0.5;
      const bool uniform = same(p0.color, p1.color) && same(p0.color, p2.color);
      const bool white = uniform && p0.color.r == 255 && p0.color.g == 255 && p0.color.b == 255 && p0.color.a == 255;
      Coverage::Kind k =
          b.texture ? (uniform ? (white ? Coverage::kTexture : Coverage::kTintedTexture) : Coverage::kShadedTexture)
                    : (uniform ? Coverage::kFlat : Coverage::kGradient);
      c.screens[k] += area / (static_cast<double>(w) * h);
      ++c.triangles[k];
    }
  return c;
}

// This thread's CPU time: on a shared machine, the time spent waiting for a
// core is left out.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct DrawFigures {
  std::vector<double> seconds;
  engine::RenderStats stats;
  engine::DrawDeviceStats device;
  Coverage coverage;
  std::uint64_t pixels = 0;  // FNV-1a of the last timed frame's pixels: the same pixels give the same hash
};

std::uint64_t HashPixels(const engine::Image& img) {
  std::uint64_t h = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(img.data());
  const size_t n = static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()) * sizeof(engine::Rgba8);
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

class DrawTimer : public engine::RuntimeSystem {
 public:
  DrawTimer(engine::Renderer* r, DrawFigures& out, int enemies, int lastFrame)
      : renderer_(r), out_(out), enemies_(enemies), lastFrame_(lastFrame) {}
  void OnDraw() override {
    const int frame = frame_++;
    if (frame == 1 && enemies_ > 0) AddEnemies();
    // After the first frames, every kDrawEvery-th frame is drawn and timed:
    // the same views along the track in a fraction of the time.
    const bool timed = frame >= kWarmFrames;
    if (timed && frame % kDrawEvery != 0) return;
    const double t0 = ThreadCpuSeconds();
    renderer_->DrawFrame();
    const double s = ThreadCpuSeconds() - t0;
    if (!timed) return;
    out_.seconds.push_back(s);
    out_.stats = renderer_->stats();
    out_.coverage = Measure(renderer_->lastFrame(), renderer_->width(), renderer_->height());
    if (renderer_->device()) out_.device = renderer_->device()->stats();
    if (frame + kDrawEvery >= lastFrame_) {  // the last timed frame, read back after the timing
      engine::Image img;
      if (renderer_->ReadLastFrame(img)) out_.pixels = HashPixels(img);
    }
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
  int lastFrame_;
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
      ctx.runtime.AddSystem<DrawTimer>(ctx.renderer, figures, enemies, options.frames);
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
    std::printf("  last frame: %d drawables, %d triangles, %d batches; pixels %016llx\n", f.stats.drawables,
                f.stats.triangles, f.stats.batches, static_cast<unsigned long long>(f.pixels));
    double total = 0;
    for (double x : f.coverage.screens) total += x;
    std::printf("  last frame covers %.2f screens of pixels:", total);
    for (int k = 0; k < Coverage::kKinds; ++k)
      std::printf("%s %.2f in %d %s", k ? ";" : "", f.coverage.screens[k], f.coverage.triangles[k],
                  Coverage::kNames[k]);
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
