/*
 * Reads Tiled JSON maps into tile layers and authored objects, and traces solid tiles into
 * outlines. `LoadTiledMapFile` reads the text, `ParseTiledMap` checks the document and map sizes,
 * and `Parser` walks the layers and collects results in one `TiledMap`. Map sizes must be known
 * before the layers are read, because object positions are converted from pixels with y down to
 * tile units with y up. Faults of the whole document give no map, while faults in a single layer,
 * object or property are logged and the rest is kept. `MergeTileOutlines` works separately, on a
 * finished layer.
 */
#include "game/prefabs/tiled_map.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/log.h"

namespace game {

namespace {

using nlohmann::json;

// Tiled writes properties as [{"name", "type", "value"}]; we keep them as
// name → {"type", "value"}.
json NormaliseProperties(const json& node, const std::string& where, bool& ok) {
  // Starts as an empty object, so callers can look names up even when a node has no properties.
  json out = json::object();
  if (!node.contains("properties")) return out;
  const json& props = node["properties"];
  if (!props.is_array()) {
    engine::Log::Error(where + ": \"properties\" is not a list");
    ok = false;
    return out;
  }
  for (const json& p : props) {
    // A malformed entry is reported and skipped while the others are kept; `ok` tells the caller
    // that something was dropped.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
      LevelError(where + ": a property without a name or value");
      ok = false;
      continue;
    }
    std::string type = p.value("type", std::string("string"));
    // Keyed by name, so if a name occurs twice the later entry wins.
    out[p["name"].get<std::string>()] = json{{"type", type}, {"value", p["value"]}};
  }
  return out;
}

// Checks for the key first, because indexing a constant JSON object with an absent key is
// undefined.
bool IsNumber(const json& node, const char* key) { return node.contains(key) && node[key].is_number(); }

float Num(const json& node, const char* key, float fallback = 0) {
  return IsNumber(node, key) ? node[key].get<float>() : fallback;
}

// Decodes base64 into 32-bit tile ids. Each character adds 6 bits, and a byte is taken off
// whenever 8 are ready; "AQAAAA==" gives the bytes 1, 0, 0, 0 and so the single id 1. Answers
// nullopt for a foreign character or an incomplete id.
std::optional<std::vector<std::uint32_t>> DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<unsigned char> bytes;
  unsigned int acc = 0;
  int bits = 0;
  for (char c : text) {
    // Padding and line breaks carry no data. The padding is not needed to find the end, since
    // leftover bits that do not fill a byte are dropped.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    int v = value(c);
    if (v < 0) return std::nullopt;
    // Old bits are never cleared: they shift out at the top of the unsigned value, and the mask
    // below takes only the byte that is ready.
    acc = (acc << 6) | static_cast<unsigned int>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
    }
  }
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint32_t> out;
  // Ids are stored lowest byte first. The top byte is widened to unsigned before its shift,
  // because a value of 128 or more would not fit a signed int.
  for (size_t i = 0; i < bytes.size(); i += 4)
    out.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
  return out;
}

// Holds the map being built and the file name used in messages. The map's sizes must be set before
// any object is parsed, since the conversions divide by them.
struct Parser {
  TiledMap map;
  std::string file;

  void Error(const std::string& text) { LevelError(text); }

  // Pixel coordinates (y down) to world units (y up).
  engine::Vec2 ToWorld(float px, float py) const {
    // One tile is one unit, with the origin at the map's bottom left. With 32 pixel tiles and a
    // map 20 tiles high, pixel (64, 96) becomes (2, 17).
    return {px / static_cast<float>(map.tileWidth),
            static_cast<float>(map.height) - py / static_cast<float>(map.tileHeight)};
  }

