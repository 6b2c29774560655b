/*
 * Paints a small image of a level by reading the map file and filling pixels, without building a
 * scene. DrawLevelPicture works back to front: sky gradient, solid tile layers, then map objects
 * in file order, and at the end the corners are cut out over everything. Canvas converts world
 * units with y up into pixels with y down and holds the image that each step paints into. Sky and
 * ground colors come from the map's properties, with constants as fallback.
 */
#include "game/prefabs/level_picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/shapes.h"
#include "game/prefabs/level_map.h"

namespace game {

namespace {

using engine::Color;
using engine::Rgba8;

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x3C8DE0 has red 0x3C = 60, so 60 /
// 255 = 0.235.
constexpr Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
}

// The same defaults as the level's own drawing.
const Color kSkyTop = Hex(0x7EC8F2), kSkyBottom = Hex(0xE3F4FB);
const Color kEarth{0.48f, 0.35f, 0.24f, 1}, kGrass{0.42f, 0.76f, 0.29f, 1};

Color CubeColor(const std::string& name) {
  if (name == "Blue" || name == "0") return Hex(0x3C8DE0);
  if (name == "Red" || name == "1") return Hex(0xE04B4B);
  if (name == "Yellow" || name == "2") return Hex(0xF2C744);
  return Hex(0x9A9A9A);
}

Color FigureColor(const std::string& figure) {
  if (figure == "Figure_Pudding") return {0.46f, 0.8f, 0.3f, 1};
  if (figure == "Figure_Stilts") return Hex(0x8E6AD8);
  return {1.0f, 0.52f, 0.16f, 1};
}

class Canvas {
 public:
  Canvas(int w, int h, float scale, int mapHeight) : img(w, h), scale_(scale), mapHeight_(mapHeight) {}
  // World rectangle (x0..x1, y0..y1, y up) filled with c.
  void Rect(float x0, float y0, float x1, float y1, Color c) {
    // Rounding goes outward, so cells that share an edge leave no gap between them: at scale 4.5
    // the span 1..2 covers pixels 4 to 8 and 2..3 covers 9 to 13.
    const int px0 = static_cast<int>(std::floor(x0 * scale_)), px1 = static_cast<int>(std::ceil(x1 * scale_));
    const int py0 = static_cast<int>(std::floor((mapHeight_ - y1) * scale_));
    const int py1 = static_cast<int>(std::ceil((mapHeight_ - y0) * scale_));
    const Rgba8 p = Rgba8::From(c);
    for (int y = std::max(py0, 0); y < std::min(py1, img.height()); ++y)
      for (int x = std::max(px0, 0); x < std::min(px1, img.width()); ++x) img.SetPixel(x, y, p);
  }
  void Disc(float cx, float cy, float r, Color c) {
    // At least 1.5 pixels of radius keeps a figure or goal visible in a very small picture.
    const float pcx = cx * scale_, pcy = (mapHeight_ - cy) * scale_, pr = std::max(r * scale_, 1.5f);
    const Rgba8 p = Rgba8::From(c);
    for (int y = static_cast<int>(pcy - pr); y <= static_cast<int>(pcy + pr); ++y)
      for (int x = static_cast<int>(pcx - pr); x <= static_cast<int>(pcx + pr); ++x)
        if ((x - pcx) * (x - pcx) + (y - pcy) * (y - pcy) <= pr * pr) img.SetPixel(x, y, p);
  }
  // Ground with a grass edge on its top (a tenth of a unit thick, at least a pixel).
  void Ground(float x0, float y0, float x1, float y1, bool grassTop, Color earth, Color grass) {
    Rect(x0, y0, x1, y1, earth);
    // The band is 0.2 units or 1.5 pixels high, whichever is more, and max with y0 keeps it inside
    // a thinner block.
    if (grassTop) Rect(x0, std::max(y0, y1 - std::max(0.2f, 1.5f / scale_)), x1, y1, grass);
  }
  engine::Image img;

 private:
  float scale_;
  int mapHeight_;
};

}  // namespace

