/*
 * Reads a Tiled map saved as JSON into a TiledMap in world units, and traces the solid cells of a
 * tile layer into closed outlines. Loading goes from file text through a JSON document to a
 * Parser, which walks the layers and adds tile grids and objects to one shared map. Map sizes must
 * be set before the layers are walked, since coordinates are divided by the tile size and layers
 * are compared with the map. A fault in the document's frame gives no map, while a bad layer or
 * object is reported and left out. Outline tracing is a separate step that needs only a finished
 * TileLayer.
 */
#include "engine/serialize/tiled_map.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

using nlohmann::json;

// An empty sink sends the line to the engine log, so callers may load without supplying one.
void Report(const TiledErrorSink& error, const std::string& text) {
  if (error)
    error(text);
  else
    Log::Error(text);
}

// The contains test must come first: it is false for a node that is not an object, and reading a
// missing key from a const json is undefined.
bool IsNumber(const json& node, const char* key) { return node.contains(key) && node[key].is_number(); }

// A text member: absent gives the fallback; any other type is an error line and
// gives the fallback.
std::string Text(const TiledErrorSink& error, const json& node, const char* key, const std::string& where,
                 const std::string& fallback = {}) {
  if (!node.is_object() || !node.contains(key)) return fallback;
  const json& v = node[key];
  if (v.is_string()) return v.get<std::string>();
  Report(error, where + ": \"" + key + "\" is not a text");
  return fallback;
}

// An absent member counts as false without a line, as Tiled writes "point" and "ellipse" only on
// objects that are such shapes.
bool Flag(const TiledErrorSink& error, const json& node, const char* key, const std::string& where) {
  if (!node.is_object() || !node.contains(key)) return false;
  const json& v = node[key];
  if (v.is_boolean()) return v.get<bool>();
  Report(error, where + ": \"" + key + "\" is not true or false");
  return false;
}

constexpr long long kMaxTiles = 100000;  // per side of a map or layer, and per tile side in pixels
// Per side of an object, in tiles: far beyond any level, well below what would make a prefab
// that builds per unit of size (flowers, spike teeth, drawn images) run out of memory or time.
constexpr float kMaxObjectTiles = 1024;
constexpr float kMaxPixels = 1.0e9f;  // object coordinates and sizes

// The finite test also refuses infinity and NaN, so neither reaches the rotation or the division
// by the tile size.
bool Placeable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxPixels; }

// A whole number within [lo, hi]; nullopt (no line) when absent or out of range.
std::optional<long long> Whole(const json& node, const char* key, long long lo, long long hi) {
  if (!node.is_object() || !node.contains(key) || !node[key].is_number()) return std::nullopt;
  const double d = node[key].get<double>();
  // The range is tested on the double, before the cast, because converting a double that does not
  // fit an integer is undefined: 1e300 gives nullopt here. The negated form also refuses a NaN.
  if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) return std::nullopt;
  return static_cast<long long>(d);
}

// Tiled writes properties as [{"name", "type", "value"}]; we keep them as
// name → {"type", "value"}.
json NormaliseProperties(const TiledErrorSink& error, const json& node, const std::string& where, bool& ok) {
  // Starts as an empty object, not null, so a node without properties still yields something that
  // can be searched by name.
  json out = json::object();
  if (!node.contains("properties")) return out;
  const json& props = node["properties"];
  if (!props.is_array()) {
    Log::Error(where + ": \"properties\" is not a list");
    ok = false;
    return out;
  }
  for (const json& p : props) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value")) {
      Report(error, where + ": a property without a name or value");
      ok = false;
      // Only the faulty entry is dropped; the remaining properties are still read.
      continue;
    }
    std::string type = Text(error, p, "type", where + ": property '" + p["name"].get<std::string>() + "'", "string");
    // A list of pairs that each begin with a string becomes a JSON object, here {"type", "value"}.
    // The result is keyed by name, so a repeated name keeps the last entry. A property without a
    // type is stored as "string".
    out[p["name"].get<std::string>()] = json{{"type", type}, {"value", p["value"]}};
  }
  return out;
}

// Falls back without an error line, also when the member has the wrong type. Where a value is
// required, test it with IsNumber first, as ParseObject does for "x" and "y".
float Num(const json& node, const char* key, float fallback = 0) {
  return IsNumber(node, key) ? node[key].get<float>() : fallback;
}

