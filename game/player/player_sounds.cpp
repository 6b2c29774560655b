/*
 * Builds a figure's sound set from a JSON resource, turning each recipe into a synthesized clip.
 * Problems in the data are logged and leave the affected clips empty, so callers get a set object
 * even when nothing could be read. Loaded sets are shared through a cache that does not keep them
 * alive.
 */
#include "game/player/player_sounds.h"

#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/log.h"
#include "game/core/asset_loading.h"

namespace game {

namespace {

// An object is the recipe itself and its clip is named after set and field, such as
// "Set.jumpSound" or "Set.steps[0]". A string is a resource whose text is the recipe, and the clip
// takes the resource's name. A null entry stays empty without a warning.
engine::AudioClip MakeClip(const nlohmann::json& entry, const std::string& setName, const std::string& field) {
  const std::string clipName = setName + "." + field;
  if (entry.is_object()) return engine::SynthesizeClip(entry, clipName);
  if (entry.is_string()) {
    const std::string resource = entry.get<std::string>();
    if (std::optional<std::string> text = LoadResourceText(resource)) return engine::SynthesizeClip(*text, resource);
    engine::Log::Warning("PlayerSounds \"" + setName + "\": no existe el sonido '" + resource + "' de " + field);
    return {};
  }
  if (!entry.is_null())
    engine::Log::Warning("PlayerSounds \"" + setName + "\": " + field + " no es una receta ni un nombre");
  return {};
}

void ReadClip(const nlohmann::json& doc, const std::string& setName, const char* field, engine::AudioClip& out) {
  // An absent field leaves the clip empty without a warning.
  if (auto it = doc.find(field); it != doc.end()) out = MakeClip(*it, setName, field);
}

void ReadClips(const nlohmann::json& doc, const std::string& setName, const char* field,
               std::vector<engine::AudioClip>& out) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  if (!it->is_array()) {
    engine::Log::Warning("PlayerSounds \"" + setName + "\": " + field + " no es una lista");
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    engine::AudioClip clip = MakeClip((*it)[i], setName, std::string(field) + "[" + std::to_string(i) + "]");
    // Empty clips are left out, so a random pick from the list cannot land on silence. Later clips
    // move up: if entry 0 fails, entry 1 becomes element 0, while messages keep the JSON index.
    if (!clip.empty()) out.push_back(std::move(clip));
  }
}

}  // namespace

std::shared_ptr<const PlayerSounds> PlayerSoundsFromJson(std::string_view text, std::string_view name) {
  auto set = std::make_shared<PlayerSounds>();
  const std::string setName(name);
  // The false turns off exceptions, so bad text comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("PlayerSounds \"" + setName + "\" could not be read");
    return set;
  }
  ReadClip(doc, setName, "alertSound", set->alertSound);
  ReadClip(doc, setName, "jumpSound", set->jumpSound);
  ReadClip(doc, setName, "landHardSound", set->landHardSound);
  ReadClip(doc, setName, "landSoftSound", set->landSoftSound);
  ReadClip(doc, setName, "growSound", set->growSound);
  ReadClip(doc, setName, "shrinkSound", set->shrinkSound);
  ReadClips(doc, setName, "steps", set->steps);
  ReadClip(doc, setName, "popSound", set->popSound);
  ReadClips(doc, setName, "deads", set->deads);
  return set;
}

std::shared_ptr<const PlayerSounds> LoadPlayerSounds(std::string_view name) {
  std::optional<std::string> text = LoadResourceText(name);
  if (!text) {
    engine::Log::Warning("PlayerSounds \"" + std::string(name) + "\" no existe, la figura queda sin sonidos");
    return std::make_shared<PlayerSounds>();
  }
  // Figures of one set share its sounds while any of them is alive (the
  // synthesis gives the same samples every time): one copy, made once.
  static std::map<std::string, std::weak_ptr<const PlayerSounds>, std::less<>> shared;
  // The text is part of the key, so a resource whose content has changed gets a new set even under
  // the same name.
  std::string key = std::string(name) + '\n' + *text;
  if (auto it = shared.find(key); it != shared.end())
    if (auto kept = it->second.lock()) return kept;
  // Runs only on a miss and clears entries whose set has died, so the map does not grow with dead
  // keys.
  for (auto it = shared.begin(); it != shared.end();) it = it->second.expired() ? shared.erase(it) : std::next(it);
  auto set = PlayerSoundsFromJson(*text, name);
  shared[std::move(key)] = set;
  return set;
}

}  // namespace game