  // Adds the layer only once all its tile data has been checked; on false the map is left
  // unchanged.
  bool ParseTileLayer(const json& layer, const std::string& name) {
    std::string where = file + ": tile layer '" + name + "'";
    if (layer.contains("chunks")) {
      Error(where + ": infinite maps are not supported (save the map with a fixed size)");
      return false;
    }
    if (!IsNumber(layer, "width") || !IsNumber(layer, "height") || !layer.contains("data")) {
      Error(where + ": missing \"width\", \"height\" or \"data\"");
      return false;
    }
    TileLayer tl;
    tl.name = name;
    tl.width = layer["width"].get<int>();
    tl.height = layer["height"].get<int>();
    if (tl.width <= 0 || tl.height <= 0 || tl.width > 100000 || tl.height > 100000) {
      Error(where + ": bad size");
      return false;
    }
    std::vector<std::uint32_t> gids;
    const json& data = layer["data"];
    // Tiled saves tiles either as a list of numbers or as one base64 text. Both end up in `gids`,
    // so the checks below serve both.
    if (data.is_array()) {
      for (const json& g : data) {
        if (!g.is_number_integer() && !g.is_number_unsigned()) {
          Error(where + ": \"data\" holds something that is not a tile id");
          return false;
        }
        gids.push_back(g.get<std::uint32_t>());
      }
    } else if (data.is_string()) {
      std::string compression = layer.value("compression", std::string());
      if (layer.value("encoding", std::string()) != "base64" || !compression.empty()) {
        Error(where + ": only uncompressed tile data is supported (CSV or base64 without compression)");
        return false;
      }
      auto decoded = DecodeBase64(data.get<std::string>());
      if (!decoded) {
        Error(where + ": \"data\" is not valid base64");
        return false;
      }
      gids = std::move(*decoded);
    } else {
      Error(where + ": \"data\" is neither a list nor a text");
      return false;
    }
    // The count must match exactly, because `Solid` finds a cell by row and width and relies on
    // the list being that long.
    if (gids.size() != static_cast<size_t>(tl.width) * static_cast<size_t>(tl.height)) {
      Error(where + ": \"data\" holds " + std::to_string(gids.size()) + " tiles, expected " +
            std::to_string(tl.width * tl.height));
      return false;
    }
    tl.solid.resize(gids.size());
    // Tiled keeps flip and rotation flags in the top four bits of an id. Masking them off means a
    // flipped tile counts like a plain one: 0x80000005 is tile 5, and only id 0 is empty.
    for (size_t i = 0; i < gids.size(); ++i) tl.solid[i] = (gids[i] & 0x0FFFFFFFu) != 0;
    bool ok = true;
    // A bad property is logged but does not cost the layer its tiles.
    tl.properties = NormaliseProperties(layer, where, ok);
    map.tileLayers.push_back(std::move(tl));
    return true;
  }

  // Reads one object into world units. It joins the map only at the very end, so an object with a
  // missing id, position or point coordinate is reported and left out whole.
  void ParseObject(const json& o, const std::string& layerName) {
    if (!o.is_object() || !IsNumber(o, "id")) {
      Error(file + ": an object of layer '" + layerName + "' without an \"id\"");
      return;
    }
    AuthoredObject a;
    a.file = file;
    a.id = o["id"].get<int>();
    a.name = o.value("name", std::string());
    a.layerName = layerName;
    // Tiled 1.9+ writes "class", 1.8 writes "type".
    if (o.contains("class") && o["class"].is_string() && !o["class"].get<std::string>().empty())
      a.className = o["class"].get<std::string>();
    else if (o.contains("type") && o["type"].is_string())
      a.className = o["type"].get<std::string>();
    if (!IsNumber(o, "x") || !IsNumber(o, "y")) {
      Error(a.Describe() + ": missing \"x\" or \"y\"");
      return;
    }
    float x = Num(o, "x"), y = Num(o, "y");
    float w = Num(o, "width"), h = Num(o, "height");
    float rot = Num(o, "rotation");
    a.isPoint = o.value("point", false);
    a.isEllipse = o.value("ellipse", false);
    float rad = rot * engine::kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Rotation in pixel space (y down): clockwise on screen.
    auto rotatePx = [&](float lx, float ly) { return std::pair<float, float>{lx * cs - ly * sn, lx * sn + ly * cs}; };
    float ax = x, ay = y;
    const bool polygon = o.contains("polygon") || o.contains("polyline");
    // Points and polygons keep their own x and y as position; the others are moved to their
    // centre.
    if (!a.isPoint && !polygon) {
      // Rectangles and ellipses hang from their top-left corner; tile objects
      // stand on their bottom-left corner.
      float ly = o.contains("gid") ? -h * 0.5f : h * 0.5f;
      // Tiled turns an object about its anchor corner, so the offset to the centre is turned too.
      // Unrotated, a 64 × 32 rectangle at (64, 96) has its centre at (96, 112); with 32 pixel
      // tiles and a map 20 high that is (3, 16.5).
      auto [dx, dy] = rotatePx(w * 0.5f, ly);
      ax += dx;
      ay += dy;
    }
    engine::Vec2 p = ToWorld(ax, ay);
    a.position = {p.x, p.y, 0};
    a.size = {w / static_cast<float>(map.tileWidth), h / static_cast<float>(map.tileHeight)};
    // Tiled's angles run clockwise on screen, while with y up they count counter-clockwise, hence
    // the sign.
    a.rotation = -rot;
    if (polygon) {
      const json& pts = o.contains("polygon") ? o["polygon"] : o["polyline"];
      if (!pts.is_array()) {
        Error(a.Describe() + ": \"polygon\" is not a list of points");
        return;
      }
      for (const json& pt : pts) {
        if (!IsNumber(pt, "x") || !IsNumber(pt, "y")) {
          Error(a.Describe() + ": a polygon point without \"x\" or \"y\"");
          return;
        }
        auto [dx, dy] = rotatePx(Num(pt, "x"), Num(pt, "y"));
        // Points are stored relative to the object's position, with the rotation already applied
        // and y flipped to point up.
        a.points.push_back({dx / static_cast<float>(map.tileWidth), -dy / static_cast<float>(map.tileHeight)});
      }
    }
    bool ok = true;
    a.properties = NormaliseProperties(o, a.Describe(), ok);
    map.objects.push_back(std::move(a));
  }

