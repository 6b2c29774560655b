/*
 * Turns custom events into lines of JSON text and appends them to a file, answering each event
 * with a result code. An event goes from Analytics to the installed service or the default one;
 * the JSON-lines backend checks the name and the value keys first, then formats the line and
 * writes it, so a rejected event leaves the file untouched.
 */
#include "engine/services/analytics.h"

#include <charconv>
#include <fstream>
#include <ostream>
#include <set>

#include "engine/clock/clock.h"
#include "engine/log.h"
#include "engine/serialize/record_json.h"
#include "engine/storage/paths.h"

namespace engine {

std::string AnalyticsValue::ToString() const {
  struct {
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(float v) const {
      std::string out;
      // std::to_string would give 12.500000 for 12.5; this is the number writer for JSON, so the
      // plain text and the JSON text of a float agree.
      jsontext::AppendNumber(out, v);
      return out;
    }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return v; }
  } visitor;
  return std::visit(visitor, value_);
}

void AnalyticsValue::AppendJson(std::string& out) const {
  // Only strings need quotes and escaping; the text of the other types is already valid JSON.
  if (const auto* s = Get<std::string>()) {
    jsontext::AppendString(out, *s);
  } else {
    out += ToString();  // a float that is not finite reads "null" here, which is JSON too
  }
}

std::ostream& operator<<(std::ostream& os, const AnalyticsValue& value) {
  // The quotes tell the string "3" from the integer 3; the content is not escaped, so this is not
  // JSON.
  if (value.Is<std::string>()) return os << '"' << value.ToString() << '"';
  return os << value.ToString();
}

std::string AnalyticsResultName(int code) {
  switch (static_cast<AnalyticsResult>(code)) {
    case AnalyticsResult::Ok: return "Ok";
    case AnalyticsResult::NotInitialized: return "NotInitialized";
    case AnalyticsResult::Disabled: return "Disabled";
    case AnalyticsResult::InvalidData: return "InvalidData";
    case AnalyticsResult::WriteFailed: return "WriteFailed";
  }
  return "Unknown(" + std::to_string(code) + ")";
}

// Adds no newline and does not look for repeated keys; CustomEvent does both. Without values the
// line ends in "values":{}}.
std::string JsonLinesAnalytics::FormatLine(const std::string& name, const AnalyticsValues& values, const DateTime& at) {
  std::string out = "{\"time\":";
  jsontext::AppendString(out, at.ToString());
  out += ",\"event\":";
  jsontext::AppendString(out, name);
  out += ",\"values\":{";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ',';
    first = false;
    jsontext::AppendString(out, key);
    out += ':';
    value.AppendJson(out);
  }
  out += "}}";
  return out;
}

std::filesystem::path JsonLinesAnalytics::File() const {
  return file_.empty() ? Paths::DataDir() / "analytics.jsonl" : file_;
}

int JsonLinesAnalytics::CustomEvent(const std::string& name, const AnalyticsValues& values) {
  if (name.empty()) {
    Log::Warning("Analytics: an event without a name was not sent");
    return static_cast<int>(AnalyticsResult::InvalidData);
  }
  // The views point into the keys of values, which stays unchanged while the set lives.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : values) {
    if (!seen.insert(key).second) {
      Log::Warning("Analytics: event \"" + name + "\" names the value \"" + key + "\" twice; not sent");
      return static_cast<int>(AnalyticsResult::InvalidData);
    }
  }
  std::filesystem::path file = File();
  // Opened anew for each event and only ever appended to; binary mode keeps the newline a single
  // byte on every platform.
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << FormatLine(name, values, DateTime::Now()) << '\n';
  // Flushed before the test because a failed write may only show once the buffer is emptied. A
  // failed open also leaves the stream in error, so one test covers both.
  out.flush();
  if (!out) {
    Log::Warning("Analytics: could not append event \"" + name + "\" to " + file.string());
    return static_cast<int>(AnalyticsResult::WriteFailed);
  }
  return static_cast<int>(AnalyticsResult::Ok);
}

namespace {
AnalyticsService* g_service = nullptr;
JsonLinesAnalytics& DefaultService() {
  static JsonLinesAnalytics service;
  return service;
}
}  // namespace

void Analytics::SetService(AnalyticsService* service) { g_service = service; }

AnalyticsService& Analytics::Service() { return g_service ? *g_service : DefaultService(); }

}  // namespace engine
