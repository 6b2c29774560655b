#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/late_library.h"
#include "engine/render/shapes.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
// The picture library's two functions: plain calls in the browser build (one linked file);
// elsewhere from the library, opened when the first picture file is read or written (not at
// the program's start).
#ifdef __EMSCRIPTEN__
SDL_Surface* ImgLoadTyped(SDL_RWops* rw, int freesrc, const char* type) { return IMG_LoadTyped_RW(rw, freesrc, type); }
int ImgSavePng(SDL_Surface* s, const char* file) { return IMG_SavePNG(s, file); }
#else
LateLibrary& ImageLibrary() {
  static LateLibrary library(QUOLT_SDL2_IMAGE_FILE);
  return library;
}
SDL_Surface* ImgLoadTyped(SDL_RWops* rw, int freesrc, const char* type) {
  // Looked up once; a failed lookup is remembered too and not tried again.
  static auto* f = ImageLibrary().Function<decltype(IMG_LoadTyped_RW)>("IMG_LoadTyped_RW");
  if (!f) {
    // With freesrc set the caller gives the stream away, so it has to be closed on this path as
    // well.
    if (freesrc) SDL_RWclose(rw);
    // IMG_GetError reads SDL's own error text, so this message reaches the callers' log lines.
    SDL_SetError("no picture library (%s)", ImageLibrary().file().c_str());
    return nullptr;
  }
  return f(rw, freesrc, type);
}
int ImgSavePng(SDL_Surface* s, const char* file) {
  static auto* f = ImageLibrary().Function<decltype(IMG_SavePNG)>("IMG_SavePNG");
  if (!f) {
    SDL_SetError("no picture library (%s)", ImageLibrary().file().c_str());
    return -1;
  }
  return f(s, file);
}
#endif
}  // namespace

Rgba8 Rgba8::From(Color c) {
  // Clamped before rounding, so values outside 0..1 cannot wrap in the byte. 0.5 becomes 127.5 and
  // rounds to 128.
  auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Ids start at 1 and are not handed out twice. The constructors below take a new one, while
// assignment keeps the id and raises the version.
std::uint64_t Image::NextId() {
  static std::uint64_t next = 1;
  return next++;
}

Image::Image(int width, int height, Rgba8 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), id_(NextId()) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
}

// Only size and pixels are copied. The copy has its own id, because the two can be edited apart
// from now on, and it builds its own mips and row spans when asked.
Image::Image(const Image& o) : width_(o.width_), height_(o.height_), pixels_(o.pixels_), id_(NextId()) {}

Image& Image::operator=(const Image& o) {
  if (this != &o) {
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    // The id stays the same, so the version is the sign that the pixels are different.
    MarkChanged();
  }
  return *this;
}

Image::Image(Image&& o) noexcept : width_(o.width_), height_(o.height_), pixels_(std::move(o.pixels_)), id_(NextId()) {
  // The pixels have moved out, so the size must say empty, or GetPixel would index into nothing.
  o.width_ = o.height_ = 0;
}

Image& Image::operator=(Image&& o) noexcept {
  if (this != &o) {
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    o.width_ = o.height_ = 0;
    MarkChanged();
  }
  return *this;
}

Rgba8 Image::GetPixel(int x, int y) const {
  // Reading outside gives a default pixel and writing outside does nothing, so callers may run
  // over the edges.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Image::SetPixel(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  MarkChanged();
}

void Image::Fill(Rgba8 c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
  MarkChanged();
}

// Code that writes through data() has to call this afterwards, as FromSurface does; otherwise Mip
// and RowSpans keep serving results from the old pixels.
void Image::MarkChanged() { ++version_; }

Color Image::Sample(float u, float v) const {
  if (empty()) return Color::Clear();
  // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives 1.5, halfway
  // between pixels 1 and 2.
  float fx = mathf::Clamp01(u) * width_ - 0.5f;
  float fy = mathf::Clamp01(v) * height_ - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    // At u = 0 the left neighbour is column -1; clamping repeats the edge pixel instead.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  };
  // Premultiplied interpolation so transparent neighbours do not darken edges.
  float acc[4] = {0, 0, 0, 0};
  const int xs[2] = {x0, x0 + 1}, ys[2] = {y0, y0 + 1};
  const float wx[2] = {1 - tx, tx}, wy[2] = {1 - ty, ty};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      Rgba8 p = at(xs[i], ys[j]);
      float w = wx[i] * wy[j] * (p.a / 255.0f);
      acc[0] += p.r / 255.0f * w;
      acc[1] += p.g / 255.0f * w;
      acc[2] += p.b / 255.0f * w;
      acc[3] += w;
    }
  // Nothing visible was hit, and dividing by such a small alpha would blow up the colour.
  if (acc[3] <= 1e-6f) return Color::Clear();
  // Dividing by alpha undoes the premultiplying. Halfway between opaque red and a transparent
  // pixel this gives full red at alpha 0.5, not dark red.
  return {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]};
}