  // Calls itself for groups, so nested layers land in the same flat lists as the outer ones, in
  // file order.
  void ParseLayers(const json& layers, const std::string& where) {
    if (!layers.is_array()) {
      Error(where + ": \"layers\" is not a list");
      return;
    }
    for (const json& layer : layers) {
      if (!layer.is_object()) {
        Error(where + ": a layer that is not an object");
        continue;
      }
      std::string type = layer.value("type", std::string());
      std::string name = layer.value("name", std::string());
      if (type == "tilelayer") {
        // The result is not needed: a layer that fails has already been reported, and the
        // remaining layers are still read.
        ParseTileLayer(layer, name);
      } else if (type == "objectgroup") {
        if (!layer.contains("objects") || !layer["objects"].is_array()) {
          Error(file + ": object layer '" + name + "' without an \"objects\" list");
          continue;
        }
        for (const json& o : layer["objects"]) ParseObject(o, name);
      } else if (type == "group") {
        if (layer.contains("layers")) ParseLayers(layer["layers"], file + ": group '" + name + "'");
      } else if (type == "imagelayer") {
        // Pictures only: nothing to build.
      } else {
        Error(file + ": layer '" + name + "' of unknown type '" + type + "'");
      }
    }
  }
};

}  // namespace

// Cells outside the layer count as empty, which lets the outline tracing ask about neighbours
// beyond the edge. Row 0 is the top row.
bool TileLayer::Solid(int col, int row) const {
  if (col < 0 || row < 0 || col >= width || row >= height) return false;
  return solid[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
}

// Presents the map's own properties as an authored object, so they can be read the same way as
// those of any placed object.
AuthoredObject TiledMap::MapObject() const {
  AuthoredObject a;
  a.file = file;
  a.id = 0;
  a.name = "Level";
  a.className = "QuoltLevel";
  a.properties = properties;
  return a;
}

std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName) {
  Parser p;
  p.file = std::string(fileName);
  // With exceptions switched off, broken text gives a discarded value, which the next check turns
  // into an error line.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    p.Error(p.file + ": not a valid JSON document");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    p.Error(p.file + ": the document is not a JSON object");
    return std::nullopt;
  }
  // A map that does not state its orientation is taken as orthogonal.
  if (doc.value("orientation", std::string("orthogonal")) != "orthogonal") {
    p.Error(p.file + ": only orthogonal maps are supported");
    return std::nullopt;
  }
  if (!IsNumber(doc, "width") || !IsNumber(doc, "height") || !IsNumber(doc, "tilewidth") ||
      !IsNumber(doc, "tileheight")) {
    p.Error(p.file + ": missing \"width\", \"height\", \"tilewidth\" or \"tileheight\"");
    return std::nullopt;
  }
  p.map.file = p.file;
  p.map.width = doc["width"].get<int>();
  p.map.height = doc["height"].get<int>();
  p.map.tileWidth = doc["tilewidth"].get<int>();
  p.map.tileHeight = doc["tileheight"].get<int>();
  // Tile sizes are divisors in the coordinate conversion, so zero has to be refused before the
  // layers are read.
  if (p.map.width <= 0 || p.map.height <= 0 || p.map.tileWidth <= 0 || p.map.tileHeight <= 0) {
    p.Error(p.file + ": map and tile sizes must be above 0");
    return std::nullopt;
  }
  bool ok = true;
  p.map.properties = NormaliseProperties(doc, p.file + ": map", ok);
  if (!doc.contains("layers")) {
    p.Error(p.file + ": no \"layers\"");
    return std::nullopt;
  }
  p.ParseLayers(doc["layers"], p.file);
  // The map is a member of `p`, so it would be copied without the explicit move.
  return std::move(p.map);
}