// Decodes base64 into 32-bit tile ids, low byte first. Each character adds six bits to acc, and a
// byte is taken off whenever eight or more are waiting. "AQAAAA==" gives the bytes 1, 0, 0, 0 with
// four zero bits left over, so one id of 1. Empty text gives an empty list, not a failure.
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
  int padding = 0;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == ' ') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // padding only at the end
    int v = value(c);
    if (v < 0) return std::nullopt;
    // The bits already taken are not cleared; they move up and drop off the top of the unsigned
    // value, and the 0xFF mask below keeps them out of the byte.
    acc = (acc << 6) | static_cast<unsigned int>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
    }
  }
  // At most two padding characters; the bits left over must be zero.
  if (padding > 2 || (acc & ((1u << bits) - 1u)) != 0) return std::nullopt;
  // An id takes four bytes, so any other length means the data was cut short, and the loop below
  // would read past the end.
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint32_t> out;
  for (size_t i = 0; i < bytes.size(); i += 4)
    out.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                  (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
  return out;
}

// Holds the state for one document; use a new one for each, since ids and map build up. Set sink
// before calling any method, because Error dereferences it, and set the map sizes before
// ParseLayers. The sink is only pointed to and must outlive the parser.
struct Parser {
  TiledMap map;
  std::string file;
  std::set<int> ids;  // object ids seen so far
  const TiledErrorSink* sink = nullptr;

  void Error(const std::string& text) { Report(*sink, text); }

  // Pixel coordinates (y down) to world units (y up).
  Vec2 ToWorld(float px, float py) const {
    // The map height turns the y axis over. With 20 rows of 32-pixel tiles, pixel (64, 96) becomes
    // (2, 17): two tiles from the left, three down from the top at 20.
    return {px / static_cast<float>(map.tileWidth),
            static_cast<float>(map.height) - py / static_cast<float>(map.tileHeight)};
  }

