/*
 * Converts input recordings between text and a list of events ordered by frame. ParseReplay takes
 * one event per line, checks the words from left to right, and logs and skips a bad line without
 * giving up on the rest. WriteReplay picks the shortest action word that ParseReplay will read
 * back as the same kind of event.
 */
#include "engine/replay/replay.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/input/control_path.h"
#include "engine/log.h"

namespace engine {

namespace {

// A finite number ("nan", "inf" and values beyond a float are refused: they
// would reach the figures' movement as they are).
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  errno = 0;
  // Requiring end to reach the end of the string refuses trailing characters, as in "1.5x". errno
  // is cleared first because strtof sets it only on failure.
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

std::string FormatFloat(float v) {
  char buf[32];
  // Nine significant digits are enough for any float to read back as the same value.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::optional<Replay> ParseReplay(std::string_view text, std::string_view sourceName) {
  Replay replay;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  std::int64_t lastFrame = 0;
  const std::string source(sourceName);
  while (std::getline(in, line)) {
    ++lineNo;
    // A comment may start anywhere in a line, so a '#' inside a control path would cut the path
    // short.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto bad = [&](const std::string& why) {
      Log::Error(source + ":" + std::to_string(lineNo) + ": " + why + "; the line is skipped");
    };
    ReplayEvent e;
    auto [ptr, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
    // from_chars stops at the first character that does not fit, so the pointer check is what
    // refuses "12a".
    if (ec != std::errc() || ptr != w[0].data() + w[0].size() || e.frame < 0) {
      bad("'" + w[0] + "' is not a frame number");
      continue;
    }
    if (w.size() < 3 || w[2].empty() || w[2][0] != '<') {
      bad("expected '<frame> press|release|set <control path>'");
      continue;
    }
    if (!ParseControlPath(w[2])) {
      bad("'" + w[2] + "' is not a control path of a known device");
      continue;
    }
    e.path = w[2];
    if (w[1] == "press" && w.size() == 3) {
      e.value = {1, 0};
    } else if (w[1] == "release" && w.size() == 3) {
      e.value = {0, 0};
    } else if (w[1] == "set" && (w.size() == 4 || w.size() == 5)) {
      float x = 0, y = 0;
      if (!ParseFloat(w[3], x) || (w.size() == 5 && !ParseFloat(w[4], y))) {
        bad("'set' needs one or two numbers");
        continue;
      }
      e.value = {x, y};
      // A fifth word makes the event a vector even when y is 0; WriteReplay relies on this flag to
      // tell the two forms apart.
      e.isVector = w.size() == 5;
    } else {
      bad("unknown action '" + w[1] + "'");
      continue;
    }
    if (e.frame < lastFrame)
      Log::Warning(source + ":" + std::to_string(lineNo) + ": frame " + std::to_string(e.frame) +
                   " comes after frame " + std::to_string(lastFrame) + "; events play in frame order");
    // Keeping the highest frame means that each late line is reported: after frame 10, both 5 and
    // 7 draw a warning.
    lastFrame = std::max(lastFrame, e.frame);
    replay.events.push_back(std::move(e));
  }
  // The sort must be stable, so that a press and a release on the same frame keep their order from
  // the text.
  std::stable_sort(replay.events.begin(), replay.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return replay;
}

std::string WriteReplay(const Replay& replay) {
  std::string out = "# quolt input replay: <frame> press|release|set <control path> [x [y]]\n";
  for (const ReplayEvent& e : replay.events) {
    out += std::to_string(e.frame) + " ";
    // Vectors are tested first, because a vector of (1, 0) would otherwise be written as a press
    // and lose its second axis when read back.
    if (e.isVector)
      out += "set " + e.path + " " + FormatFloat(e.value.x) + " " + FormatFloat(e.value.y);
    else if (e.value.x == 1 && e.value.y == 0)
      out += "press " + e.path;
    else if (e.value.x == 0 && e.value.y == 0)
      out += "release " + e.path;
    else
      out += "set " + e.path + " " + FormatFloat(e.value.x);
    out += "\n";
  }
  return out;
}

}  // namespace engine
