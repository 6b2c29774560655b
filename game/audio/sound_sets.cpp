/*
 * Reads a JSON object into a struct of clips, guided by a table that pairs each key with a member
 * pointer. One template serves both sets, with each FromJson supplying its own set name and table.
 * Clips are made during the read, so that cost falls on loading the set. A bad member is logged
 * and skipped while the rest still loads.
 */
#include "game/audio/sound_sets.h"

#include <utility>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace game {
namespace {

template <class Set, size_t N>
std::optional<Set> ReadSet(std::string_view setName, std::string_view text,
                           const std::pair<const char*, ClipRef Set::*> (&fields)[N]) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text parses to a discarded value, which is not an object
  // either, so this one test covers both failures.
  if (!doc.is_object()) {
    engine::Log::Error("Sound set \"" + std::string(setName) + "\" is not a JSON object");
    return std::nullopt;
  }
  Set set;
  for (const auto& [key, value] : doc.items()) {
    bool known = false;
    for (const auto& [name, member] : fields) {
      if (key != name) continue;
      // Set before the type check, so a known key with a wrong value is not also reported as
      // unknown.
      known = true;
      if (!value.is_string()) {
        engine::Log::Warning("Sound set \"" + std::string(setName) + "\": \"" + key + "\" must name a recipe");
      } else {
        // A null clip is stored as it comes; LoadRecipeClip has already logged why.
        set.*member = LoadRecipeClip(value.template get<std::string>());
      }
    }
    if (!known) engine::Log::Warning("Sound set \"" + std::string(setName) + "\" has no clip \"" + key + "\"");
  }
  return set;
}

// A field added to the struct needs a row here too, otherwise its key is reported as unknown and
// the clip stays null.
const std::pair<const char*, ClipRef ObjectsSounds::*> kObjectFields[] = {
    {"obj_Switch", &ObjectsSounds::obj_Switch},
    {"obj_Coin", &ObjectsSounds::obj_Coin},
    {"obj_Final", &ObjectsSounds::obj_Final},
    {"obj_Checkpoint", &ObjectsSounds::obj_Checkpoint},
    {"objThwomp_Alert", &ObjectsSounds::objThwomp_Alert},
    {"objThwomp_Land", &ObjectsSounds::objThwomp_Land},
    {"objSpring_Activate", &ObjectsSounds::objSpring_Activate},
    {"uiButton", &ObjectsSounds::uiButton},
    {"uiSelect", &ObjectsSounds::uiSelect},
    {"uiError", &ObjectsSounds::uiError},
};

const std::pair<const char*, ClipRef UISounds::*> kUiFields[] = {
    {"window_show", &UISounds::window_show},       {"window_hide", &UISounds::window_hide},
    {"window_next", &UISounds::window_next},       {"window_alert", &UISounds::window_alert},
    {"window_word", &UISounds::window_word},       {"trivia_start", &UISounds::trivia_start},
    {"trivia_next", &UISounds::trivia_next},       {"trivia_star", &UISounds::trivia_star},
    {"trivia_correct", &UISounds::trivia_correct}, {"trivia_false", &UISounds::trivia_false},
    {"changeFigure", &UISounds::changeFigure},     {"woodenOpen", &UISounds::woodenOpen},
    {"woodenClose", &UISounds::woodenClose},
};

}  // namespace

std::optional<ObjectsSounds> ObjectsSounds::FromJson(std::string_view text) {
  return ReadSet<ObjectsSounds>("ObjSfx", text, kObjectFields);
}

std::optional<UISounds> UISounds::FromJson(std::string_view text) {
  return ReadSet<UISounds>("UiSfx", text, kUiFields);
}

}  // namespace game
