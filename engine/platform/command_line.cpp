/*
 * Turns the program's arguments into run options in one pass from left to right. Each argument is
 * split into a flag and an optional inline value, then matched against the known flags, whose
 * values are checked before they are stored. The first problem ends the pass with a one-line
 * error, and options stored before it stay in `out`. An option that is absent leaves its field as
 * the caller set it, and a repeated one keeps its last value.
 */
#include "engine/platform/command_line.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// The end pointer must reach the end of the text, so "12x" fails although from_chars reads 12 from
// it. A number too large for the type fails through `ec`.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseU64(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s[0] == '-') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string Usage(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --headless          run without a window or audio device (fixed 1/60 s frames)\n"
         "  --frames N          stop after N frames (headless default: 600)\n"
         "  --scene NAME        first scene to load\n"
         "  --data-dir DIR      folder of the saved progress\n"
         "  --seed N            random seed\n"
         "  --screenshot FILE   write the last frame as PNG\n"
         "  --replay FILE       play back recorded input\n"
         "  --record FILE       record input to a file\n"
         "  --fullscreen        start in fullscreen (F11 toggles)\n"
         "  --width N, --height N   window or offscreen size in pixels\n"
         "  --font FILE         TrueType font for all text (default: DejaVu Sans)\n"
         "  --version           show the version\n"
         "  --help              show this text\n"
         "Logs go to stderr; a headless run writes its report, one line of JSON, to stdout.\n"
         "QUOLT_CONTENT names the content folder (default: share/quolt/content beside the program's\n"
         "folder); QUOLT_FONT names the font, like --font.\n";
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv, RunOptions& out) {
  CommandLineResult res;
  // Hands back a copy of the result, so a help or version flag set earlier is still set beside the
  // error.
  auto fail = [&](std::string msg) {
    res.ok = false;
    res.error = std::move(msg);
    return res;
  };
  std::vector<std::string> args;
  // A null entry becomes an empty string, which no flag matches, so it ends as an unknown option.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::string value;
    bool inlineValue = false;
    if (flag.rfind("--", 0) == 0) {
      // Splits at the first '=' only: "--data-dir=a=b" gives the value "a=b".
      if (auto eq = flag.find('='); eq != std::string::npos) {
        value = flag.substr(eq + 1);
        flag = flag.substr(0, eq);
        inlineValue = true;
      }
    }
    auto needValue = [&](std::string& v) -> bool {
      if (inlineValue) {
        v = value;
        return true;
      }
      // A following argument that starts with "--" counts as the next option, so "--scene
      // --headless" fails for want of a value; "--scene=--headless" passes the text on.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      // Moving `i` on consumes the value, so the main loop does not read it as an option.
      v = args[++i];
      return true;
    };
    auto noValue = [&]() { return !inlineValue; };

    if (flag == "--help" || flag == "-h") {
      // Parsing goes on after this, so a later bad option still makes the result fail.
      res.help = true;
    } else if (flag == "--version") {
      if (!noValue()) return fail("option --version takes no value");
      res.version = true;
    } else if (flag == "--headless") {
      if (!noValue()) return fail("option --headless takes no value");
      out.headless = true;
    } else if (flag == "--fullscreen") {
      if (!noValue()) return fail("option --fullscreen takes no value");
      out.fullscreen = true;
    } else if (flag == "--frames" || flag == "--width" || flag == "--height") {
      std::string v;
      if (!needValue(v)) return fail("option " + flag + " needs a value");
      long long n = 0;
      // The upper bound also keeps the casts to int below from losing digits. "--frames -5" gets
      // this far, since "-5" has a single dash, and is refused here.
      if (!ParseInt(v, n) || n <= 0 || n > 100000000)
        return fail("option " + flag + " needs a whole number above 0, got \"" + v + "\"");
      if (flag == "--frames") out.frames = static_cast<int>(n);
      if (flag == "--width") out.width = static_cast<int>(n);
      if (flag == "--height") out.height = static_cast<int>(n);
    } else if (flag == "--seed") {
      std::string v;
      if (!needValue(v)) return fail("option --seed needs a value");
      std::uint64_t n = 0;
      if (!ParseU64(v, n)) return fail("option --seed needs a whole number of 0 or more, got \"" + v + "\"");
      out.seed = n;
    } else if (flag == "--scene" || flag == "--data-dir" || flag == "--screenshot" || flag == "--replay" ||
               flag == "--record" || flag == "--font") {
      std::string v;
      // The empty check catches "--scene=", where an inline value is present but has no text.
      if (!needValue(v) || v.empty()) return fail("option " + flag + " needs a value");
      if (flag == "--scene") out.scene = v;
      if (flag == "--data-dir") out.dataDir = v;
      if (flag == "--screenshot") out.screenshot = v;
      if (flag == "--replay") out.replay = v;
      if (flag == "--record") out.record = v;
      if (flag == "--font") out.fontPath = v;
    } else {
      return fail("unknown option \"" + args[i] + "\"");
    }
  }
  // Checked after the loop because the two options may come in either order; the names are
  // compared as typed.
  if (!out.replay.empty() && !out.record.empty() && out.replay == out.record)
    return fail("--replay and --record name the same file");
  return res;
}

}  // namespace engine