  // Builds the layer in a local and appends it to the map only after its checks have passed, so a
  // refused layer leaves no trace in the map.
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
    auto width = Whole(layer, "width", 1, kMaxTiles), height = Whole(layer, "height", 1, kMaxTiles);
    if (!width || !height) {
      Error(where + ": \"width\" and \"height\" must be whole numbers from 1 to " + std::to_string(kMaxTiles));
      return false;
    }
    // Both values are at most kMaxTiles, so they fit an int.
    tl.width = static_cast<int>(*width);
    tl.height = static_cast<int>(*height);
    // Ground is placed from the layer's own rows, objects from the map's: the two
    // line up only when the sizes agree (Tiled writes them so for fixed-size maps).
    if (tl.width != map.width || tl.height != map.height) {
      Error(where + ": " + std::to_string(tl.width) + " x " + std::to_string(tl.height) + " tiles, the map " +
            std::to_string(map.width) + " x " + std::to_string(map.height));
      return false;
    }
    std::vector<std::uint32_t> gids;
    const json& data = layer["data"];
    if (data.is_array()) {
      for (const json& g : data) {
        // The parser stores whole numbers from 0 up as unsigned, so this refuses negative numbers,
        // fractions and other types. The upper bound keeps the narrowing to 32 bits from changing
        // the id.
        if (!g.is_number_unsigned() || g.get<std::uint64_t>() > 0xFFFFFFFFull) {
          Error(where + ": \"data\" holds something that is not a tile id");
          return false;
        }
        gids.push_back(g.get<std::uint32_t>());
      }
    } else if (data.is_string()) {
      std::string compression = Text(*sink, layer, "compression", where);
      // Text data must name its encoding: a missing "encoding" reads as empty and is refused too.
      if (Text(*sink, layer, "encoding", where) != "base64" || !compression.empty()) {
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
    // The sides are widened before multiplying, as 100000 x 100000 does not fit an int. An equal
    // count is what allows TileLayer::Solid to index without a further check on the vector.
    if (gids.size() != static_cast<size_t>(tl.width) * static_cast<size_t>(tl.height)) {
      Error(where + ": \"data\" holds " + std::to_string(gids.size()) + " tiles, expected " +
            std::to_string(static_cast<size_t>(tl.width) * static_cast<size_t>(tl.height)));
      return false;
    }
    tl.solid.resize(gids.size());
    // Tiled keeps flip and rotation flags in the top bits of a tile id, so they are masked off
    // first: 0x80000001 is a flipped tile 1 and solid, while an id of 0 is an empty cell.
    for (size_t i = 0; i < gids.size(); ++i) tl.solid[i] = (gids[i] & 0x0FFFFFFFu) != 0;
    bool ok = true;
    tl.properties = NormaliseProperties(*sink, layer, where, ok);
    map.tileLayers.push_back(std::move(tl));
    return true;
  }

  // Reads one object into a local and appends it at the end; a failed check returns early and
  // skips only this object. The id comes first because Describe, used in the later error lines,
  // prints it.
  void ParseObject(const json& o, const std::string& layerName) {
    auto id = Whole(o, "id", 1, std::numeric_limits<int>::max());
    if (!id) {
      Error(file + ": an object of layer '" + layerName + "' without an \"id\" (a whole number above 0)");
      return;
    }
    TiledObject a;
    a.file = file;
    a.id = static_cast<int>(*id);
    // The place is spelled out here because Describe would still lack the name and class.
    a.name = Text(*sink, o, "name", file + ": object " + std::to_string(a.id));
    a.layerName = layerName;
    // Tiled 1.9+ writes "class", 1.8 writes "type".
    if (o.contains("class") && o["class"].is_string() && !o["class"].get<std::string>().empty())
      a.className = o["class"].get<std::string>();
    else if (o.contains("type") && o["type"].is_string())
      a.className = o["type"].get<std::string>();
    if (o.contains("template")) {
      // The class and properties would come from the template file.
      Error(a.Describe() + ": object templates are not supported (detach the template in Tiled)");
      return;
    }
    // The set is shared by all layers and groups, so ids must be unique in the whole map. The id
    // is taken before the checks below, so an object refused by them still blocks a later one with
    // the same id.
    if (!ids.insert(a.id).second) {
      Error(a.Describe() + ": the id is already used by an earlier object; this one is skipped");
      return;
    }
    if (!IsNumber(o, "x") || !IsNumber(o, "y")) {
      Error(a.Describe() + ": missing \"x\" or \"y\"");
      return;
    }
    float x = Num(o, "x"), y = Num(o, "y");
    // Missing sizes and rotation read as 0, which suits points and polygons.
    float w = Num(o, "width"), h = Num(o, "height");
    float rot = Num(o, "rotation");
    if (!Placeable(x) || !Placeable(y) || !Placeable(rot)) {
      Error(a.Describe() + ": \"x\", \"y\" or \"rotation\" is out of range");
      return;
    }
    if (!Placeable(w) || !Placeable(h) || w < 0 || h < 0) {
      Error(a.Describe() + ": \"width\" and \"height\" must be sizes from 0 to 1e9 pixels");
      return;
    }
    a.isPoint = Flag(*sink, o, "point", a.Describe());
    a.isEllipse = Flag(*sink, o, "ellipse", a.Describe());
    float rad = rot * kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Rotation in pixel space (y down): clockwise on screen.
    auto rotatePx = [&](float lx, float ly) { return std::pair<float, float>{lx * cs - ly * sn, lx * sn + ly * cs}; };
    // Points and polygons keep x and y as their position; for other shapes the position becomes
    // the centre.
    float ax = x, ay = y;
    const bool polygon = o.contains("polygon") || o.contains("polyline");
    if (!a.isPoint && !polygon) {
      // Rectangles and ellipses hang from their top-left corner; tile objects
      // stand on their bottom-left corner.
      float ly = o.contains("gid") ? -h * 0.5f : h * 0.5f;
      auto [dx, dy] = rotatePx(w * 0.5f, ly);
      ax += dx;
      ay += dy;
    }
    Vec2 p = ToWorld(ax, ay);
    a.position = {p.x, p.y, 0};
    // The size is that of the unrotated shape, in tiles.
    a.size = {w / static_cast<float>(map.tileWidth), h / static_cast<float>(map.tileHeight)};
    if (a.size.x > kMaxObjectTiles || a.size.y > kMaxObjectTiles) {
      Error(a.Describe() + ": " + std::to_string(static_cast<long long>(a.size.x)) + " x " +
            std::to_string(static_cast<long long>(a.size.y)) + " tiles is larger than " +
            std::to_string(static_cast<int>(kMaxObjectTiles)) + " tiles on a side; the object is skipped");
      return;
    }
    // Tiled's angle grows clockwise with y down; with y up the same turn has the opposite sign.
    a.rotation = -rot;
    if (polygon) {
      const json& pts = o.contains("polygon") ? o["polygon"] : o["polyline"];
      if (!pts.is_array()) {
        Error(a.Describe() + ": \"polygon\" is not a list of points");
        return;
      }
      for (const json& pt : pts) {
        if (!IsNumber(pt, "x") || !IsNumber(pt, "y") || !Placeable(Num(pt, "x")) || !Placeable(Num(pt, "y"))) {
          Error(a.Describe() + ": a polygon point without \"x\" or \"y\" in range");
          return;
        }
        // Points are relative to the object's x and y. They are stored with the rotation already
        // applied, in tiles, and with y negated to point up; no map height is added because they
        // are offsets, not positions.
        auto [dx, dy] = rotatePx(Num(pt, "x"), Num(pt, "y"));
        a.points.push_back({dx / static_cast<float>(map.tileWidth), -dy / static_cast<float>(map.tileHeight)});
      }
    }
    bool ok = true;
    a.properties = NormaliseProperties(*sink, o, a.Describe(), ok);
    map.objects.push_back(std::move(a));
  }

  // Calls itself for groups, so objects and tile layers inside groups land in the same flat lists,
  // in document order. The depth limit keeps a deeply nested document from using up the stack: 64
  // nested groups are read, the contents of a 65th are not.
  void ParseLayers(const json& layers, const std::string& where, int depth = 0) {
    if (depth > 64) {
      Error(where + ": groups nested more than 64 deep");
      return;
    }
    if (!layers.is_array()) {
      Error(where + ": \"layers\" is not a list");
      return;
    }
    for (const json& layer : layers) {
      if (!layer.is_object()) {
        Error(where + ": a layer that is not an object");
        continue;
      }
      std::string name = Text(*sink, layer, "name", where + ": a layer");
      // Checked before Text so that a wrong type gives one error line, not a second one about an
      // unknown type. A missing type passes here and is reported as unknown below.
      if (layer.contains("type") && !layer["type"].is_string()) {
        Error(file + ": layer '" + name + "': \"type\" is not a text");
        continue;
      }
      std::string type = Text(*sink, layer, "type", file);
      if (type == "tilelayer") {
        ParseTileLayer(layer, name);
      } else if (type == "objectgroup") {
        if (!layer.contains("objects") || !layer["objects"].is_array()) {
          Error(file + ": object layer '" + name + "' without an \"objects\" list");
          continue;
        }
        for (const json& o : layer["objects"]) ParseObject(o, name);
      } else if (type == "group") {
        if (layer.contains("layers")) ParseLayers(layer["layers"], file + ": group '" + name + "'", depth + 1);
      } else if (type == "imagelayer") {
        // Pictures only: nothing to build.
      } else {
        Error(file + ": layer '" + name + "' of unknown type '" + type + "'");
      }
    }
  }
};

}  // namespace

