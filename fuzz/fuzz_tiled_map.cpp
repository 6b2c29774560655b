// The Tiled map reader and the merging of tile layers into ground outlines.
#include "fuzz_common.h"
#include "game/prefabs/level_map.h"

QUOLT_FUZZ_TARGET(tiled_map) {
  if (auto map = game::ParseTiledMap(fuzz::Text(data, size), "fuzz.tmj")) {
    for (const game::TileLayer& layer : map->tileLayers) game::MergeTileOutlines(layer);
    map->MapObject();
  }
  return 0;
}
