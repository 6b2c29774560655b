/*
 * Keeps one program-wide table from class name to builder; a pointer from Find holds until Clear,
 * but registering the class again changes the builder behind it.
 */
#include "game/prefabs/prefab_registry.h"

#include <map>

namespace game {

namespace {
// Created on first use, so registration works however early it runs. std::less<> allows lookups by
// string_view without building a string.
std::map<std::string, PrefabBuilder, std::less<>>& Table() {
  static std::map<std::string, PrefabBuilder, std::less<>> table;
  return table;
}
}  // namespace

void PrefabRegistry::Register(std::string className, PrefabBuilder builder) {
  Table()[std::move(className)] = std::move(builder);
}

bool PrefabRegistry::Has(std::string_view className) { return Table().count(className) != 0; }

const PrefabBuilder* PrefabRegistry::Find(std::string_view className) {
  auto it = Table().find(className);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> PrefabRegistry::ClassNames() {
  std::vector<std::string> out;
  for (const auto& [name, builder] : Table()) out.push_back(name);
  return out;
}

void PrefabRegistry::Clear() { Table().clear(); }

}  // namespace game
