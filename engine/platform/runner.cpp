#include "engine/platform/runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include <SDL.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_frame_system.h"
#include "engine/audio/sdl_audio.h"
#include "engine/input/input_frame_system.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/replay/replay.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
RunContext* g_run = nullptr;
}

RunContext* CurrentRun() { return g_run; }

std::string RunReport::ToJson() const {
  nlohmann::json j;
  j["exitCode"] = exitCode;
  j["frames"] = frames;
  j["seconds"] = seconds;
  j["scene"] = scene;
  j["screenshotWritten"] = screenshotWritten;
  j["results"] = results;
  if (!error.empty()) j["error"] = error;
  return j.dump();
}

namespace {
namespace fs = std::filesystem;

// The path made absolute with every link and "." or ".." resolved, as far as it exists.
fs::path RealPath(const fs::path& p) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p.lexically_normal() : real;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const fs::path p = RealPath(path), f = RealPath(folder);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  return RealPath(a) == RealPath(b);
}

// An empty text when the folder exists (or could be made) and a file can be written in it;
// else why not.
std::string DataDirProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) fs::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(dir, ec)) return "it is not a folder";
  const fs::path probe = dir / ".quolt-write-check";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out || !(out << 'q') || !out.flush()) {
      fs::remove(probe, ec);
      return "a file cannot be written in it";
    }
  }
  fs::remove(probe, ec);
  return {};
}
}  // namespace

std::string CheckRunFiles(const RunOptions& options, const std::filesystem::path& dataDir) {
  std::error_code ec;
  if (!options.replay.empty() && fs::is_directory(options.replay, ec))
    return "--replay \"" + options.replay + "\" is a folder, not a replay file";
  const struct {
    const char* flag;
    const std::string& path;
  } outputs[] = {{"--record", options.record}, {"--screenshot", options.screenshot}};
  for (const auto& out : outputs) {
    if (out.path.empty()) continue;
    if (!options.replay.empty() && SameFile(out.path, options.replay))
      return std::string(out.flag) + " \"" + out.path + "\" is the file --replay reads";
    if (fs::is_directory(out.path, ec)) return std::string(out.flag) + " \"" + out.path + "\" is a folder";
    if (!dataDir.empty() && (Inside(out.path, dataDir) || SameFile(out.path, dataDir / "store.db")))
      return std::string(out.flag) + " \"" + out.path + "\" lies inside the data folder " + dataDir.string() +
             ", where the saved progress is kept";
  }
  if (!options.record.empty() && !options.screenshot.empty() && SameFile(options.record, options.screenshot))
    return "--record and --screenshot name the same file";
  return {};
}

