#include "engine/platform/runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_frame_system.h"
#include "engine/audio/sdl_audio.h"
#include "engine/input/input_frame_system.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"
#include "engine/platform/window.h"
#include "engine/random/random.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/replay/replay.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/paths.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
// Points at a context on the stack of Run, so it is put back before that frame ends. The previous
// value is restored rather than cleared, so a nested Run gives the outer one its context back.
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
  // The key is present only after a failure, so readers must treat it as optional.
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

namespace {

// A window's drawing device made on its first use, the first frame's draw. In the browser
// the first drawing context of a session waits for the browser's GPU side to start (a
// quarter of a second on a fresh visit); made late, that start runs while the first scene
// is built. Until then the size is the window's drawable size, which the device then has.
class DeferredWindowDevice : public DrawDevice {
 public:
  DeferredWindowDevice(std::shared_ptr<Window> window, bool vsync, bool forceSoftware)
      : window_(std::move(window)), vsync_(vsync), forceSoftware_(forceSoftware) {}

  int width() const override {
    if (real_) return real_->width();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->native(), &w, &h);
    return w;
  }
  int height() const override {
    if (real_) return real_->height();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->native(), &w, &h);
    return h;
  }
  bool software() const override { return real_ ? real_->software() : forceSoftware_; }
  void Resize(int w, int h) override {
    if (real_) real_->Resize(w, h);
  }
  void Begin(Color clear) override {
    if (DrawDevice* d = Real()) d->Begin(clear);
  }
  void Submit(const DrawList& list) override {
    if (DrawDevice* d = Real()) d->Submit(list), stats_ = d->stats();
  }
  void End() override {
    if (DrawDevice* d = Real()) d->End(), stats_ = d->stats();
  }
  bool ReadPixels(Image& out) override {
    DrawDevice* d = Real();
    return d && d->ReadPixels(out);
  }

 private:
  DrawDevice* Real() {
    if (!real_ && !failed_) {
      real_ = CreateWindowDevice(window_, vsync_, forceSoftware_);
      failed_ = !real_;
      if (failed_) Log::Error("no drawing device: nothing is drawn");
      web::MarkStartStep("device");
    }
    return real_.get();
  }

  std::shared_ptr<Window> window_;
  bool vsync_, forceSoftware_;
  std::unique_ptr<DrawDevice> real_;
  bool failed_ = false;
};

// Everything a run's frames use lives here, on the heap: in the browser the frame loop
// returns to the page after every frame and the stack of Run() is gone.
struct Session {
  RunOptions options;
  RunReport report;
  RuntimeConfig config;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<KeyValueStore> memoryStore;
  RecordingAnalytics recordedAnalytics;
  bool ephemeral = false;
  std::shared_ptr<Window> window;
  std::unique_ptr<RunContext> ctx;
  RunContext* previous = nullptr;
  Renderer* renderer = nullptr;
  int frames = -1;
  std::chrono::steady_clock::time_point last;

  ~Session() {
    if (ephemeral) {
      Prefs::SetStore(nullptr);
      Analytics::SetService(nullptr);
    }
  }
};

// The C library's heap keeps its bounds fixed: blocks up to a screen's worth
// of pixels (pictures, sounds, the renderer's per-frame scratch) come from the
// heap and are reused there, the heap's top is kept up to a screen and a half (the
// renderer's scratch is not given back and faulted in again each frame, and
// little more is held), and larger blocks get their own pages. Left to itself
// it raises both bounds to the largest block freed so far, after which the
// pages an unloaded scene leaves free stay scattered and each new scene grows
// the heap further.
void KeepHeapBoundsFixed() {
#if defined(__GLIBC__)
  static const bool once = [] {
    return mallopt(M_TRIM_THRESHOLD, 6 << 20) == 1 && mallopt(M_MMAP_THRESHOLD, 4 << 20) == 1;
  }();
  (void)once;
#endif
}