// Counts the full-size image too: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1, which makes 4. An empty
// image counts 1.
int Image::mipCount() const {
  int n = 1;
  for (int w = width_, h = height_; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++n;
  return n;
}

// One number per row tells which columns are not fully transparent: the first in the low 16 bits,
// one past the last in the high 16. A row visible in columns 2 to 4 gives 2 | 5 << 16. A fully
// transparent row gives 0.
const std::vector<std::uint32_t>& Image::RowSpans() const {
  // The size test also forces the first build, when no spans exist yet, whatever the version says.
  if (rowSpansVersion_ != version_ || rowSpans_.size() != static_cast<std::size_t>(height_)) {
    rowSpansVersion_ = version_;
    rowSpans_.assign(static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
      const Rgba8* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      int lo = 0, hi = width_;
      while (lo < hi && row[lo].a == 0) ++lo;
      while (hi > lo && row[hi - 1].a == 0) --hi;
      if (lo < hi) rowSpans_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(lo) | static_cast<std::uint32_t>(hi) << 16;
    }
  }
  return rowSpans_;
}

// Level 0 and below is the image itself, and levels past the last give the 1 x 1 one. Missing
// levels are built on demand, each from the one before, so asking for level 3 first also makes 1
// and 2.
const Image& Image::Mip(int level) const {
  if (level <= 0 || empty()) return *this;
  if (mipsVersion_ != version_) {
    // This destroys the old levels, so a reference from an earlier Mip call does not outlive a
    // change followed by another call.
    mips_.clear();
    mipsVersion_ = version_;
  }
  level = std::min(level, mipCount() - 1);
  while (static_cast<int>(mips_.size()) < level) {
    const Image& src = mips_.empty() ? *this : *mips_.back();
    int w = std::max(1, src.width_ / 2), h = std::max(1, src.height_ / 2);
    auto dst = std::make_unique<Image>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            // The limit matters when a side is already 1 and the second sample would lie outside.
            // An odd side loses its last column or row: width 3 becomes 1 from columns 0 and 1.
            Rgba8 p = src.GetPixel(std::min(2 * x + i, src.width_ - 1), std::min(2 * y + j, src.height_ - 1));
            float a = p.a / 255.0f;
            acc[0] += p.r * a;
            acc[1] += p.g * a;
            acc[2] += p.b * a;
            acc[3] += a;
          }
        Rgba8& d = dst->pixels_[static_cast<std::size_t>(y) * w + x];
        // Colours are weighted by alpha, but alpha is the plain mean of four. One opaque pixel
        // among three transparent ones keeps its colour and gets alpha 64. With no alpha at all
        // the pixel keeps its initial fill.
        if (acc[3] > 0) {
          d.r = static_cast<std::uint8_t>(std::lround(acc[0] / acc[3]));
          d.g = static_cast<std::uint8_t>(std::lround(acc[1] / acc[3]));
          d.b = static_cast<std::uint8_t>(std::lround(acc[2] / acc[3]));
          d.a = static_cast<std::uint8_t>(std::lround(acc[3] / 4.0f * 255.0f));
        }
      }
    mips_.push_back(std::move(dst));
  }
  // Level 1 is at index 0, as the full-size image is not stored here.
  return *mips_[level - 1];
}

namespace {
// Does not take over the surface passed in; the caller still frees it.
std::shared_ptr<Image> FromSurface(SDL_Surface* loaded) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  auto img = std::make_shared<Image>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row, because SDL may pad its rows, so pitch can be more than width times 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img->data() + static_cast<std::size_t>(y) * rgba->w,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  img->MarkChanged();
  return img;
}
}  // namespace

