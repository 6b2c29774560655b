/*
 * Answers text lookups for the current language from a parsed copy of the language asset. The
 * singleton holds the language code and the permission to change it, while the parsed document
 * lives in function statics, so changing language needs no new parse. Each failed step of a lookup
 * returns a marker text instead of throwing.
 */
#include "game/localisation/language.h"

#include "engine/log.h"
#include "game/core/game_elements.h"
#include "game/core/game_manager.h"
#include "nlohmann/json.hpp"

namespace game {

void Language::Awake() { _textLanguage = GameManager::GetPersistenceData().gameLanguage.value_or(""); }

std::string Language::GetREALLanString(std::string_view keyString) {
  // Built up front for all the failure exits: "coming_soon" gives "@NULL-> coming_soon".
  const std::string missing = std::string(kMissingPrefix) + std::string(keyString.empty() ? kEmptyKey : keyString);
  std::shared_ptr<const TextAsset> asset = GameElements::LanAsset();
  // The document is read once for as long as its text stays the same (a menu asks for dozens
  // of texts as it is built).
  static std::string parsedText;
  static nlohmann::json parsed = nlohmann::json::value_t::discarded;
  static bool hasParsed = false;
  // Compares the whole text, so a replaced asset is parsed again. A failed parse is remembered too
  // and not retried until the text changes.
  if (!hasParsed || parsedText != asset->text) {
    parsed = nlohmann::json::parse(asset->text, nullptr, /*allow_exceptions=*/false);
    parsedText = asset->text;
    hasParsed = true;
  }
  const nlohmann::json& root = parsed;
  // With exceptions off, malformed JSON arrives as a discarded value.
  if (root.is_discarded()) {
    // The stand-by text is known not to be a language document; the registry has warned already.
    if (!asset->standBy) engine::Log::Error("Language file \"" + asset->name + "\" is not well-formed JSON");
    return missing;
  }
  const std::string language = GetGameLanguage();
  if (!root.is_object()) return missing;
  auto lang = root.find(language);
  if (lang == root.end() || !lang->is_object()) return missing;
  auto entry = lang->find(std::string(keyString));
  if (entry == lang->end()) return missing;
  std::string text;
  // Other values are written as JSON, so 12 reads "12"; null leaves the text empty and ends as
  // "@NULL".
  if (entry->is_string())
    text = entry->get<std::string>();
  else if (!entry->is_null())
    text = entry->dump();
  if (text.empty()) return std::string(_nullAnswer);
  return text;
}

std::string Language::GetLanString(std::string_view keyString) { return "LAN: " + std::string(keyString); }

std::string Language::GetGameLanguage() {
  Language* self = Instance();
  return self ? self->_textLanguage : std::string();
}

// Takes any code unchecked; one absent from the file makes lookups answer the missing marker.
void Language::SetGameLanguage(std::string language) {
  if (Language* self = Instance()) self->_textLanguage = std::move(language);
}

bool Language::CanChangeLanguage() {
  Language* self = Instance();
  return self && self->_canChangeLanguage;
}

void Language::SetCanChangeLanguage(bool value) {
  if (Language* self = Instance()) self->_canChangeLanguage = value;
}

// Exact, case-sensitive match: "EN" is refused.
bool Language::IsSupportedLanguage(std::string_view code) { return code == "es" || code == "en" || code == "ru"; }

}  // namespace game
