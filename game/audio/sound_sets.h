#pragma once
// The sound sets of level objects ("ObjSfx") and of menus and panels ("UiSfx").
//
// A set is authored as a JSON file under content/sounds/ whose members are the fields below,
// each naming a synthesizer recipe (content/sounds/recipes/<name>.json). A field left out, or
// naming a recipe that cannot be made, stays absent; absent clips are silently ignored by
// GameSound.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AudioClip;
}

namespace game {

using ClipRef = std::shared_ptr<const engine::AudioClip>;

// Clip made from the named synthesizer recipe; nullptr (and one warning) when it cannot be made.
ClipRef LoadRecipeClip(std::string_view recipeName);

struct ObjectsSounds {
  ClipRef obj_Switch;
  ClipRef obj_Coin;
  ClipRef obj_Final;
  ClipRef obj_Checkpoint;
  ClipRef objThwomp_Alert;
  ClipRef objThwomp_Land;
  ClipRef objSpring_Activate;
  ClipRef uiButton;
  ClipRef uiSelect;
  ClipRef uiError;

  // Reads a set document; nullopt (with one error line) when it is not a JSON object.
  static std::optional<ObjectsSounds> FromJson(std::string_view text);
};

struct UISounds {
  ClipRef window_show;
  ClipRef window_hide;
  ClipRef window_next;
  ClipRef window_alert;
  ClipRef window_word;
  ClipRef trivia_start;
  ClipRef trivia_next;
  ClipRef trivia_star;
  ClipRef trivia_correct;
  ClipRef trivia_false;
  ClipRef changeFigure;
  ClipRef woodenOpen;
  ClipRef woodenClose;

  static std::optional<UISounds> FromJson(std::string_view text);
};

}  // namespace game
