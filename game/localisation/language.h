#pragma once
// The language service: the current language code and key lookups in the language file
// (the text resource "Language": one JSON object, "es" / "en" / "ru" -> key -> text).
//
//   title = Language::GetREALLanString("coming_soon");
//
// A lookup never fails: an empty text answers "@NULL", anything missing (no current language,
// no such language or key, no file, a file that is not well-formed) answers "@NULL-> " + key.
#include <string>
#include <string_view>

#include "game/core/drelm_singleton.h"

namespace game {

class Language : public DrelmSingleton<Language> {
 public:
  static constexpr std::string_view kTypeName = "Language";
  static constexpr std::string_view _nullAnswer = "@NULL";
  static constexpr std::string_view _defaultLanguage = "en";
  static constexpr std::string_view kMissingPrefix = "@NULL-> ";
  static constexpr std::string_view kEmptyKey = "Key String Vacio";

  // Parses the language file on every call (nothing is cached).
  static std::string GetREALLanString(std::string_view keyString);
  // "LAN: " + key, without a lookup.
  static std::string GetLanString(std::string_view keyString);

  static std::string GetGameLanguage();
  // Changes the current language; the saved record takes it over at the next main-scene start.
  static void SetGameLanguage(std::string language);
  static std::string DefaultLanguage() { return std::string(_defaultLanguage); }

  static bool CanChangeLanguage();
  static void SetCanChangeLanguage(bool value);

  // "es", "en" or "ru".
  static bool IsSupportedLanguage(std::string_view code);

 protected:
  // The current language starts as the one stored in the saved record (may be none).
  void Awake() override;

 private:
  std::string _textLanguage;
  bool _canChangeLanguage = false;
};

}  // namespace game
