/*
 * Sends each message to the current LogCapture, if there is one, and then to stderr. The capture
 * pointer, print level and quiet flag are shared by the whole process and are read in Write, which
 * every level goes through.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_printLevel = LogLevel::Info;
bool g_quiet = false;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // Recorded before the filter below, so a capture also sees messages that are too low or silenced
  // for printing.
  if (g_capture) g_capture->lines_.push_back({level, std::string(text)});
  // Compares the enum's numeric values, so a level prints when it is at or above g_printLevel.
  if (g_quiet || static_cast<int>(level) < static_cast<int>(g_printLevel)) return;
  // Every level goes to stderr: stdout carries only a program's own output (the headless
  // report, a tool's answer).
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

// Captures nest: the newest receives the messages and its destructor hands them back to the one
// before, so they must end in reverse order of creation.
LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}
// Matches the whole text, unlike Contains, which accepts a fragment anywhere in a line.
int LogCapture::Count(LogLevel level, std::string_view exactText) const {
  int n = 0;
  for (const auto& l : lines_) n += (l.level == level && l.text == exactText);
  return n;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
