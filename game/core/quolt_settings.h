#pragma once
// The player's settings: music and effects volume, fullscreen (desktop) and when the on-screen
// controls show. One JSON document under its own key of the key-value store ("QuoltSettings",
// never inside the saved progress):
//
//   { "musicVolume": 0.8, "effectsVolume": 1, "fullscreen": false, "onScreenControls": "automatic" }
//
// Reading never fails: a value that cannot be read (not JSON, a wrong type, out of range, an
// unknown mode) gives that setting's default and one warning line for the whole document.
// Start-up applies the stored settings to the audio device and the window.
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class OnScreenControlsMode { automatic, always, never };

std::string_view OnScreenControlsModeName(OnScreenControlsMode mode);
std::optional<OnScreenControlsMode> OnScreenControlsModeFromName(std::string_view name);

struct QuoltSettings {
  static constexpr std::string_view kKey = "QuoltSettings";
  static constexpr float kVolumeStep = 0.1f;

  float musicVolume = 0.8f;
  float effectsVolume = 1.0f;
  bool fullscreen = false;
  OnScreenControlsMode onScreenControls = OnScreenControlsMode::automatic;

  std::string ToJson() const;
  // Defaults for what cannot be read; `problems` names those settings (empty when all is well).
  static QuoltSettings FromJson(std::string_view text, std::string* problems = nullptr);

  // The stored settings (defaults when nothing is stored), read from the store each time;
  // `warn`: one warning line when the stored document cannot be read in full.
  static QuoltSettings Load(bool warn = false);
  // Stores and applies.
  static void Set(const QuoltSettings& settings);
  // Counts the changes made through Set (readers that keep a copy compare it).
  static unsigned Revision();
  // Volumes to the audio device; fullscreen to the window when there is one.
  void Apply() const;
  // Start-up: reads (with the warning), applies, and remembers F11 from now on.
  static void ApplyStored();

  bool operator==(const QuoltSettings&) const = default;
};

}  // namespace game
