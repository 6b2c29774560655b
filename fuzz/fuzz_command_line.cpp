// The command line: the input is split into arguments at every zero byte.
#include <vector>

#include "engine/platform/command_line.h"
#include "fuzz_common.h"

QUOLT_FUZZ_TARGET(command_line) {
  std::vector<std::string> args{"quolt"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // A last piece without a closing zero byte still counts, but an empty tail adds no argument,
  // unlike an empty piece before a zero byte.
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  // These pointers borrow from args, so args must not change after this.
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  engine::RunOptions options;
  engine::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
  return 0;
}
