// Runs fuzz targets over files: fuzz_cases TARGET FILE_OR_FOLDER...
// Every file (folders are read recursively) goes through the target once, as the fuzzer
// would give it; a crash or sanitizer report fails the run. Answers the number of inputs run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace fuzz {
namespace {
std::map<std::string, TargetFunction>& Targets() {
  static std::map<std::string, TargetFunction> targets;
  return targets;
}

int RunFile(TargetFunction target, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  target(bytes.data(), bytes.size());
  return 1;
}
}  // namespace

bool RegisterTarget(const char* name, TargetFunction function) {
  Targets()[name] = function;
  return true;
}
}  // namespace fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2 || !fuzz::Targets().count(argv[1])) {
    std::fprintf(stderr, "usage: fuzz_cases TARGET FILE_OR_FOLDER...\ntargets:");
    for (const auto& [name, function] : fuzz::Targets()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  fuzz::TargetFunction target = fuzz::Targets()[argv[1]];
  int inputs = 0;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::recursive_directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) inputs += fuzz::RunFile(target, f);
    } else if (fs::is_regular_file(argv[i], ec)) {
      inputs += fuzz::RunFile(target, argv[i]);
    }
  }
  std::printf("%s: %d inputs run\n", argv[1], inputs);
  return 0;
}
