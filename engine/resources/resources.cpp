/*
 * Finds the game's content folder and serves its files by bare name, without folder or extension.
 * ContentRoot picks the folder, CurrentIndex scans it when first needed and again after a root
 * change or Rescan, and Find, the loaders and ListNames work from that index. The streaming folder
 * at the top is left out of the index; its files are asked for by path and checked on disk at each
 * call. Files added while the program runs stay unknown to the index until Rescan.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/log.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <nlohmann/json.hpp>

// The content folder relative to the folder of the executable, as installed
// (CMAKE_INSTALL_BINDIR to CMAKE_INSTALL_DATADIR/quolt/content).
#ifndef QUOLT_CONTENT_RELATIVE
#define QUOLT_CONTENT_RELATIVE "../share/quolt/content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStreamingFolder = "streaming";

struct Index {
  fs::path root;
  bool built = false;
  // The transparent comparison lets Find search with a string_view without building a string.
  std::map<std::string, fs::path, std::less<>> byName;  // name -> path relative to root
};

fs::path g_rootOverride;
Index g_index;

bool IsHidden(const fs::path& p) {
  std::string name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

// Starts from an empty index and marks it built even when the folder is missing, so the warning
// comes once and not at every lookup.
void Build(Index& index, const fs::path& root) {
  index = Index{};
  index.root = root;
  index.built = true;

  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    Log::Warning("Resources: the content folder " + root.string() + " does not exist");
    return;
  }
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    bool top = it.depth() == 0;
    // Only a streaming folder directly under the root is skipped; one deeper down is indexed like
    // any other folder.
    if (IsHidden(p) || (top && p.filename() == kStreamingFolder && it->is_directory(ec))) {
      // Without this the walk would still go down into the skipped folder and index its files.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) files.push_back(p.lexically_relative(root));
  }
  if (ec) Log::Warning("Resources: could not read all of " + root.string() + ": " + ec.message());

  // Directory order differs between systems; sorting makes the same file win each time when names
  // clash. Of "a/x.png" and "b/x.json", both named "x", the first is kept.
  std::sort(files.begin(), files.end());
  for (const auto& rel : files) {
    std::string name = rel.stem().string();
    auto [at, inserted] = index.byName.emplace(name, rel);
    if (!inserted) {
      Log::Warning("Resources: two files are named \"" + name + "\": " + at->second.generic_string() + " and " +
                   rel.generic_string() + "; using " + at->second.generic_string());
    }
  }
}

const Index& CurrentIndex() {
  fs::path root = Resources::ContentRoot();
  // The root is compared at each call because QUOLT_CONTENT or the override can change it after
  // the index was built.
  if (!g_index.built || g_index.root != root) Build(g_index, root);
  return g_index;
}

// An empty file gives an empty string; nullopt means it could not be opened or read.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Resources: could not read " + file.string());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

// An empty root takes the override away, and ContentRoot goes back to QUOLT_CONTENT or the search.
void Resources::SetContentRoot(fs::path root) {
  g_rootOverride = std::move(root);
  g_index.built = false;
}

std::vector<fs::path> Resources::ExecutableContentCandidates() {
  static const std::vector<fs::path> candidates = [] {
    std::vector<fs::path> out;
    char* base = SDL_GetBasePath();
    if (!base) return out;
    fs::path dir = fs::path(base).lexically_normal();
    // SDL hands over ownership of the base path, so it is freed once dir holds a copy.
    SDL_free(base);
    // The base path ends in a separator. Unless that is dropped, the first step up would remove
    // only the separator and try the same folder twice.
    if (!dir.has_filename()) dir = dir.parent_path();
    // The executable's folder and two above it: programs in a build tree sit one or two
    // folders below its root (app/quolt, tools/figure_strip/figure_strip).
    const fs::path relative(QUOLT_CONTENT_RELATIVE);
    // With the default relative path, a program in /opt/app/bin gives
    // /opt/app/share/quolt/content, /opt/share/quolt/content and /share/quolt/content, in that
    // order.
    for (int up = 0; up < 3; ++up) {
      out.push_back((dir / relative).lexically_normal());
      // At the file system root there is nothing further up to try.
      if (!dir.has_relative_path()) break;
      dir = dir.parent_path();
    }
    return out;
  }();
  return candidates;
}

fs::path Resources::ContentRoot() {
  if (!g_rootOverride.empty()) return g_rootOverride;
  if (const char* env = std::getenv("QUOLT_CONTENT"); env && *env) return fs::path(env);
  // The search runs once and its answer is kept, while the override and the environment variable
  // above are looked at on every call.
  static const fs::path found = [] {
    const auto candidates = ExecutableContentCandidates();
    std::error_code ec;
    for (const auto& c : candidates)
      if (fs::is_directory(c, ec)) return c;
#ifdef QUOLT_CONTENT_FALLBACK
    return fs::path(QUOLT_CONTENT_FALLBACK);
#else
    // When no candidate exists, the first is still returned, so later messages name the place
    // where the content was expected.
    return candidates.empty() ? fs::path("content") : candidates.front();
#endif
  }();
  return found;
}

// Follows the same order of sources as ContentRoot, so the error names the place that was really
// used, or every candidate tried.
bool Resources::CheckContentRoot() {
  const fs::path root = ContentRoot();
  std::error_code ec;
  if (fs::is_directory(root, ec)) return true;
  std::string where;
  if (!g_rootOverride.empty()) {
    where = root.string();
  } else if (const char* env = std::getenv("QUOLT_CONTENT"); env && *env) {
    where = root.string() + " (from QUOLT_CONTENT)";
  } else {
    for (const auto& c : ExecutableContentCandidates()) where += (where.empty() ? "" : ", ") + c.string();
    if (where.empty()) where = root.string();
  }
  Log::Error("the game's content folder was not found (looked in " + where +
             "); install the game with its content or set QUOLT_CONTENT to the content folder");
  return false;
}

void Resources::Rescan() { g_index.built = false; }

std::optional<fs::path> Resources::Find(std::string_view name) {
  const Index& index = CurrentIndex();
  auto it = index.byName.find(name);
  if (it == index.byName.end()) return std::nullopt;
  return index.root / it->second;
}

// A name that is not in the index gives nullopt without a log line; only a file that is known but
// unreadable is logged as an error.
std::optional<std::string> Resources::LoadText(std::string_view name) {
  auto file = Find(name);
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) Log::Error("Resources: could not read " + file->string());
  return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
  auto file = Find(name);
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) {
    Log::Error("Resources: could not read " + file->string());
    return std::nullopt;
  }
  // The parser throws on malformed text; the exception is turned into a log line and nullopt here,
  // so callers have one kind of failure to handle.
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& ex) {
    Log::Error("Resources: " + file->string() + " is not valid JSON: " + ex.what());
    return std::nullopt;
  }
}

std::vector<std::string> Resources::ListNames(std::string_view folder) {
  const Index& index = CurrentIndex();
  // Normalising lets "ui/./icons" match as "ui/icons"; a plain "." means the whole content folder,
  // like an empty name.
  fs::path prefix = fs::path(folder).lexically_normal();
  if (prefix == ".") prefix.clear();
  std::vector<std::string> names;
  for (const auto& [name, rel] : index.byName) {
    if (prefix.empty()) {
      names.push_back(name);
      continue;
    }
    // rel lies under prefix when prefix's parts are the first parts of rel.
    auto r = rel.begin();
    bool under = true;
    // Compares whole path parts instead of characters, so "ui" takes in "ui/icons/a.png" but not
    // "ui2/a.png".
    for (auto p = prefix.begin(); p != prefix.end(); ++p, ++r) {
      if (p->empty()) continue;  // trailing separator
      if (r == rel.end() || *r != *p) {
        under = false;
        break;
      }
    }
    if (under) names.push_back(name);
  }
  return names;  // std::map keeps them sorted
}

fs::path Resources::StreamingAssetsPath() { return ContentRoot() / kStreamingFolder; }

std::optional<fs::path> Resources::StreamingAssetPath(std::string_view fileName) {
  fs::path name(fileName);
  // Joining an absolute path would replace the streaming folder altogether, and ".." could climb
  // out of it, so both are refused, even in a name like "a/../b" that stays inside.
  bool refused = fileName.empty() || name.is_absolute() || name.has_root_path();
  for (const auto& part : name) refused |= part == "..";
  if (refused) {
    Log::Error("Resources: refused the streaming asset name \"" + std::string(fileName) + "\"");
    return std::nullopt;
  }
  fs::path file = StreamingAssetsPath() / name;
  std::error_code ec;
  // A missing file is not logged, so callers can use this to ask whether an asset exists.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

std::optional<std::string> Resources::ReadStreamingAsset(std::string_view fileName) {
  auto file = StreamingAssetPath(fileName);
  if (!file) return std::nullopt;
  auto bytes = ReadFile(*file);
  if (!bytes) Log::Error("Resources: could not read " + file->string());
  return bytes;
}

}  // namespace engine
