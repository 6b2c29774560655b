#pragma once
// One entry point for the game, its tests and its benchmarks: set up a
// runtime with drawing (a window, or offscreen when headless) and UI events,
// let the caller register its scenes and systems, load the first scene and
// run frames. Headless runs use the fixed 1/60 s frame and never open a
// window or an audio device.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace engine {

class Renderer;
class UIEventSystem;
class Platform;

struct RunOptions {
  bool headless = false;
  int frames = -1;    // -1: until quit (headless: kDefaultHeadlessFrames)
  std::string scene;  // empty: defaultScene
  std::string defaultScene = "Demo";
  std::string dataDir;  // for the saved store; empty: the user's data folder
  std::optional<std::uint64_t> seed;
  std::string screenshot;  // PNG of the last frame
  std::string replay;      // recorded input to play back
  std::string record;      // where to record input
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool softwareRenderer = false;  // window drawn by the software renderer
  std::string fontPath;           // empty: the default font

  static constexpr int kDefaultHeadlessFrames = 600;
};

// What a run did. Scenes add their own results (completed, deaths, coins…).
struct RunReport {
  int exitCode = 0;
  int frames = 0;
  double seconds = 0;  // game time
  std::string scene;   // active at the end
  bool screenshotWritten = false;
  std::map<std::string, std::string> results;
  std::string error;
  std::string ToJson() const;
};

struct RunContext {
  Runtime& runtime;
  const RunOptions& options;
  RunReport& report;
  Renderer* renderer = nullptr;
  UIEventSystem* events = nullptr;
  Platform* platform = nullptr;  // none when headless
  // Called once as the run ends, before its report is handed back: for systems that keep a
  // result as plain values while the frames run and write it into the report only then.
  std::vector<std::function<void()>> onFinish;
};

// The setup callback registers scenes (and systems such as input and audio);
// it runs before the first scene loads.
RunReport Run(const RunOptions& options, const std::function<void(RunContext&)>& setup);

// Checks the files a run reads and writes before anything starts, and answers an
// error line (empty when all is well): the replay must be a file, not a folder;
// no output (the record file, the screenshot) may be the replay itself under any
// spelling of its path, nor lie inside the data folder `dataDir`, where the saved
// store lives.
std::string CheckRunFiles(const RunOptions& options, const std::filesystem::path& dataDir);

// The run in progress (nullptr outside Run), for scenes that add results.
RunContext* CurrentRun();

}  // namespace engine
