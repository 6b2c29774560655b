// The data assets: a figure, an enemy, a level reference, a level's layer masks. The first
// byte chooses which one the rest is read as.
#include "fuzz_common.h"
#include "game/core/asset_loading.h"
#include "game/core/data_assets.h"
#include "game/objects/enemy_spike.h"

QUOLT_FUZZ_TARGET(data_assets) {
  if (size == 0) return 0;
  const std::string text(fuzz::Text(data + 1, size - 1));
  switch (data[0] % 4) {
    case 0: game::FigureFromJson(text); break;
    case 1:
      game::AssetOverrides::SetText("Enemy_Fuzz", text);
      game::LoadEnemy("Enemy_Fuzz");
      break;
    case 2:
      game::AssetOverrides::SetText("Level_Fuzz", text);
      game::LoadLevelRef("Level_Fuzz");
      break;
    default:
      game::AssetOverrides::SetText("Masks_Fuzz", text);
      game::LoadLayerMasks("Masks_Fuzz");
      break;
  }
  game::AssetOverrides::Clear();
  return 0;
}