RunReport Run(const RunOptions& options, const std::function<void(RunContext&)>& setup) {
  RunReport report;
  if (!Resources::CheckContentRoot()) {
    report.exitCode = 1;
    report.error = "the content folder was not found";
    return report;
  }
  // A data folder asked for by name that cannot be used is an error, not a quiet fallback
  // to progress that is then lost.
  if (!options.dataDir.empty()) {
    if (std::string problem = DataDirProblem(options.dataDir); !problem.empty()) {
      report.exitCode = 2;
      report.error = "the data folder \"" + options.dataDir + "\" cannot be used: " + problem;
      Log::Error(report.error);
      return report;
    }
  }
  // Outputs must not destroy inputs or the saved progress; checked before anything is opened.
  if (std::string problem = CheckRunFiles(
          options, options.dataDir.empty() ? Paths::ChosenDataDir() : std::filesystem::path(options.dataDir));
      !problem.empty()) {
    report.exitCode = 2;
    report.error = problem;
    Log::Error(problem);
    return report;
  }
  if (!options.fontPath.empty()) {
    // The chosen font draws all text, bold included (emboldened), or the run stops here.
    Fonts::SetDefaultPath(options.fontPath);
    if (!Fonts::Available(options.fontPath)) {
      report.exitCode = 2;
      report.error = "the font \"" + options.fontPath + "\" cannot be used";
      Log::Error(report.error);
      return report;
    }
  }

  RuntimeConfig config;
  if (options.seed) config.seed = *options.seed;
  Runtime rt(config);
  Random::InitState(config.seed);

  // Saved store and analytics. A headless run without a data folder never
  // touches the player's own progress: it gets a store in memory and an
  // analytics sink that only records.
  std::unique_ptr<KeyValueStore> memoryStore;
  RecordingAnalytics recordedAnalytics;
  const bool ephemeral = options.headless && options.dataDir.empty();
  if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
  if (ephemeral) {
    memoryStore = KeyValueStore::InMemory();
    Prefs::SetStore(memoryStore.get());
    Analytics::SetService(&recordedAnalytics);
  } else {
    Prefs::OpenDefault();
    Analytics::SetService(nullptr);
  }
  struct ServicesReset {
    bool ephemeral;
    ~ServicesReset() {
      if (ephemeral) {
        Prefs::SetStore(nullptr);
        Analytics::SetService(nullptr);
      }
    }
  } servicesReset{ephemeral};

  // Input: a new input frame starts before the window's events are pumped.
  InputSystem::Reset();
  rt.AddSystem<InputFrameSystem>();
  // Audio: the sound card when there is a window, the recording device headless.
  Audio::SetDevice(options.headless ? nullptr : CreateSdlAudioDevice());
  rt.AddSystem<AudioFrameSystem>();

  std::shared_ptr<Window> window;
  Platform* platform = nullptr;
  if (!options.headless) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.fullscreen = options.fullscreen;
    window = Window::Open(ws);
    if (!window) {
      report.exitCode = 1;
      report.error = "no window could be opened (try --headless)";
      Log::Error(report.error);
      return report;
    }
    platform = rt.AddSystem<Platform>(window);
    platform->AddEventListener([](const SDL_Event& e) { HandleSdlEvent(&e); });
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      OpenSdlGamepads();
    else
      Log::Warning(std::string("no game controller support: ") + SDL_GetError());
  }
  UIEventSystem* events = rt.AddSystem<UIEventSystem>();
  std::unique_ptr<DrawDevice> device = options.headless
                                           ? CreateOffscreenDevice(options.width, options.height)
                                           : CreateWindowDevice(window, options.vsync, options.softwareRenderer);
  if (!device) {
    report.exitCode = 1;
    report.error = "no drawing device";
    Log::Error(report.error);
    return report;
  }
  Renderer* renderer = rt.AddSystem<Renderer>(std::move(device));
  // Headless, only the frame that is kept is drawn.
  if (options.headless) renderer->drawEveryFrame = false;

  RunContext ctx{rt, options, report, renderer, events, platform};
  RunContext* previous = g_run;
  g_run = &ctx;
  if (setup) setup(ctx);
  // Recorded input goes in after the game's own input systems.
  if (std::string problem; !AttachReplay(rt, options.replay, options.record, &problem)) {
    report.exitCode = 2;
    report.error = problem;
    g_run = previous;
    return report;
  }

  const std::string scene = options.scene.empty() ? options.defaultScene : options.scene;
  if (!rt.HasScene(scene)) {
    report.exitCode = 2;
    report.error = "unknown scene \"" + scene + "\"";
    Log::Error(report.error);
    g_run = previous;
    return report;
  }
  rt.LoadSceneNow(scene);

  int frames = options.frames;
  if (options.headless) {
    if (frames <= 0) frames = RunOptions::kDefaultHeadlessFrames;
    for (int i = 0; i < frames && !rt.quitRequested(); ++i) {
      if (i == frames - 1 && !options.screenshot.empty()) renderer->drawEveryFrame = true;
      rt.Frame();
      ++report.frames;
    }
  } else {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    constexpr double kMinFrame = 1.0 / 240.0;
    while (!rt.quitRequested() && (frames <= 0 || report.frames < frames)) {
      auto now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      if (dt < kMinFrame) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kMinFrame - dt));
        continue;
      }
      last = now;
      rt.Frame(report.frames == 0 ? rt.config().frameDuration : dt);
      ++report.frames;
    }
  }

  if (!options.screenshot.empty()) {
    report.screenshotWritten = renderer->Screenshot(options.screenshot);
    if (!report.screenshotWritten && report.exitCode == 0) report.exitCode = 3;
  }
  report.seconds = Time::timeAsDouble();
  report.scene = rt.activeSceneName();
  g_run = previous;
  if (!options.headless) {
    CloseSdlGamepads();
    Audio::SetDevice(nullptr);  // the sound card closes while SDL is still up
  }
  return report;
}

}  // namespace engine
