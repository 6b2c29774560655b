// quolt: parses the command line and runs the game through the engine's runner.
#include <cstdio>
#include <iostream>

#include "engine/log.h"
#include "engine/platform/command_line.h"
#include "game/scenes/demo_scene.h"
#include "engine/platform/runner.h"
#include "game/scenes/game_scenes.h"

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
  engine::RunReport report = engine::Run(options, [](engine::RunContext& ctx) {
    game::RegisterDemoScene(ctx.runtime);
    game::RegisterGameScenes(ctx.runtime);
  });
  if (options.headless) std::cout << report.ToJson() << std::endl;
  return report.exitCode;
}