namespace {
// Pictures come as PNG or JPEG, recognised by their first bytes (never by the file name);
// SDL_image's other decoders (XCF, SVG, TGA, ...) are never reached. The size written in the
// header is bounded before any pixel is decoded.
constexpr std::uint32_t kMaxImageSide = 4096;
// At 4 bytes each, this many pixels take 64 MiB.
constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

// Takes at most 4 bytes, highest first: 0x01 0x02 gives 258.
std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// The width and height a JPEG declares in its first frame header; false when none is found.
bool JpegSize(const std::uint8_t* b, std::size_t size, std::uint32_t& w, std::uint32_t& h) {
  // Starts behind the two-byte start marker that CheckImageBytes has already matched.
  std::size_t i = 2;
  while (i + 4 <= size) {
    if (b[i] != 0xFF) return false;
    std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
    std::uint32_t length = BigEndian(b + i + 2, 2);
    // The length includes its own two bytes, so anything less is malformed.
    if (length < 2) return false;
    // 0xC0 to 0xCF are frame headers except three: C4 holds Huffman tables, C8 is reserved and CC
    // sets up arithmetic coding.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Marker, length and one precision byte come first, so the height is at offset 5, the width
      // at 7, and 9 bytes are needed.
      if (i + 9 > size || length < 7) return false;
      h = BigEndian(b + i + 5, 2);
      w = BigEndian(b + i + 7, 2);
      return true;
    }
    i += 2 + length;
  }
  return false;
}

// Every chunk of a PNG, up to its end chunk, lies inside the bytes given: the header first, at
// least one data chunk. The decoder is never handed a chunk that claims more bytes than the file
// has (it spends seconds on such a chunk before it gives up).
bool PngChunksFit(const std::uint8_t* b, std::size_t size, std::string& error) {
  std::size_t at = 8;
  bool first = true, data = false;
  // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each.
  while (at + 12 <= size) {
    // Held in 64 bits so that the sum below cannot wrap where size_t has 32, as in the browser
    // build.
    const std::uint64_t length = BigEndian(b + at, 4);
    const std::string type(reinterpret_cast<const char*>(b + at + 4), 4);
    if (length > 0x7FFFFFFFu || at + 12 + length > size) {
      error = "a PNG whose chunk \"" + type + "\" runs past the end of the file";
      return false;
    }
    if (first && (type != "IHDR" || length != 13)) {
      error = "a PNG without its header chunk first";
      return false;
    }
    first = false;
    if (type == "IDAT") data = true;
    if (type == "IEND") {
      if (!data) error = "a PNG with no image data";
      // Bytes after the end chunk are not looked at.
      return data;
    }
    // From the header chunk at 8 with 13 bytes of data this leads to 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  error = "a PNG cut short (no end chunk)";
  return false;
}

// The decoder type for SDL_image ("PNG" or "JPG"), or an error.
const char* CheckImageBytes(const void* bytes, std::size_t size, std::string& error) {
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint32_t w = 0, h = 0;
  const char* type = nullptr;
  // 24 bytes reach to the end of the height: signature 8, chunk length 4, type 4, width 4, height
  // 4.
  if (size >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
    type = "PNG";
    w = BigEndian(b + 16, 4);
    h = BigEndian(b + 20, 4);
    if (!PngChunksFit(b, size, error)) return nullptr;
  } else if (size >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    type = "JPG";
    if (!JpegSize(b, size, w, h)) {
      error = "a JPEG without a frame header";
      return nullptr;
    }
  } else {
    error = "not a PNG or JPEG image";
    return nullptr;
  }
  // A PNG can declare sides of up to 32 bits, so the product is taken in 64.
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
      static_cast<std::uint64_t>(w) * h > kMaxImagePixels) {
    error = std::string(type == std::string("PNG") ? "a PNG" : "a JPEG") + " of " + std::to_string(w) + " x " +
            std::to_string(h) + " pixels (at most " + std::to_string(kMaxImageSide) + " on a side)";
    return nullptr;
  }
  return type;
}

std::shared_ptr<Image> DecodeChecked(const void* bytes, std::size_t size, const std::string& what) {
  std::string error;
  const char* type = CheckImageBytes(bytes, size, error);
  if (!type) {
    Log::Error("cannot decode " + what + ": " + error);
    return nullptr;
  }
  // The stream reads the caller's bytes in place, so they must last until decoding is done. Both
  // callers keep size within an int.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  // The 1 hands the stream over, to be closed whether decoding succeeds or not.
  SDL_Surface* s = rw ? ImgLoadTyped(rw, 1, type) : nullptr;
  if (!s) {
    Log::Error("cannot decode " + what + ": " + IMG_GetError());
    return nullptr;
  }
  auto img = FromSurface(s);
  SDL_FreeSurface(s);
  if (!img) Log::Error("cannot convert " + what);
  return img;
}
}  // namespace

