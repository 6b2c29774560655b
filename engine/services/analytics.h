#pragma once
// The analytics service: custom events with a name and named values, answered with a result
// code (0 = ok). The default backend appends one JSON object per event to
// Paths::DataDir()/"analytics.jsonl"; tests install a RecordingAnalytics.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class DateTime;

// One value of an event: an integer, a 32-bit float, a boolean or a string.
class AnalyticsValue {
 public:
  using Variant = std::variant<int, float, bool, std::string>;

  AnalyticsValue(int v) : value_(v) {}                            // NOLINT: values are written inline
  AnalyticsValue(float v) : value_(v) {}                          // NOLINT
  AnalyticsValue(double v) : value_(static_cast<float>(v)) {}     // NOLINT: kept as a 32-bit float
  AnalyticsValue(bool v) : value_(v) {}                           // NOLINT
  AnalyticsValue(std::string v) : value_(std::move(v)) {}         // NOLINT
  AnalyticsValue(std::string_view v) : value_(std::string(v)) {}  // NOLINT
  AnalyticsValue(const char* v) : value_(std::string(v)) {}       // NOLINT

  const Variant& value() const { return value_; }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(value_);
  }
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&value_);
  }

  // 12.5, 3, true, text as it is.
  std::string ToString() const;
  // The value as JSON text: 12.5, 3, true, "text".
  void AppendJson(std::string& out) const;

  bool operator==(const AnalyticsValue&) const = default;

 private:
  Variant value_;
};

std::ostream& operator<<(std::ostream& os, const AnalyticsValue& value);

// In the order they were added.
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

enum class AnalyticsResult : int {
  Ok = 0,
  NotInitialized = 1,
  Disabled = 2,
  InvalidData = 3,
  WriteFailed = 4,
};
// "Ok", "InvalidData", ...; "Unknown(code)" for any other code.
std::string AnalyticsResultName(int code);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual int CustomEvent(const std::string& name, const AnalyticsValues& values) = 0;
};

// Appends {"time":"2024-03-09 14:30:00","event":"Level_Completed","values":{"Level":2,...}}
// and a newline per event. An empty event name or a value name given twice is InvalidData
// (nothing written); a file that cannot be written is WriteFailed. Each is one warning line.
class JsonLinesAnalytics : public AnalyticsService {
 public:
  // Writes to Paths::DataDir()/"analytics.jsonl", looked up at each event.
  JsonLinesAnalytics() = default;
  explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

  int CustomEvent(const std::string& name, const AnalyticsValues& values) override;
  std::filesystem::path File() const;

  static std::string FormatLine(const std::string& name, const AnalyticsValues& values, const DateTime& at);

 private:
  std::filesystem::path file_;
};

// Keeps every event and answers with a scripted result.
class RecordingAnalytics : public AnalyticsService {
 public:
  struct Event {
    std::string name;
    AnalyticsValues values;
  };

  int CustomEvent(const std::string& name, const AnalyticsValues& values) override {
    events_.push_back({name, values});
    return result_;
  }

  void SetResult(int code) { result_ = code; }
  void SetResult(AnalyticsResult code) { result_ = static_cast<int>(code); }
  const std::vector<Event>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
  int result_ = 0;
};

class Analytics {
 public:
  // Non-owning; nullptr goes back to the default JSON-lines backend.
  static void SetService(AnalyticsService* service);
  static AnalyticsService& Service();
  static int CustomEvent(const std::string& name, const AnalyticsValues& values = {}) {
    return Service().CustomEvent(name, values);
  }
};

}  // namespace engine
