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

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources {
 public:
  // The content root is, in this order: the path given here; $QUOLT_CONTENT when set; the
  // folder share/quolt/content found from the executable's own folder (an installed game:
  // <prefix>/bin/quolt and <prefix>/share/quolt/content; a build tree holds a link of that
  // name to the repository's content, which is how the programs in it find theirs). An empty
  // path goes back to that default.
  static void SetContentRoot(std::filesystem::path root);
  static std::filesystem::path ContentRoot();
  // True when ContentRoot() is a folder. Otherwise one error line says where the content was
  // looked for and how to point the game at it (a program cannot run without it).
  static bool CheckContentRoot();
  // The folders next to the executable where the content is looked for, first match wins.
  static std::vector<std::filesystem::path> ExecutableContentCandidates();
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
