#include "engine/platform/runner.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/replay/replay.h"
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

RunReport Run(const RunOptions& options, const std::function<void(RunContext&)>& setup) {
  RunReport report;
  if (!options.fontPath.empty()) Fonts::SetDefaultPath(options.fontPath);

  RuntimeConfig config;
  if (options.seed) config.seed = *options.seed;
  Runtime rt(config);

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
  if (!AttachReplay(rt, options.replay, options.record)) {
    report.exitCode = 2;
    report.error = "the replay \"" + options.replay + "\" could not be read";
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
  return report;
}

}  // namespace engine
