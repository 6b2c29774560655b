#include "game/core/game_elements.h"

#include "engine/log.h"
#include "game/core/asset_loading.h"

namespace game {
namespace {

template <class Set>
std::shared_ptr<const Set> LoadSoundSet(std::string_view name) {
  // Stays empty when there is no text, or should FromJson give no set; both end in the warning and
  // a default-built set.
  std::optional<Set> set;
  if (std::optional<std::string> text = LoadResourceText(name)) set = Set::FromJson(*text);
  if (!set) {
    engine::Log::Warning(std::string(name) + " No existe.");
    return std::make_shared<const Set>();
  }
  return std::make_shared<const Set>(std::move(*set));
}

std::shared_ptr<const TextAsset> LoadLanguage() {
  if (std::optional<std::string> text = LoadResourceText(GameElements::_lanAssetPath))
    return std::make_shared<const TextAsset>(TextAsset{std::string(GameElements::_lanAssetPath), std::move(*text)});
  engine::Log::Warning("Language No existe.");
  // The last value sets standBy, which tells this placeholder from a real file, as its text is not
  // empty.
  return std::make_shared<const TextAsset>(
      TextAsset{std::string(GameElements::_lanAssetPath), std::string(GameElements::kStandByLanguageText), true});
}

}  // namespace

// After the service is gone (application quit) the loaders still answer, uncached.
std::shared_ptr<const ObjectsSounds> GameElements::ForceObjSounds() {
  auto set = LoadSoundSet<ObjectsSounds>(_objSoundsPath);
  // Callers still holding the previous set keep it alive through their own shared_ptr.
  if (GameElements* self = Instance()) self->_objSfx = set;
  return set;
}

std::shared_ptr<const UISounds> GameElements::ForceUiSounds() {
  auto set = LoadSoundSet<UISounds>(_uiSoundsPath);
  if (GameElements* self = Instance()) self->_uiSfx = set;
  return set;
}

std::shared_ptr<const TextAsset> GameElements::ForceLanAsset() {
  auto asset = LoadLanguage();
  if (GameElements* self = Instance()) self->_lanAsset = asset;
  return asset;
}

std::shared_ptr<const ObjectsSounds> GameElements::ObjSfx() {
  GameElements* self = Instance();
  if (self && self->_objSfx) return self->_objSfx;
  return ForceObjSounds();
}

std::shared_ptr<const UISounds> GameElements::UiSfx() {
  GameElements* self = Instance();
  if (self && self->_uiSfx) return self->_uiSfx;
  return ForceUiSounds();
}

std::shared_ptr<const TextAsset> GameElements::LanAsset() {
  GameElements* self = Instance();
  if (self && self->_lanAsset) return self->_lanAsset;
  return ForceLanAsset();
}

}  // namespace game
