#pragma once
// The shipped levels and their tracks, for the tests that play every one of them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace shipped {

inline const std::filesystem::path kLevels = std::filesystem::path(QUOLT_CONTENT_DIR) / "levels";

// The numbers N of the content/levels/Level_N.tmj files, ascending.
inline std::vector<int> Levels() {
  std::vector<int> levels;
  const std::regex name(R"(Level_([0-9]+)\.tmj)");
  for (const auto& entry : std::filesystem::directory_iterator(kLevels)) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1].str()));
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

// Level N's track, content/levels/replays/Level_N_track.replay.
inline std::filesystem::path Track(int n) {
  return kLevels / "replays" / ("Level_" + std::to_string(n) + "_track.replay");
}

// The frame of a track's last event (0 when it has none).
inline int LastTrackFrame(const std::filesystem::path& track) {
  std::ifstream in(track);
  std::string line;
  int last = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int frame = 0;
    if (words >> frame) last = std::max(last, frame);
  }
  return last;
}

}  // namespace shipped
