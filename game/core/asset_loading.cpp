/*
 * Looks up resource text by name, first in an in-memory override map and then in the engine's
 * resources. The map is shared program-wide and keeps its entries until Clear().
 */
#include "game/core/asset_loading.h"

#include <map>

#include "engine/resources/resources.h"

namespace game {
namespace {
// The transparent std::less<> lets Find search by string_view without building a std::string.
std::map<std::string, std::optional<std::string>, std::less<>>& Overrides() {
  static std::map<std::string, std::optional<std::string>, std::less<>> overrides;
  return overrides;
}
}  // namespace

void AssetOverrides::SetText(std::string name, std::string text) { Overrides()[std::move(name)] = std::move(text); }
void AssetOverrides::Hide(std::string name) { Overrides()[std::move(name)] = std::nullopt; }
void AssetOverrides::Clear() { Overrides().clear(); }
std::optional<std::optional<std::string>> AssetOverrides::Find(std::string_view name) {
  auto it = Overrides().find(name);
  if (it == Overrides().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> LoadResourceText(std::string_view name) {
  // The outer optional tells whether an override exists; a hidden name returns its inner nullopt
  // here and never reaches the resources.
  if (auto overridden = AssetOverrides::Find(name)) return *overridden;
  return engine::Resources::LoadText(name);
}

}  // namespace game