// Messages carry only the part after the last slash, not the whole path.
std::optional<TiledMap> LoadTiledMapFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (!in) {
    LevelError(name + ": level file not found");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseTiledMap(ss.str(), name);
}

// Traces the border between solid and empty cells into closed outlines, in tile units from the
// layer's bottom left corner. Outer borders run counter-clockwise, and holes come out as separate
// outlines running clockwise.
std::vector<Outline> MergeTileOutlines(const TileLayer& layer) {
  // Work on integer lattice points, y up: cell (i, j) spans [i, i+1] x [j, j+1]
  // with j = height - 1 - row. Each boundary edge runs with the solid on its left.
  struct P {
    int x, y;
    // The ordering is what lets points serve as keys in the multimap below.
    bool operator<(const P& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const P& o) const { return x == o.x && y == o.y; }
  };
  struct Edge {
    P a, b;
    bool used = false;
  };
  const int W = layer.width, H = layer.height;
  // Turns the upward cell index back into the layer's downward row.
  auto solid = [&](int i, int j) { return layer.Solid(i, H - 1 - j); };
  std::vector<Edge> edges;
  // Finds edges by their starting point. It has to allow several per point, because two edges
  // start where two solid cells touch only at a corner.
  std::multimap<P, size_t> from;
  auto add = [&](P a, P b) {
    from.emplace(a, edges.size());
    edges.push_back({a, b});
  };
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      if (!solid(i, j)) continue;
      // Edges are made only towards empty neighbours, so the shared side of two solid cells
      // vanishes and the cells merge. The four sides go round the cell counter-clockwise: bottom,
      // right, top, left.
      if (!solid(i, j - 1)) add({i, j}, {i + 1, j});
      if (!solid(i + 1, j)) add({i + 1, j}, {i + 1, j + 1});
      if (!solid(i, j + 1)) add({i + 1, j + 1}, {i, j + 1});
      if (!solid(i - 1, j)) add({i, j + 1}, {i, j});
    }
  std::vector<Outline> out;
  // Each unused edge starts a new loop and edges are marked as they are walked, so no border is
  // traced twice.
  for (size_t start = 0; start < edges.size(); ++start) {
    if (edges[start].used) continue;
    std::vector<P> loop;
    size_t cur = start;
    while (!edges[cur].used) {
      edges[cur].used = true;
      loop.push_back(edges[cur].a);
      P at = edges[cur].b;
      int dx = edges[cur].b.x - edges[cur].a.x, dy = edges[cur].b.y - edges[cur].a.y;
      // At a corner shared by two diagonal cells, turn left first: each cell keeps
      // its own outline and outlines touch only at that point.
      size_t best = SIZE_MAX;
      // Ranks are 0 for a left turn, 1 for straight on, 2 for a right turn and 3 for turning back;
      // starting at 4 lets any candidate win at first.
      int bestRank = 4;
      auto range = from.equal_range(at);
      for (auto it = range.first; it != range.second; ++it) {
        const Edge& e = edges[it->second];
        // The starting edge stays a candidate although it is used, because meeting it again is how
        // a loop is recognised as closed.
        if (e.used && it->second != start) continue;
        int ex = e.b.x - e.a.x, ey = e.b.y - e.a.y;
        int rank = (ex == -dy && ey == dx) ? 0 : (ex == dx && ey == dy) ? 1 : (ex == dy && ey == -dx) ? 2 : 3;
        if (rank < bestRank) {
          bestRank = rank;
          best = it->second;
        }
      }
      if (best == SIZE_MAX || best == start) break;
      cur = best;
    }
    // Drop the points in the middle of straight runs.
    std::vector<P> simple;
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
      P prev = loop[(k + n - 1) % n], p = loop[k], next = loop[(k + 1) % n];
      // The cross product of the steps into and out of a point is zero when the direction does not
      // change. Two cells side by side give six points, of which the two in the middle of the long
      // sides are dropped. The index wraps round, so the loop's first point is tested as well.
      long cross = static_cast<long>(p.x - prev.x) * (next.y - p.y) - static_cast<long>(p.y - prev.y) * (next.x - p.x);
      if (cross != 0) simple.push_back(p);
    }
    // Fewer than three corners enclose no area, so nothing is emitted for such a loop.
    if (simple.size() < 3) continue;
    Outline o;
    for (const P& p : simple) o.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace game
