// level_check FILE...: reads each level file as the game does (JSON, layers,
// objects, classes known to the game, object references) and prints every
// problem. Exit status 0 when every file is clean.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/prefab_registry.h"

namespace {
const char kUsage[] =
    "usage: level_check FILE.tmj...\n"
    "Reads each level file as the game does (JSON, layers, objects, classes known to the game,\n"
    "object references) and prints one line per file with its problem count; the problems\n"
    "themselves go to stderr. Exit status: 0 every file clean, 1 problems found, 2 bad usage.\n"
    "  -h, --help   show this text\n";
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "level_check: unknown option \"%s\"\n%s", argv[i], kUsage);
      return 2;
    }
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
