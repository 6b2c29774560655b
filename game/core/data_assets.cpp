#include "game/core/data_assets.h"

#include "engine/log.h"
#include "game/core/asset_loading.h"
#include "game/core/asset_ranges.h"

namespace game {
namespace {
// A record asset by name; a missing one is a warning naming it, an unreadable one the reader's
// error and one naming the asset.
template <class T>
std::optional<T> LoadNamed(std::string_view kind, std::string_view name) {
  if (!LoadResourceText(name)) {
    engine::Log::Warning(std::string(kind) + " asset \"" + std::string(name) + "\" does not exist");
    return std::nullopt;
  }
  return LoadRecordAsset<T>(name);
}

// No figure value comes near this: sizes are below 3 units, forces below a thousand.
constexpr double kMaxFigureNumber = 10000;

// Numbers out of range are reset first (one error line each), then the curves are sorted.
void SortCurves(Figure& figure, const std::string& name) {
  BoundAssetNumbers(figure, kMaxFigureNumber, name);
  figure.stepHeightCurve.SortKeys();
  figure.landCurve.SortKeys();
  figure.correctCurve.SortKeys();
}
}  // namespace

std::optional<Figure> FigureFromJson(std::string_view text) {
  Figure figure;
  if (!engine::FromJson(text, figure)) return std::nullopt;
  SortCurves(figure, "Figure");
  return figure;
}

std::optional<Figure> LoadFigure(std::string_view name) {
  auto figure = LoadNamed<Figure>("Figure", name);
  if (figure) SortCurves(*figure, std::string(name));
  return figure;
}

std::optional<QuoltLayerMasks> LoadLayerMasks(std::string_view name) {
  return LoadNamed<QuoltLayerMasks>("QuoltLayerMasks", name);
}

std::optional<QuoltLevelRef> LoadLevelRef(std::string_view name) {
  return LoadNamed<QuoltLevelRef>("QuoltLevelRef", name);
}

}  // namespace game