// Cells outside the grid count as empty, which lets MergeTileOutlines ask for neighbours beyond
// the border and close outlines there. Rows count from the top.
bool TileLayer::Solid(int col, int row) const {
  if (col < 0 || row < 0 || col >= width || row >= height) return false;
  return solid[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
}

// Gives the start of an error line, such as "level.json: object 12 'door' (Door)"; an empty name
// or class is left out.
std::string TiledObject::Describe() const {
  std::string out = file + ": object " + std::to_string(id);
  if (!name.empty()) out += " '" + name + "'";
  if (!className.empty()) out += " (" + className + ")";
  return out;
}

namespace {

// Checks the document's frame and returns nullopt if it is unusable. Once ParseLayers runs, a map
// is returned even if layers or objects were refused, so a caller that must know about those has
// to watch the sink.
std::optional<TiledMap> ParseTiledMapUnchecked(std::string_view text, std::string_view fileName,
                                               const TiledErrorSink& error) {
  Parser p;
  p.sink = &error;
  p.file = std::string(fileName);
  // The last argument turns parse exceptions off; bad text yields a discarded value instead.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    p.Error(p.file + ": not a valid JSON document");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    p.Error(p.file + ": the document is not a JSON object");
    return std::nullopt;
  }
  if (Text(error, doc, "orientation", p.file, "orthogonal") != "orthogonal") {
    p.Error(p.file + ": only orthogonal maps are supported");
    return std::nullopt;
  }
  if (!IsNumber(doc, "width") || !IsNumber(doc, "height") || !IsNumber(doc, "tilewidth") ||
      !IsNumber(doc, "tileheight")) {
    p.Error(p.file + ": missing \"width\", \"height\", \"tilewidth\" or \"tileheight\"");
    return std::nullopt;
  }
  auto width = Whole(doc, "width", 1, kMaxTiles), height = Whole(doc, "height", 1, kMaxTiles);
  auto tileWidth = Whole(doc, "tilewidth", 1, kMaxTiles), tileHeight = Whole(doc, "tileheight", 1, kMaxTiles);
  if (!width || !height || !tileWidth || !tileHeight) {
    p.Error(p.file + ": map and tile sizes must be whole numbers from 1 to " + std::to_string(kMaxTiles));
    return std::nullopt;
  }
  p.map.file = p.file;
  p.map.width = static_cast<int>(*width);
  p.map.height = static_cast<int>(*height);
  p.map.tileWidth = static_cast<int>(*tileWidth);
  p.map.tileHeight = static_cast<int>(*tileHeight);
  bool ok = true;
  p.map.properties = NormaliseProperties(error, doc, p.file + ": map", ok);
  if (!doc.contains("layers")) {
    p.Error(p.file + ": no \"layers\"");
    return std::nullopt;
  }
  p.ParseLayers(doc["layers"], p.file);
  // The move is needed because a member of a local is not moved from by itself; without it the
  // whole map would be copied.
  return std::move(p.map);
}

}  // namespace

