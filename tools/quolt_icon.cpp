// quolt_icon: writes the game's icon, drawn by the same code as the window icon, as PNGs.
//
//   quolt_icon --out DIR SIZE...   writes DIR/SIZExSIZE.png for each size (16 to 1024)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/ui/app_icon.h"

namespace {
const char kUsage[] =
    "usage: quolt_icon --out DIR SIZE...\n"
    "Writes the game's icon as DIR/SIZExSIZE.png for each SIZE (16 to 1024 pixels).\n"
    "  -h, --help   show this text\n";
}

// Every argument is parsed before anything is drawn, so bad usage returns 2 with no file written.
int main(int argc, char** argv) {
  std::string out;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A final --out with no value after it fails this test, falls through to the size parser and
    // is rejected there.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // "64px" stops the parse at 'p' and is refused; an empty argument parses as 0 and fails the
    // range. Checking the long first keeps the cast to int lossless.
    if (!end || *end != '\0' || size < 16 || size > 1024) {
      std::fprintf(stderr, "quolt_icon: \"%s\" is not a size from 16 to 1024\n%s", argv[i], kUsage);
      return 2;
    }
    sizes.push_back(static_cast<int>(size));
  }
  if (out.empty() || sizes.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int size : sizes) {
    const std::string file = out + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    // The first failed write ends the run with 1; icons already saved stay on disk.
    if (!game::DrawAppIcon(size).SavePNG(file)) {
      std::fprintf(stderr, "quolt_icon: could not write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