std::shared_ptr<Image> Image::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  // A missing path or a folder counts as size 0 and is refused below.
  const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  // A picture file bigger than this is no picture the game ships.
  constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
  if (!in || ec || size == 0 || size > kMaxFileBytes) {
    Log::Error("cannot read image \"" + path + "\"" + (size > kMaxFileBytes ? ": the file is too big" : ""));
    return nullptr;
  }
  std::vector<char> bytes(static_cast<std::size_t>(size));
  // Fails when fewer bytes arrive than the size promised, for example when the file shrank in
  // between.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    Log::Error("cannot read image \"" + path + "\"");
    return nullptr;
  }
  return DecodeChecked(bytes.data(), bytes.size(), "image \"" + path + "\"");
}

std::shared_ptr<Image> Image::Decode(const void* bytes, std::size_t size) {
  if (!bytes || size == 0) {
    Log::Error("cannot decode an empty image");
    return nullptr;
  }
  // SDL takes the length as an int, so a larger size would not survive the cast in DecodeChecked.
  if (size > static_cast<std::size_t>(INT32_MAX)) {
    Log::Error("cannot decode image bytes: too many bytes");
    return nullptr;
  }
  return DecodeChecked(bytes, size, "image bytes");
}

bool Image::SavePNG(const std::string& path) const {
  if (empty()) {
    Log::Error("cannot write an empty image to \"" + path + "\"");
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The surface borrows the pixels, so freeing it later leaves the image intact.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("cannot wrap image for writing: ") + SDL_GetError());
    return false;
  }
  int rc = ImgSavePng(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("cannot write \"" + path + "\": " + IMG_GetError());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
namespace {
// What Images knows by name. A name can have a strongly held image, a weakly held one and a recipe
// at once; Held looks at them in that order, leaving recipes to Get.
struct ImageCache {
  // Registered images, kept for as long as the program runs.
  std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
  // Images made from a recipe or read from a file: shared while something
  // holds them, made or read again once all have let go (an unloaded scene's
  // pictures do not stay behind).
  std::map<std::string, std::weak_ptr<Image>, std::less<>> made;
  // Recipes stay after their images are gone, so a picture can be made again.
  std::map<std::string, std::function<Image()>, std::less<>> recipes;
  // Names already reported missing, so that a lookup repeated every frame logs one warning.
  std::map<std::string, bool, std::less<>> warned;
  bool builtinsAdded = false;
};

ImageCache& Cache() {
  static ImageCache cache;
  // The built-in recipes go in on first use, before the caller touches the maps, so a recipe
  // registered under the same name replaces the built-in one. Nothing is drawn until a name is
  // asked for.
  if (!cache.builtinsAdded) {
    cache.builtinsAdded = true;
    using namespace shapes;
    cache.recipes["white"] = [] { return Image(8, 8, {255, 255, 255, 255}); };
    cache.recipes["circle"] = [] { return Circle(128); };
    cache.recipes["soft_circle"] = [] { return SoftCircle(64); };
    cache.recipes["ring"] = [] { return Ring(128, 14); };
    cache.recipes["outline_circle"] = [] {
      ShapeStyle s;
      s.fill = Color::Clear();
      s.outline = Color::White();
      s.outlineWidth = 8;
      return Circle(128, s);
    };
    cache.recipes["rounded_rect"] = [] { return RoundedRect(128, 128, 28); };
    cache.recipes["capsule"] = [] { return Capsule(128, 64); };
    cache.recipes["triangle"] = [] { return Triangle(128, 112); };
    cache.recipes["star"] = [] { return Star(128); };
    cache.recipes["gradient"] = [] { return Gradient(8, 128, Color::White(), Color{1, 1, 1, 0}); };
  }
  return cache;
}

std::shared_ptr<Image> TryContentFile(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path content = Resources::ContentRoot();
  std::vector<fs::path> candidates;
  fs::path n{std::string(name)};
  // Whatever follows a dot counts as an extension, so "level.1" is looked up as it stands, without
  // .png or .jpg added.
  if (n.has_extension()) {
    candidates.push_back(content / n);
    candidates.push_back(content / "images" / n);
  } else {
    candidates.push_back(content / "images" / (std::string(name) + ".png"));
    candidates.push_back(content / "images" / (std::string(name) + ".jpg"));
  }
  std::error_code ec;
  // The first file that exists decides: if it cannot be decoded the result is null and later
  // candidates are not tried.
  for (const auto& p : candidates)
    if (fs::is_regular_file(p, ec)) return Image::Load(p.string());
  return nullptr;
}
}  // namespace

// A checkerboard of 4 pixel squares: pixel (4, 0) is magenta, (0, 0) and (4, 4) are dark grey.
// Every caller gets the same image, so an edit to it would show wherever a picture is missing.
std::shared_ptr<Image> Images::StandIn() {
  static std::shared_ptr<Image> standIn = [] {
    auto img = std::make_shared<Image>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        img->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Rgba8{255, 0, 255, 255} : Rgba8{40, 40, 40, 255});
    return img;
  }();
  return standIn;
}

