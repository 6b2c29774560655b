#include "engine/storage/paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

std::filesystem::path g_override;
std::filesystem::path g_lastFailed;

// An environment variable as an absolute path, or empty. Relative values are ignored,
// as the XDG base-directory rules ask.
std::filesystem::path AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path{};
}

std::filesystem::path DefaultDataDir() {
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "quolt";
  if (auto home = AbsoluteEnv("HOME"); !home.empty()) return home / ".local" / "share" / "quolt";
  return std::filesystem::path("quolt-data");
}

}  // namespace

std::filesystem::path Paths::ChosenDataDir() { return g_override.empty() ? DefaultDataDir() : g_override; }

std::filesystem::path Paths::DataDir() {
  std::filesystem::path dir = ChosenDataDir();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec && dir != g_lastFailed) {
      Log::Error("Could not create the data folder " + dir.string() + ": " + ec.message());
      g_lastFailed = dir;  // reported once, not on every call
    }
  }
  return dir;
}

void Paths::SetDataDir(std::filesystem::path dir) { g_override = std::move(dir); }

}  // namespace engine