std::optional<TiledMap> ParseTiledMap(std::string_view text, std::string_view fileName, const TiledErrorSink& error) {
  // Every read above checks its types; this is the last guard, so that no
  // document, however odd, gets an exception past the loader.
  try {
    return ParseTiledMapUnchecked(text, fileName, error);
  } catch (const std::exception& e) {
    Report(error, std::string(fileName) + ": unreadable (" + e.what() + ")");
    return std::nullopt;
  }
}

// Error lines and the map carry the file name without its folders: "levels/a.json" is reported as
// "a.json".
std::optional<TiledMap> LoadTiledMapFile(const std::string& path, const TiledErrorSink& error) {
  std::ifstream in(path, std::ios::binary);
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (!in) {
    Report(error, name + ": level file not found");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseTiledMap(ss.str(), name, error);
}

// Collects the edges between solid and empty cells, joins them end to start into loops, then drops
// points that are not corners. Outer outlines run counter-clockwise. A hole comes out as an
// outline of its own, running clockwise, so the winding tells the two apart. A layer without solid
// cells gives an empty list.
std::vector<Outline> MergeTileOutlines(const TileLayer& layer) {
  // Work on integer lattice points, y up: cell (i, j) spans [i, i+1] x [j, j+1]
  // with j = height - 1 - row. Each boundary edge runs with the solid on its left.
  struct P {
    int x, y;
    bool operator<(const P& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const P& o) const { return x == o.x && y == o.y; }
  };
  struct Edge {
    P a, b;
    bool used = false;
  };
  const int W = layer.width, H = layer.height;
  auto solid = [&](int i, int j) { return layer.Solid(i, H - 1 - j); };
  std::vector<Edge> edges;
  // Finds edges by their start point. A point usually starts one edge, but two where solid cells
  // meet only diagonally.
  std::multimap<P, size_t> from;
  auto add = [&](P a, P b) {
    from.emplace(a, edges.size());
    edges.push_back({a, b});
  };
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      if (!solid(i, j)) continue;
      // The four sides are bottom, right, top and left, each directed counter-clockwise around the
      // cell. A side shared by two solid cells is added by neither, which is what merges them.
      if (!solid(i, j - 1)) add({i, j}, {i + 1, j});
      if (!solid(i + 1, j)) add({i + 1, j}, {i + 1, j + 1});
      if (!solid(i, j + 1)) add({i + 1, j + 1}, {i, j + 1});
      if (!solid(i - 1, j)) add({i, j + 1}, {i, j});
    }
  std::vector<Outline> out;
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
      // One above the worst rank, so any candidate beats it.
      int bestRank = 4;
      auto range = from.equal_range(at);
      for (auto it = range.first; it != range.second; ++it) {
        const Edge& e = edges[it->second];
        // The start edge stays a candidate although it is used, so that coming back to it is
        // recognised as the end of the loop.
        if (e.used && it->second != start) continue;
        int ex = e.b.x - e.a.x, ey = e.b.y - e.a.y;
        // Ranks the turn: 0 left, 1 straight on, 2 right, 3 back. With cells (0, 0) and (1, 1)
        // solid, the walk comes up to point (1, 1) along the first cell; going left follows that
        // cell's top (rank 0), going right would cross to the other cell (rank 2).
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
      // Adding n before subtracting keeps the unsigned index from wrapping below zero at k = 0.
      // Treating the loop as a ring also removes the first point if the walk began in the middle
      // of a straight run.
      P prev = loop[(k + n - 1) % n], p = loop[k], next = loop[(k + 1) % n];
      // Zero means both steps have the same direction. Two solid cells side by side give (0, 0),
      // (1, 0), (2, 0) along the bottom: at (1, 0) the product is 1 * 0 - 0 * 1 = 0, so that point
      // goes and four corners remain.
      long cross = static_cast<long>(p.x - prev.x) * (next.y - p.y) - static_cast<long>(p.y - prev.y) * (next.x - p.x);
      if (cross != 0) simple.push_back(p);
    }
    // Fewer than three corners enclose no area.
    if (simple.size() < 3) continue;
    Outline o;
    for (const P& p : simple) o.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace engine
