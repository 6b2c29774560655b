// The language file, looked up the way the game's texts do.
#include "fuzz_common.h"
#include "game/core/asset_loading.h"
#include "game/localisation/language.h"

QUOLT_FUZZ_TARGET(language) {
  game::AssetOverrides::SetText("Language", std::string(fuzz::Text(data, size)));
  for (const char* key : {"coming_soon", "", "level_1"}) game::Language::GetREALLanString(key);
  game::AssetOverrides::Clear();
  return 0;
}
