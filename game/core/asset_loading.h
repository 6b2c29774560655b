#pragma once
// Reading data assets by resource name (the stem of a file under content/).
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/serialize/record_json.h"

namespace game {

// The whole text of the named resource, or nullopt when there is none.
std::optional<std::string> LoadResourceText(std::string_view name);

// Test aid: resources answered from memory, or hidden, in place of the content folder.
class AssetOverrides {
 public:
  static void SetText(std::string name, std::string text);
  static void Hide(std::string name);
  static void Clear();
  // nullopt: no override; an override holding nullopt: hidden.
  static std::optional<std::optional<std::string>> Find(std::string_view name);
};

// A record asset read from the named resource. A missing resource gives nullopt with no log
// line (callers choose their own stand-by and message); a text that does not read as T gives
// nullopt, the reader's error line (naming the member) and one naming the asset.
template <class T>
std::optional<T> LoadRecordAsset(std::string_view name) {
  std::optional<std::string> text = LoadResourceText(name);
  if (!text) return std::nullopt;
  T value{};
  if (!engine::FromJson(*text, value)) {
    engine::Log::Error("Asset \"" + std::string(name) + "\" could not be read");
    return std::nullopt;
  }
  return value;
}

}  // namespace game