// Sets a run up and loads its first scene; false (with the report filled) when it cannot start.
bool Start(Session& s, const std::function<void(RunContext&)>& setup) {
  KeepHeapBoundsFixed();
  web::MarkStartStep("main");
  const RunOptions& options = s.options;
  RunReport& report = s.report;
  if (!Resources::CheckContentRoot()) {
    report.exitCode = 1;
    report.error = "the content folder was not found";
    return false;
  }
  // A data folder asked for by name that cannot be used is an error, not a quiet fallback
  // to progress that is then lost.
  if (!options.dataDir.empty()) {
    if (std::string problem = DataDirProblem(options.dataDir); !problem.empty()) {
      report.exitCode = 2;
      report.error = "the data folder \"" + options.dataDir + "\" cannot be used: " + problem;
      Log::Error(report.error);
      return false;
    }
  }
  // Outputs must not destroy inputs or the saved progress; checked before anything is opened.
  if (std::string problem = CheckRunFiles(
          options, options.dataDir.empty() ? Paths::ChosenDataDir() : std::filesystem::path(options.dataDir));
      !problem.empty()) {
    report.exitCode = 2;
    report.error = problem;
    Log::Error(problem);
    return false;
  }
  if (!options.fontPath.empty()) {
    // The chosen font draws all text, bold included (emboldened), or the run stops here.
    Fonts::SetDefaultPath(options.fontPath);
    if (!Fonts::Available(options.fontPath)) {
      report.exitCode = 2;
      report.error = "the font \"" + options.fontPath + "\" cannot be used";
      Log::Error(report.error);
      return false;
    }
  }

  if (options.seed) s.config.seed = *options.seed;
  s.rt = std::make_unique<Runtime>(s.config);
  Runtime& rt = *s.rt;
  Random::InitState(s.config.seed);

  // Saved store and analytics. A headless run without a data folder never
  // touches the player's own progress: it gets a store in memory and an
  // analytics sink that only records.
  s.ephemeral = options.headless && options.dataDir.empty();
  if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
  if (s.ephemeral) {
    s.memoryStore = KeyValueStore::InMemory();
    Prefs::SetStore(s.memoryStore.get());
    Analytics::SetService(&s.recordedAnalytics);
  } else {
    Prefs::OpenDefault();
    Analytics::SetService(nullptr);
  }

  web::MarkStartStep("store");
  // Input: a new input frame starts before the window's events are pumped.
  InputSystem::Reset();
  rt.AddSystem<InputFrameSystem>();
  // Audio: the sound card when there is a window, the recording device headless.
  Audio::SetDevice(options.headless ? nullptr : CreateSdlAudioDevice());
  rt.AddSystem<AudioFrameSystem>();

  Platform* platform = nullptr;
  if (!options.headless) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.fullscreen = options.fullscreen;
    s.window = Window::Open(ws);
    web::MarkStartStep("window");
    if (!s.window) {
      report.exitCode = 1;
      report.error = "no window could be opened (try --headless)";
      Log::Error(report.error);
      return false;
    }
    platform = rt.AddSystem<Platform>(s.window);
    platform->AddEventListener([](const SDL_Event& e) { HandleSdlEvent(&e); });
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      OpenSdlGamepads();
    else
      Log::Warning(std::string("no game controller support: ") + SDL_GetError());
  }
  UIEventSystem* events = rt.AddSystem<UIEventSystem>();
  std::unique_ptr<DrawDevice> device;
  if (options.headless)
    device = CreateOffscreenDevice(options.width, options.height);
  else if (web::HasBrowserLoop())
    device = std::make_unique<DeferredWindowDevice>(s.window, options.vsync, options.softwareRenderer);
  else
    device = CreateWindowDevice(s.window, options.vsync, options.softwareRenderer);
  if (!device) {
    report.exitCode = 1;
    report.error = "no drawing device";
    Log::Error(report.error);
    return false;
  }
  s.renderer = rt.AddSystem<Renderer>(std::move(device));
  // Headless, only the frame that is kept is drawn.
  if (options.headless) s.renderer->drawEveryFrame = false;

  s.ctx.reset(new RunContext{rt, s.options, report, s.renderer, events, platform, {}});
  s.previous = g_run;
  g_run = s.ctx.get();
  if (setup) setup(*s.ctx);
  // Recorded input goes in after the game's own input systems.
  if (std::string problem; !AttachReplay(rt, options.replay, options.record, &problem)) {
    report.exitCode = 2;
    report.error = problem;
    g_run = s.previous;
    return false;
  }

  const std::string scene = options.scene.empty() ? options.defaultScene : options.scene;
  if (!rt.HasScene(scene)) {
    report.exitCode = 2;
    report.error = "unknown scene \"" + scene + "\"";
    Log::Error(report.error);
    g_run = s.previous;
    return false;
  }
  web::MarkStartStep("setup");
  rt.LoadSceneNow(scene);
  web::MarkStartStep("scene");
  s.frames = options.frames;
  if (options.headless && s.frames <= 0) s.frames = RunOptions::kDefaultHeadlessFrames;
  s.last = std::chrono::steady_clock::now();
  return true;
}

bool Running(const Session& s) { return !s.rt->quitRequested() && (s.frames <= 0 || s.report.frames < s.frames); }

// One frame of a windowed run at the frame's real duration (the first at the fixed one).
void WindowFrame(Session& s) {
  auto now = std::chrono::steady_clock::now();
  double dt = std::chrono::duration<double>(now - s.last).count();
  s.last = now;
  s.rt->Frame(s.report.frames == 0 ? s.rt->config().frameDuration : dt);
  ++s.report.frames;
}

void Finish(Session& s) {
  const RunOptions& options = s.options;
  RunReport& report = s.report;
  if (s.ctx)
    for (const auto& f : s.ctx->onFinish) f();
  if (!options.screenshot.empty()) {
    report.screenshotWritten = s.renderer->Screenshot(options.screenshot);
    if (!report.screenshotWritten && report.exitCode == 0) report.exitCode = 3;
  }
  report.seconds = Time::timeAsDouble();
  report.scene = s.rt->activeSceneName();
  g_run = s.previous;
  if (!options.headless) {
    CloseSdlGamepads();
    Audio::SetDevice(nullptr);  // the sound card closes while SDL is still up
  }
}

}  // namespace

RunReport Run(const RunOptions& options, const std::function<void(RunContext&)>& setup) {
  auto session = std::make_unique<Session>();
  Session& s = *session;
  s.options = options;
  if (!Start(s, setup)) return s.report;

  if (options.headless) {
    for (int i = 0; Running(s); ++i) {
      if (i == s.frames - 1 && !options.screenshot.empty()) s.renderer->drawEveryFrame = true;
      s.rt->Frame();
      ++s.report.frames;
    }
  } else if (web::HasBrowserLoop()) {
    // The page calls a frame at its display's pace; the session lives until the page closes.
    web::RunBrowserLoop([raw = session.release()]() mutable {
      if (!raw) return;
      if (Running(*raw)) {
        WindowFrame(*raw);
        return;
      }
      Finish(*raw);
      raw = nullptr;  // the page stays as it is; nothing more to draw
    });
    return {};  // not reached: the browser loop never returns
  } else {
    constexpr double kMinFrame = 1.0 / 240.0;
    while (Running(s)) {
      double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.last).count();
      if (dt < kMinFrame) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kMinFrame - dt));
        continue;
      }
      WindowFrame(s);
    }
  }
  Finish(s);
  return s.report;
}

}  // namespace engine
