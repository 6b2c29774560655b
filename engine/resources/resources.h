#pragma once
// Named resources from the content folder.
//
// A resource's name is the file name without its extension, wherever the file lies under the
// content root: "Language" is content/localisation/Language.json. The index of names is built
// on first use and again after SetContentRoot, a change of the content root, or Rescan. When two files
// share a name, a warning names both and the first in sorted path order wins. Files and
// folders whose names start with '.' and the streaming folder (content/streaming/, read by
// file name through ReadStreamingAsset) are not named resources.
//
// A name that matches nothing answers nullopt without a log line: callers decide what a
// missing resource means and say so themselves.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  // An empty path goes back to the default: $QUOLT_CONTENT when set, else the repository's
  // content folder (QUOLT_CONTENT_DIR).
  static void SetContentRoot(std::filesystem::path root);
  static std::filesystem::path ContentRoot();
  // Reads the folder again (files added or removed while running).
  static void Rescan();

  static std::optional<std::filesystem::path> Find(std::string_view name);
  // The whole file, bytes as they are.
  static std::optional<std::string> LoadText(std::string_view name);
  // The file parsed as JSON; text that is not JSON logs an error naming the file.
  static std::optional<nlohmann::json> LoadJson(std::string_view name);
  // The names of the resources under ContentRoot()/folder (all of them for ""), sorted.
  static std::vector<std::string> ListNames(std::string_view folder);

  // ContentRoot()/"streaming".
  static std::filesystem::path StreamingAssetsPath();
  // The file of that name in the streaming folder, if it exists. Names may have subfolders
  // ("intro/TestQuolt.jpg"); absolute names and names with ".." are refused with an error.
  static std::optional<std::filesystem::path> StreamingAssetPath(std::string_view fileName);
  // Its bytes (binary-safe).
  static std::optional<std::string> ReadStreamingAsset(std::string_view fileName);
};

}  // namespace engine
