#pragma once
// The quolt command line.
#include <string>

#include "engine/platform/runner.h"

namespace engine {

struct CommandLineResult {
  bool ok = true;
  bool help = false;
  bool version = false;  // --version: print the version and stop
  std::string error;     // one line, when !ok
};

// Accepts "--flag value" and "--flag=value".
CommandLineResult ParseCommandLine(int argc, const char* const* argv, RunOptions& out);
std::string Usage(const std::string& program = "quolt");

}  // namespace engine
