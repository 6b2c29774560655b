// Cold start: the time from starting a process of the game (its shared
// libraries loaded, content read, scene built) to its first drawn frame of the
// main menu, headless at 1280x720 with the software renderer. This program
// starts itself again as the game for each run and times it from the fork to
// the moment the child reports the frame drawn; the first run has an empty
// data folder, the later ones find what the earlier runs left there. Also
// prints the child's own figures: time in main() before the first frame, its
// CPU time (the figure to compare on a busy machine) and the peak resident
// memory, and the medians of the steps: the process start (fork to main: the
// shared libraries loaded), the engine set up (content, store, drawing device),
// the menu scene built and its first frame updated and drawn.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/runner.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "game/core/quolt.h"
#include "game/scenes/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

// In the child: after the renderer's draw of the first frame, report and leave.
class FirstFrame : public engine::RuntimeSystem {
 public:
  FirstFrame(int fd, Clock::time_point mainStart) : fd_(fd), mainStart_(mainStart), setUp_(Since(mainStart)) {}
  void OnSceneLoaded() override {
    if (built_ < 0) built_ = Since(mainStart_);
  }
  void OnFrameStart() override {
    if (frameStart_ < 0) frameStart_ = Since(mainStart_);
  }
  void OnDraw() override {
    const double inMain = Since(mainStart_);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    char line[192];
    const int n = std::snprintf(line, sizeof line, "%.6f %ld %.6f %.6f %.6f\n", inMain, ru.ru_maxrss, setUp_, built_,
                                frameStart_);
    if (write(fd_, line, static_cast<size_t>(n)) != n) _exit(3);
    _exit(0);
  }

 private:
  static double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
  int fd_;
  Clock::time_point mainStart_;
  double setUp_, built_ = -1, frameStart_ = -1;
};

int ChildMain(int fd, const std::string& dataDir, Clock::time_point mainStart) {
  engine::Log::SetQuiet(true);
  engine::RunOptions options;
  options.headless = true;
  options.scene = std::string(game::Quolt::mainSceneName);
  options.dataDir = dataDir;
  options.frames = 2;
  engine::Run(options, [&](engine::RunContext& ctx) {
    game::RegisterGameScenes(ctx.runtime);
    ctx.renderer->drawEveryFrame = true;
    ctx.runtime.AddSystem<FirstFrame>(fd, mainStart);
  });
  return 4;  // no frame was drawn
}

struct StartRun {
  double total = 0;   // fork to first frame, seconds
  double inMain = 0;  // main() to first frame, seconds
  double cpu = 0;     // the child's CPU time (user + system), seconds: unlike the
                      // wall time, not stretched by other work on the machine
  long maxRssKb = 0;
  double setUp = 0, built = 0, frameStart = 0;  // main() to each step, seconds
};

std::string g_self;

bool StartOnce(const std::string& dataDir, StartRun& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(g_self.c_str(), g_self.c_str(), "--child", fd.c_str(), dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(5);
  }
  close(fds[1]);
  char buf[192] = {};
  ssize_t got = 0, n;
  while ((n = read(fds[0], buf + got, sizeof buf - 1 - static_cast<size_t>(got))) > 0) {
    got += n;
    if (std::memchr(buf, '\n', static_cast<size_t>(got))) break;
  }
  const auto t1 = Clock::now();
  close(fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  out.total = std::chrono::duration<double>(t1 - t0).count();
  // The child leaves right after its first frame: all of its CPU time led to it.
  auto seconds = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
  };
  out.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
  std::sscanf(buf, "%lf %ld %lf %lf %lf", &out.inMain, &out.maxRssKb, &out.setUp, &out.built, &out.frameStart);
  return true;
}

std::vector<StartRun> g_runs;

void BM_ColdStartToMenuFrame(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("quolt-cold-start-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  g_runs.clear();
  for (auto _ : state) {
    StartRun r;
    if (!StartOnce(data.string(), r)) {
      state.SkipWithError("the game did not draw its menu");
      break;
    }
    g_runs.push_back(r);
  }
  std::filesystem::remove_all(data);
  if (g_runs.empty()) return;
  std::vector<double> later, laterCpu;
  for (size_t i = 1; i < g_runs.size(); ++i) {
    later.push_back(g_runs[i].total);
    laterCpu.push_back(g_runs[i].cpu);
  }
  std::sort(later.begin(), later.end());
  std::sort(laterCpu.begin(), laterCpu.end());
  state.counters["first_ms"] = g_runs[0].total * 1e3;
  if (!later.empty()) {
    state.counters["median_later_ms"] = later[later.size() / 2] * 1e3;
    state.counters["median_later_cpu_ms"] = laterCpu[laterCpu.size() / 2] * 1e3;
  }
}
BENCHMARK(BM_ColdStartToMenuFrame)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const auto mainStart = Clock::now();
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return ChildMain(std::atoi(argv[2]), argv[3], mainStart);
  g_self = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (size_t i = 0; i < g_runs.size(); ++i)
    std::printf(
        "start %zu%s: %.1f ms to the first drawn menu frame (%.1f ms of it in main; %.1f ms of CPU), peak RSS %.1f "
        "MB\n",
        i + 1, i == 0 ? " (empty data folder)" : "", g_runs[i].total * 1e3, g_runs[i].inMain * 1e3, g_runs[i].cpu * 1e3,
        static_cast<double>(g_runs[i].maxRssKb) / 1024.0);
  if (g_runs.size() > 1) {
    // Medians over the later starts of each step's own time.
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2] * 1e3;
    };
    std::vector<double> toMain, setUp, built, update, drawn;
    for (size_t i = 1; i < g_runs.size(); ++i) {
      const StartRun& r = g_runs[i];
      toMain.push_back(r.total - r.inMain);
      setUp.push_back(r.setUp);
      built.push_back(r.built - r.setUp);
      update.push_back(r.frameStart - r.built);
      drawn.push_back(r.inMain - r.frameStart);
    }
    std::printf(
        "steps (median of the later starts): process start to main %.1f ms, engine set up %.1f ms, menu built %.1f "
        "ms, to the first frame %.1f ms, first frame updated and drawn %.1f ms\n",
        median(toMain), median(setUp), median(built), median(update), median(drawn));
  }
  benchmark::Shutdown();
  return 0;
}
