/*
 * Holds two program-wide registries, the reset functions and the prefabs found by name; ResetAll
 * leaves the prefabs in place.
 */
#include "game/core/drelm_singleton.h"

#include <map>

namespace game {
namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
std::map<std::string, engine::Prefab, std::less<>>& Templates() {
  static std::map<std::string, engine::Prefab, std::less<>> templates;
  return templates;
}
}  // namespace

void DrelmSingletons::ResetAll() {
  for (auto reset : Resets()) reset();
}

void DrelmSingletons::RegisterReset(void (*reset)()) {
  // The same function may be registered repeatedly; it still runs once per ResetAll.
  for (auto r : Resets())
    if (r == reset) return;
  Resets().push_back(reset);
}

void SingletonTemplates::Register(std::string name, engine::Prefab prefab) {
  Templates()[std::move(name)] = std::move(prefab);
}

// The pointer stays valid while other names are registered, until Clear.
const engine::Prefab* SingletonTemplates::Find(std::string_view name) {
  auto it = Templates().find(name);
  return it == Templates().end() ? nullptr : &it->second;
}

void SingletonTemplates::Clear() { Templates().clear(); }

}  // namespace game
