/*
 * Moves the player's settings between a QuoltSettings value, a JSON text in the key-value store,
 * and the audio device and window. Changes go through Set, which stores before it applies;
 * start-up goes through ApplyStored, which also installs the fullscreen listener. No current copy
 * is held here: Load parses the stored text anew, and the shared counter tells readers that their
 * own copy may be old.
 */
#include "game/core/quolt_settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/storage/key_value_store.h"

namespace game {

namespace {
// Raised by Set, by ApplyStored and by the fullscreen listener, so a reader holding a copy also
// notices a change made with F11.
unsigned g_revision = 0;
}  // namespace

// These names go into the stored document, so renaming one makes an already stored mode unreadable
// and it falls back to the default.
std::string_view OnScreenControlsModeName(OnScreenControlsMode mode) {
  switch (mode) {
    case OnScreenControlsMode::automatic: return "automatic";
    case OnScreenControlsMode::always: return "always";
    case OnScreenControlsMode::never: return "never";
  }
  return "automatic";
}

// Searches through OnScreenControlsModeName, so the two directions cannot disagree. The match is
// exact: "Always" gives nullopt.
std::optional<OnScreenControlsMode> OnScreenControlsModeFromName(std::string_view name) {
  for (auto m : {OnScreenControlsMode::automatic, OnScreenControlsMode::always, OnScreenControlsMode::never})
    if (OnScreenControlsModeName(m) == name) return m;
  return std::nullopt;
}

std::string QuoltSettings::ToJson() const {
  nlohmann::json j;
  // Volumes in tenths, so that stepping never stores 0.30000001.
  j["musicVolume"] = std::round(musicVolume * 100) / 100;
  j["effectsVolume"] = std::round(effectsVolume * 100) / 100;
  j["fullscreen"] = fullscreen;
  j["onScreenControls"] = std::string(OnScreenControlsModeName(onScreenControls));
  return j.dump();
}

QuoltSettings QuoltSettings::FromJson(std::string_view text, std::string* problems) {
  QuoltSettings out;
  std::vector<std::string> bad;
  // With exceptions turned off, malformed text yields a discarded value, which is no object and so
  // takes the same branch as a valid array or number.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    bad.push_back("the whole document");
  } else {
    const auto volume = [&](const char* key, float& field) {
      const auto it = j.find(key);
      // A missing key keeps the default and is not reported as a problem.
      if (it == j.end()) return;
      // Out-of-range volumes are rejected, not clamped: a stored 1.2 gives the default. An integer
      // 1 passes, since is_number covers integers too.
      if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 || it->get<double>() > 1)
        bad.emplace_back(key);
      else
        field = static_cast<float>(it->get<double>());
    };
    volume("musicVolume", out.musicVolume);
    volume("effectsVolume", out.effectsVolume);
    if (const auto it = j.find("fullscreen"); it != j.end()) {
      if (it->is_boolean())
        out.fullscreen = it->get<bool>();
      else
        bad.emplace_back("fullscreen");
    }
    if (const auto it = j.find("onScreenControls"); it != j.end()) {
      const auto mode = it->is_string() ? OnScreenControlsModeFromName(it->get<std::string>()) : std::nullopt;
      if (mode)
        out.onScreenControls = *mode;
      else
        bad.emplace_back("onScreenControls");
    }
  }
  if (problems) {
    problems->clear();
    for (std::size_t i = 0; i < bad.size(); ++i) *problems += (i ? ", " : "") + bad[i];
  }
  return out;
}

QuoltSettings QuoltSettings::Load(bool warn) {
  if (!engine::Prefs::HasKey(kKey)) return {};
  std::string problems;
  QuoltSettings s = FromJson(engine::Prefs::GetString(kKey), &problems);
  if (warn && !problems.empty())
    engine::Log::Warning("Settings: the stored \"" + std::string(kKey) +
                         "\" cannot be read in full; defaults used for " + problems);
  return s;
}

void QuoltSettings::Set(const QuoltSettings& settings) {
  QuoltSettings s = settings;
  // Clamping before storing matters because FromJson would refuse a value such as 1.1 on the next
  // Load and return the default instead.
  s.musicVolume = std::clamp(s.musicVolume, 0.0f, 1.0f);
  s.effectsVolume = std::clamp(s.effectsVolume, 0.0f, 1.0f);
  engine::Prefs::SetString(kKey, s.ToJson());
  ++g_revision;
  s.Apply();
}

unsigned QuoltSettings::Revision() { return g_revision; }

void QuoltSettings::Apply() const {
  engine::AudioDevice& device = engine::Audio::Device();
  device.SetMusicVolume(musicVolume);
  device.SetEffectsVolume(effectsVolume);
  if (engine::Platform* platform = engine::Platform::current()) {
    engine::Window& window = platform->window();
    // Changing only a volume therefore leaves the window alone.
    if (window.fullscreen() != fullscreen) window.SetFullscreen(fullscreen);
  }
}

void QuoltSettings::ApplyStored() {
  QuoltSettings stored = Load(true);
  // "--fullscreen" on the command line wins over a stored "windowed".
  if (engine::Platform* platform = engine::Platform::current())
    if (platform->window().fullscreen()) stored.fullscreen = true;
  stored.Apply();
  ++g_revision;
  // F11 changes fullscreen behind the settings' back: remember it too.
  engine::Window::SetFullscreenListener([](bool on) {
    QuoltSettings s = Load();
    // When the switch came from Set, the store already holds this value, because Set writes before
    // it calls Apply; nothing is written or counted twice.
    if (s.fullscreen == on) return;
    s.fullscreen = on;
    engine::Prefs::SetString(kKey, s.ToJson());
    ++g_revision;
  });
}

}  // namespace game
