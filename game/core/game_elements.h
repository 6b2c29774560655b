#pragma once
// The asset registry: the two sound sets and the language file, loaded by resource name on first
// use and kept for the run. A missing resource is replaced by an empty stand-by asset with one
// warning, so callers always receive an asset.
//
//   GameSound::PlayAudioclip(GameElements::ObjSfx()->obj_Coin);
#include <memory>
#include <string>
#include <string_view>

#include "game/audio/sound_sets.h"
#include "game/core/drelm_singleton.h"

namespace game {

// A text resource.
struct TextAsset {
  std::string name;
  std::string text;
  // True for the registry's stand-by (no such resource was found).
  bool standBy = false;
};

class GameElements : public DrelmSingleton<GameElements> {
 public:
  static constexpr std::string_view kTypeName = "GameElements";

  static constexpr std::string_view _objSoundsPath = "ObjSfx";
  static constexpr std::string_view _uiSoundsPath = "UiSfx";
  static constexpr std::string_view _lanAssetPath = "Language";
  static constexpr std::string_view kStandByLanguageText =
      "Archivo vacio creado al no encontrar el archivo real en resources";

  // The cached asset; loaded (or stood in for) on first use.
  static std::shared_ptr<const ObjectsSounds> ObjSfx();
  static std::shared_ptr<const UISounds> UiSfx();
  static std::shared_ptr<const TextAsset> LanAsset();

  // Always (re)load from the resources and replace the cached asset.
  static std::shared_ptr<const ObjectsSounds> ForceObjSounds();
  static std::shared_ptr<const UISounds> ForceUiSounds();
  static std::shared_ptr<const TextAsset> ForceLanAsset();

 private:
  std::shared_ptr<const ObjectsSounds> _objSfx;
  std::shared_ptr<const UISounds> _uiSfx;
  std::shared_ptr<const TextAsset> _lanAsset;
};

}  // namespace game
