#pragma once
// RGBA images: drawn from shape recipes by our own code or decoded from files,
// shared by name through the Images cache.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
  static Rgba8 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectInt&) const = default;
};

// Straight (not premultiplied) alpha, rows top to bottom.
class Image {
 public:
  Image() : id_(NextId()) {}
  Image(int width, int height, Rgba8 fill = {});
  Image(const Image& o);
  Image& operator=(const Image& o);
  Image(Image&& o) noexcept;
  Image& operator=(Image&& o) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  Rgba8* data() { return pixels_.data(); }
  const Rgba8* data() const { return pixels_.data(); }
  Rgba8 GetPixel(int x, int y) const;  // outside: transparent
  void SetPixel(int x, int y, Rgba8 c);
  void Fill(Rgba8 c);
  // Bilinear sample at normalised coordinates (0,0 top-left .. 1,1), clamped.
  Color Sample(float u, float v) const;

  // Unique per image; the version goes up whenever the pixels change through
  // this interface (call MarkChanged after writing through data()).
  std::uint64_t id() const { return id_; }
  std::uint32_t version() const { return version_; }
  void MarkChanged();

  // Level 0 is the image itself; each level halves the size (alpha-weighted box
  // filter). Built on first use and rebuilt after a change.
  const Image& Mip(int level) const;
  int mipCount() const;

  // Per row, where its texels that are not fully clear lie: the first column
  // in the low 16 bits, one past the last in the high 16 (0 for a clear row).
  // Built on first use and rebuilt after a change.
  const std::vector<std::uint32_t>& RowSpans() const;

  // Decodes a PNG or JPEG, told by its first bytes, of at most 4096 pixels on a side
  // (nullptr and an error line for anything else, or when it fails).
  static std::shared_ptr<Image> Load(const std::string& path);
  static std::shared_ptr<Image> Decode(const void* bytes, std::size_t size);
  bool SavePNG(const std::string& path) const;

 private:
  static std::uint64_t NextId();
  int width_ = 0, height_ = 0;
  std::vector<Rgba8> pixels_;
  std::uint64_t id_;
  std::uint32_t version_ = 1;
  mutable std::vector<std::unique_ptr<Image>> mips_;
  mutable std::uint32_t mipsVersion_ = 0;
  mutable std::vector<std::uint32_t> rowSpans_;
  mutable std::uint32_t rowSpansVersion_ = 0;
};

using ImageRef = std::shared_ptr<const Image>;

// Images by name. Get answers, in this order: a registered image, a built-in
// recipe ("white", "circle", "soft_circle", "ring", "rounded_rect", "capsule",
// "triangle", "star", "gradient", "outline_circle"), a file under the content
// folder ("images/<name>.png", or the name itself as a relative path). A name
// that none of these answers logs one warning and gets a stand-in image.
// A registered image is kept; one made from a recipe or read from a file is
// shared only while something holds it, and made or read again after that.
class Images {
 public:
  static std::shared_ptr<Image> Get(std::string_view name);
  static bool Has(std::string_view name);
  static void Register(std::string name, std::shared_ptr<Image> image);
  // Made on the first Get of the name.
  static void RegisterRecipe(std::string name, std::function<Image()> make);
  static std::shared_ptr<Image> GetOrCreate(std::string_view name, const std::function<Image()>& make);
  static void Remove(std::string_view name);
  static std::shared_ptr<Image> StandIn();
};

}  // namespace engine
