// Memory: the peak resident size of a process playing the largest shipped
// level (Level_12) along its track, every frame drawn by the software renderer
// at 1280x720; then ten level -> menu -> level cycles in the same process
// (every frame drawn), with the resident size printed on each arrival in the
// level: it should stay flat (what an unloaded scene made is freed).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/render/renderer.h"
#include "engine/replay/replay.h"
#include "engine/runtime.h"
#include "game/core/quolt.h"
#include "game/level/quolt_level.h"
#include "game/scenes/game_scenes.h"

namespace {

constexpr const char* kLevel = "Level_12";
constexpr int kCycles = 10;
constexpr int kFramesPerScene = 60;

double PeakMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double g_peakPlaying = 0;
std::vector<double> g_cycleMb;

// Switches between the level and the menu every kFramesPerScene frames.
class Cycler : public engine::RuntimeSystem {
 public:
  explicit Cycler(engine::Runtime& rt) : rt_(rt) {}
  void OnFrameStart() override {
    if (++frame_ % kFramesPerScene != 0) return;
    const bool inLevel = rt_.activeSceneName() == kLevel;
    if (inLevel) g_cycleMb.push_back(ResidentMb());
    rt_.LoadScene(inLevel ? std::string(game::Quolt::mainSceneName) : std::string(kLevel));
  }

 private:
  engine::Runtime& rt_;
  int frame_ = 0;
};

engine::RunReport Play(int frames, bool cycle) {
  engine::RunOptions options;
  options.headless = true;
  options.scene = kLevel;
  options.seed = 1;
  options.frames = frames;
  if (!cycle) options.replay = std::string(QUOLT_CONTENT_DIR) + "/levels/replays/" + kLevel + "_track.replay";
  return engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    ctx.renderer->drawEveryFrame = true;
    if (cycle) ctx.runtime.AddSystem<Cycler>(ctx.runtime);
  });
}

void BM_PeakPlayingDrawn(benchmark::State& state) {
  auto replay =
      engine::ReplayPlayer::Load(std::string(QUOLT_CONTENT_DIR) + "/levels/replays/" + kLevel + "_track.replay");
  for (auto _ : state) {
    engine::Log::SetQuiet(true);
    Play(replay ? static_cast<int>(replay->LastFrame()) : 1200, false);
    engine::Log::SetQuiet(false);
    game::QuoltLevel::ResetStatics();
  }
  g_peakPlaying = PeakMb();
  state.counters["peak_rss_mb"] = g_peakPlaying;
}
BENCHMARK(BM_PeakPlayingDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelMenuCycles(benchmark::State& state) {
  for (auto _ : state) {
    g_cycleMb.clear();
    engine::Log::SetQuiet(true);
    Play(kFramesPerScene * 2 * kCycles + kFramesPerScene, true);
    engine::Log::SetQuiet(false);
    game::QuoltLevel::ResetStatics();
  }
  if (!g_cycleMb.empty()) {
    state.counters["first_mb"] = g_cycleMb.front();
    state.counters["last_mb"] = g_cycleMb.back();
  }
}
BENCHMARK(BM_LevelMenuCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_peakPlaying > 0) std::printf("\npeak RSS playing %s drawn every frame: %.1f MB\n", kLevel, g_peakPlaying);
  if (!g_cycleMb.empty()) {
    std::printf("resident size on each arrival in %s (level -> menu -> level):", kLevel);
    for (double mb : g_cycleMb) std::printf(" %.1f", mb);
    std::printf(" MB\n");
  }
  benchmark::Shutdown();
  return 0;
}
