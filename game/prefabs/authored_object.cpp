/*
 * Turns a level object's JSON properties into typed values, names the object in log lines and
 * spawns its prefab. The typed reads look a property up through Find, check its type and range,
 * and return the value or a fallback. A missing property falls back silently, while an unusable
 * one goes through WrongType, which logs a warning. Problems sent through LevelError are also
 * counted; those warnings are not.
 */
#include "game/prefabs/authored_object.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/log.h"

namespace game {

namespace {

// An entry that is not an object or has no "value" counts as missing, so the reads fall back
// without a warning. The pointer leads into props and holds only while props stays unchanged.
const nlohmann::json* Find(const nlohmann::json& props, std::string_view prop) {
  auto it = props.find(std::string(prop));
  if (it == props.end() || !it->is_object() || !it->contains("value")) return nullptr;
  return &(*it)["value"];
}

void WrongType(const AuthoredObject& o, std::string_view prop, std::string_view expected) {
  engine::Log::Warning(o.Describe() + ": property '" + std::string(prop) + "' should be " + std::string(expected) +
                       "; the default is used");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A running total that nothing sets back to zero, so the count for one file is the difference
// between two LevelErrorCount calls.
int errorCount = 0;

}  // namespace

void LevelError(std::string_view text) {
  ++errorCount;
  engine::Log::Error(text);
}

int LevelErrorCount() { return errorCount; }

void AuthoredObject::Error(std::string_view text) const { LevelError(Describe() + ": " + std::string(text)); }

std::string AuthoredObject::Describe() const {
  if (id == 0) return className == kTileLayerClass ? file + ": tile layer '" + name + "'" : file + ": map";
  std::string out = file + ": object " + std::to_string(id);
  if (!name.empty()) out += " '" + name + "'";
  if (!className.empty()) out += " (" + className + ")";
  return out;
}

bool AuthoredObject::Has(std::string_view prop) const { return Find(properties, prop) != nullptr; }

float AuthoredObject::Float(std::string_view prop, float fallback) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return fallback;
  if (v->is_number()) {
    const double d = v->get<double>();
    // Checked before the cast, since narrowing a double beyond float's range is undefined: 1e300
    // gives the fallback.
    if (std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) return static_cast<float>(d);
    WrongType(*this, prop, "a number within a float's range");
    return fallback;
  }
  WrongType(*this, prop, "a number");
  return fallback;
}

int AuthoredObject::Int(std::string_view prop, int fallback) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return fallback;
  // Whole numbers only, and only those an int holds (a larger one would wrap).
  if (v->is_number()) {
    const double d = v->get<double>();
    // The range is tested on the double, before any conversion to int: 3.0 is accepted as 3, while
    // 2.5 and 3000000000 give the fallback.
    if (std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<int>::min()) &&
        d <= static_cast<double>(std::numeric_limits<int>::max()))
      return v->is_number_float() ? static_cast<int>(d) : v->get<int>();
  }
  WrongType(*this, prop, "a whole number");
  return fallback;
}

bool AuthoredObject::Bool(std::string_view prop, bool fallback) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  WrongType(*this, prop, "true or false");
  return fallback;
}

std::string AuthoredObject::String(std::string_view prop, std::string_view fallback) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  WrongType(*this, prop, "a text");
  return std::string(fallback);
}

engine::Color AuthoredObject::ColorValue(std::string_view prop, engine::Color fallback) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return fallback;
  // Tiled writes colors as "#AARRGGBB" (or "#RRGGBB").
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Six digits get an opaque alpha in front, so both forms parse alike. "#80FF0000" fills c with
    // about 0.5, 1, 0, 0, and the return moves alpha last: half-transparent red.
    if (s.size() == 6) s = "ff" + s;
    bool ok = s.size() == 8;
    float c[4] = {};
    for (int i = 0; ok && i < 4; ++i) {
      int hi = HexDigit(s[static_cast<size_t>(2 * i)]), lo = HexDigit(s[static_cast<size_t>(2 * i + 1)]);
      if (hi < 0 || lo < 0) ok = false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (ok) return {c[1], c[2], c[3], c[0]};
  }
  WrongType(*this, prop, "a color (#AARRGGBB)");
  return fallback;
}

int AuthoredObject::ObjectRef(std::string_view prop) const {
  const nlohmann::json* v = Find(properties, prop);
  if (!v) return 0;
  if ((v->is_number_integer() || v->is_number_unsigned()) && v->get<double>() >= 0 &&
      v->get<double>() <= static_cast<double>(std::numeric_limits<int>::max()))
    return v->get<int>();
  WrongType(*this, prop, "an object reference");
  return 0;
}

engine::GameObject* AuthoredObject::Spawn(const engine::Prefab& prefab) const {
  // Works on a copy, so the caller's prefab keeps its own active flag and name. className only
  // fills an empty prefab name; a named object overrides either after instantiation.
  engine::Prefab inactive = prefab;
  inactive.active = false;
  if (inactive.name.empty()) inactive.name = className;
  engine::GameObject* go = engine::GameObject::Instantiate(inactive, position, rotation);
  if (!name.empty()) go->name = name;
  return go;
}

}  // namespace game