std::optional<engine::Image> DrawLevelPicture(const std::string& levelFile, int width, int height) {
  std::error_code ec;
  if (width <= 0 || height <= 0 || !std::filesystem::exists(levelFile, ec)) return std::nullopt;
  std::optional<TiledMap> map = LoadTiledMapFile(levelFile);
  // The map's sizes are divisors in the scale below, so an empty map has to stop here.
  if (!map || map->width <= 0 || map->height <= 0) return std::nullopt;

  const AuthoredObject props = map->MapObject();
  // The full height fits; the width shows from the left edge what the shape allows.
  const float scale = std::max(static_cast<float>(height) / map->height, static_cast<float>(width) / map->width);
  // The larger ratio wins: a 40 x 10 map in a 160 x 90 picture gives max(9, 4) = 9, so about 17.8
  // columns show.
  Canvas canvas(width, height, scale, map->height);

  Color top = props.ColorValue("backgroundColor", kSkyTop), bottom = top;
  for (const AuthoredObject& o : map->objects)
    if (o.className == "Decoration" && o.String("kind") == "Sky") {
      top = o.ColorValue("topColor", kSkyTop);
      bottom = o.ColorValue("bottomColor", kSkyBottom);
    }
  for (int y = 0; y < height; ++y) {
    const Rgba8 row = Rgba8::From(Color::Lerp(top, bottom, height > 1 ? static_cast<float>(y) / (height - 1) : 0));
    for (int x = 0; x < width; ++x) canvas.img.SetPixel(x, y, row);
  }

  for (const TileLayer& layer : map->tileLayers) {
    // Wrapping the layer's properties in an AuthoredObject gives them the same typed lookups and
    // defaults as map objects have.
    AuthoredObject layerProps;
    layerProps.file = map->file;
    layerProps.name = layer.name;
    layerProps.className = kTileLayerClass;
    layerProps.properties = layer.properties;
    if (!layerProps.Bool("solid", true)) continue;
    const Color earth = layerProps.ColorValue("earthColor", kEarth),
                grass = layerProps.ColorValue("grassColor", kGrass);
    for (int row = 0; row < layer.height; ++row)
      for (int col = 0; col < layer.width; ++col) {
        if (!layer.Solid(col, row)) continue;
        // Row 0 is the top row: in a map 10 tiles high it spans y 9 to 10.
        const float y0 = static_cast<float>(map->height - 1 - row);
        canvas.Ground(static_cast<float>(col), y0, col + 1.0f, y0 + 1, row == 0 || !layer.Solid(col, row - 1), earth,
                      grass);
      }
  }

  for (const AuthoredObject& o : map->objects) {
    const float x = o.position.x, y = o.position.y, hw = o.size.x / 2, hh = o.size.y / 2;
    if (o.className == "Ground") {
      canvas.Ground(x - hw, y - hh, x + hw, y + hh, true, o.ColorValue("earthColor", kEarth),
                    o.ColorValue("grassColor", kGrass));
    } else if (o.className == "ColorCube") {
      canvas.Rect(x - hw + 0.05f, y - hh + 0.05f, x + hw - 0.05f, y + hh - 0.05f,
                  CubeColor(o.String("cubeColor", "Null")));
    } else if (o.className == "Harmful") {
      canvas.Rect(x - hw, y - hh, x + hw, y + hh, Hex(0xD94A4A));
    } else if (o.className == "QuoltPlayerController") {
      // The disc's centre sits 0.45 above the position with radius 0.42, so the figure seems to
      // stand on that point.
      canvas.Disc(x, y + 0.45f, 0.42f, FigureColor(o.String("data_Figure")));
    } else if (o.className == "FinalObject") {
      canvas.Disc(x, y, 0.6f, Hex(0xFFE45C));
      canvas.Disc(x, y, 0.35f, Hex(0xFFC21A));
    }
  }

  // Rounded corners, as the level selection's frames.
  const float radius = std::min(width, height) * 0.13f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Measured at the pixel's centre; a positive distance means outside the rounded box, and
      // since this runs last it also cuts shapes that reach into a corner.
      const float d = engine::shapes::RoundedBoxDistance({x + 0.5f, y + 0.5f}, {width / 2.0f, height / 2.0f},
                                                         {width / 2.0f, height / 2.0f}, radius);
      if (d > 0) canvas.img.SetPixel(x, y, Rgba8{});
    }
  return canvas.img;
}

}  // namespace game
