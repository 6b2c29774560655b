#include "game/core/data_assets.h"

#include "game/core/asset_loading.h"

namespace game {
namespace {
void SortCurves(Figure& figure) {
  figure.stepHeightCurve.SortKeys();
  figure.landCurve.SortKeys();
  figure.correctCurve.SortKeys();
}
}  // namespace

std::optional<Figure> FigureFromJson(std::string_view text) {
  Figure figure;
  if (!engine::FromJson(text, figure)) return std::nullopt;
  SortCurves(figure);
  return figure;
}

std::optional<Figure> LoadFigure(std::string_view name) {
  auto figure = LoadRecordAsset<Figure>(name);
  if (figure) SortCurves(*figure);
  return figure;
}

std::optional<QuoltLayerMasks> LoadLayerMasks(std::string_view name) { return LoadRecordAsset<QuoltLayerMasks>(name); }

std::optional<QuoltLevelRef> LoadLevelRef(std::string_view name) { return LoadRecordAsset<QuoltLevelRef>(name); }

}  // namespace game