namespace {
// Finds an image that is alive now, without making or reading one. Registered images win over made
// ones.
std::shared_ptr<Image> Held(ImageCache& c, std::string_view name) {
  if (auto it = c.images.find(name); it != c.images.end()) return it->second;
  if (auto it = c.made.find(name); it != c.made.end()) {
    // lock() takes a share in the image, so it cannot vanish between this test and the return.
    if (auto img = it->second.lock()) return img;
    c.made.erase(it);
  }
  return nullptr;
}

// The cache keeps just a weak reference, so the returned pointer is what holds the image. If the
// caller drops it and nobody else has one, the next Get makes or reads the picture again.
std::shared_ptr<Image> Keep(ImageCache& c, std::string_view name, std::shared_ptr<Image> img) {
  // Entries whose images are gone are dropped as new ones come in.
  for (auto it = c.made.begin(); it != c.made.end();) it = it->second.expired() ? c.made.erase(it) : std::next(it);
  c.made[std::string(name)] = img;
  return img;
}
}  // namespace

std::shared_ptr<Image> Images::Get(std::string_view name) {
  ImageCache& c = Cache();
  if (auto img = Held(c, name)) return img;
  if (auto it = c.recipes.find(name); it != c.recipes.end()) return Keep(c, name, std::make_shared<Image>(it->second()));
  // An empty name would point at the content folders themselves, so no file is searched for.
  if (!name.empty())
    if (auto img = TryContentFile(name)) return Keep(c, name, std::move(img));
  if (!c.warned[std::string(name)]) {
    c.warned[std::string(name)] = true;
    Log::Warning("image \"" + std::string(name) + "\" not found, using a stand-in");
  }
  return StandIn();
}

// Content files are not checked, so Get can still find a picture for which this says false.
bool Images::Has(std::string_view name) {
  ImageCache& c = Cache();
  return Held(c, name) != nullptr || c.recipes.count(name) != 0;
}

void Images::Register(std::string name, std::shared_ptr<Image> image) {
  if (!image) {
    Log::Warning("image \"" + name + "\" registered empty, ignored");
    return;
  }
  ImageCache& c = Cache();
  c.made.erase(name);
  // Code holding an earlier image of this name keeps it; later lookups get the new one.
  c.images[std::move(name)] = std::move(image);
}

void Images::RegisterRecipe(std::string name, std::function<Image()> make) {
  ImageCache& c = Cache();
  // Held would find an image under this name before the recipe is reached, so both kinds are
  // dropped and the next Get uses the new recipe.
  if (auto it = c.images.find(name); it != c.images.end()) c.images.erase(it);
  c.made.erase(name);
  c.recipes[std::move(name)] = std::move(make);
}

std::shared_ptr<Image> Images::GetOrCreate(std::string_view name, const std::function<Image()>& make) {
  ImageCache& c = Cache();
  if (auto img = Held(c, name)) return img;
  // A recipe under this name wins over make, which runs only when there is neither a live image
  // nor a recipe.
  if (c.recipes.count(name)) return Get(name);
  return Keep(c, name, std::make_shared<Image>(make()));
}

// The recipe stays, so Get can bring the name back; images already handed out live on with their
// holders.
void Images::Remove(std::string_view name) {
  ImageCache& c = Cache();
  if (auto it = c.images.find(name); it != c.images.end()) c.images.erase(it);
  if (auto it = c.made.find(name); it != c.made.end()) c.made.erase(it);
}

}  // namespace engine
