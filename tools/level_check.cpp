// level_check FILE...: reads each level file as the game does (JSON, layers,
// objects, classes known to the game, object references) and prints every
// problem. Exit status 0 when every file is clean.
#include <cstdio>
#include <string>

#include "engine/log.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/prefab_registry.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: level_check FILE.tmj...\n");
    return 2;
  }
  game::RegisterAllPrefabs();
  int total = 0;
  for (int i = 1; i < argc; ++i) {
    int errors = game::CheckLevelFile(argv[i]);
    std::printf("%s: %d problem%s\n", argv[i], errors, errors == 1 ? "" : "s");
    total += errors;
  }
  return total == 0 ? 0 : 1;
}
