// quolt: parses the command line and runs the game through the engine's runner.
// stdout carries only the answer (usage, version, the headless report); logs go to stderr.
#include <cstdio>
#include <iostream>

#include "engine/log.h"
#include "engine/platform/command_line.h"
#include "engine/platform/platform.h"
#include "engine/platform/runner.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/app_icon.h"

#ifndef QUOLT_VERSION
#define QUOLT_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  engine::RunOptions options;
  options.defaultScene = "InitScene";
  engine::CommandLineResult parsed = engine::ParseCommandLine(argc, argv, options);
  if (!parsed.ok) {
    std::cerr << "quolt: " << parsed.error << "\n" << engine::Usage();
    return 2;
  }
  if (parsed.help) {
    std::cout << engine::Usage();
    return 0;
  }
  if (parsed.version) {
    std::cout << "quolt " << QUOLT_VERSION << "\n";
    return 0;
  }
  engine::RunReport report = engine::Run(options, [](engine::RunContext& ctx) {
    if (ctx.platform) game::SetWindowIcon(ctx.platform->window());
    game::RegisterDemoScene(ctx.runtime);
    game::RegisterGameScenes(ctx.runtime);
  });
  if (options.headless) std::cout << report.ToJson() << std::endl;
  return report.exitCode;
}
