#pragma once
// Where the game keeps what it writes: the saved store, analytics lines, screenshots.
#include <filesystem>

namespace engine {

class Paths {
 public:
  // The user's data folder, created on first use:
  //   set with SetDataDir (the --data-dir option), else $XDG_DATA_HOME/quolt,
  //   else $HOME/.local/share/quolt, else ./quolt-data.
  // A folder that cannot be created is logged once per folder and still returned.
  static std::filesystem::path DataDir();
  // The same folder, not created.
  static std::filesystem::path ChosenDataDir();
  // An empty path goes back to the default above.
  static void SetDataDir(std::filesystem::path dir);
};

}  // namespace engine
