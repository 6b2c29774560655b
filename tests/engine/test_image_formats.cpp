// Image decoding takes PNG and JPEG only, told by their first bytes, and bounds the size a
// header declares before decoding a pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/image.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Le32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A valid 1 x 1 BMP: a format SDL_image reads, but not one of ours.
std::vector<std::uint8_t> Bmp() {
  std::vector<std::uint8_t> b = {'B', 'M'};
  Le32(b, 58);
  Le32(b, 0);
  Le32(b, 54);
  Le32(b, 40);
  Le32(b, 1);
  Le32(b, 1);
  b.insert(b.end(), {1, 0, 24, 0});
  Le32(b, 0);
  Le32(b, 4);
  Le32(b, 2835);
  Le32(b, 2835);
  Le32(b, 0);
  Le32(b, 0);
  b.insert(b.end(), {0, 0, 255, 0});
  return b;
}

}  // namespace

TEST(ImageFormats, OnlyPngAndJpegAreDecodedWhateverTheName) {
  const fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "image_formats";
  fs::create_directories(dir);

  // The tutorial picture is a PNG under a .jpg name: its bytes decide.
  auto picture = ReadAll(fs::path(QUOLT_CONTENT_DIR) / "streaming" / "TestQuolt.jpg");
  auto decoded = Image::Decode(picture.data(), picture.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 256);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } refused[] = {
      {"bmp", Bmp()},
      {"svg",
       std::vector<std::uint8_t>{'<', 's', 'v', 'g', ' ', 'w', 'i', 'd', 't', 'h', '=', '"', '1', '"', '/', '>'}},
      {"xcf", std::vector<std::uint8_t>{'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'f', 'i', 'l', 'e', 0, 0, 0}},
      // A JPEG whose frame header declares 65535 x 65535 pixels.
      {"huge jpeg", std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03,
                                              0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_FALSE(Image::Decode(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    const fs::path file = dir / (std::string(c.name) + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_FALSE(Image::Load(file.string())) << "a .png name changes nothing";
  }
}

TEST(ImageFormats, TheDeclaredSizeIsBoundedBeforeDecoding) {
  const fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "image_formats";
  fs::create_directories(dir);
  ASSERT_TRUE(Image(4096, 1).SavePNG((dir / "wide_ok.png").string()));
  ASSERT_TRUE(Image(4097, 1).SavePNG((dir / "too_wide.png").string()));
  auto ok = Image::Load((dir / "wide_ok.png").string());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width(), 4096);

  LogCapture capture;
  EXPECT_FALSE(Image::Load((dir / "too_wide.png").string()));
  auto bytes = ReadAll(dir / "too_wide.png");
  EXPECT_FALSE(Image::Decode(bytes.data(), bytes.size()));
  ASSERT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_NE(capture.lines()[0].text.find("4097 x 1"), std::string::npos) << capture.lines()[0].text;
}

// A PNG is handed to the decoder only when every chunk up to its end chunk lies inside the
// bytes: a data chunk claiming megabytes past the end once kept the decoder busy for seconds.
TEST(ImageFormats, APngIsDecodedOnlyWhenItsChunksFitTheFile) {
  const fs::path dir = fs::path(QUOLT_TEST_OUTPUT_DIR) / "image_formats";
  fs::create_directories(dir);
  ASSERT_TRUE(Image(16, 8).SavePNG((dir / "chunks.png").string()));
  const auto good = ReadAll(dir / "chunks.png");
  ASSERT_TRUE(Image::Decode(good.data(), good.size()));

  // The first data chunk's length field, found by walking the chunks.
  std::size_t idat = 8;
  while (std::string(good.begin() + static_cast<long>(idat) + 4, good.begin() + static_cast<long>(idat) + 8) !=
         "IDAT") {
    idat += 12 + (std::size_t{good[idat]} << 24 | std::size_t{good[idat + 1]} << 16 |
                  std::size_t{good[idat + 2]} << 8 | good[idat + 3]);
  }
  auto longData = good;
  longData[idat] = 0x01;  // 16 MB more than the file holds
  auto cut = std::vector<std::uint8_t>(good.begin(), good.end() - 12);  // no end chunk
  auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(idat));
  noData.insert(noData.end(), good.end() - 12, good.end());  // header, then the end chunk
  auto badHeaderLength = good;
  badHeaderLength[11] = 12;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } refused[] = {
      {"data chunk past the end", longData, "\"IDAT\" runs past the end"},
      {"no end chunk", cut, "cut short"},
      {"no data chunk", noData, "no image data"},
      {"short header chunk", badHeaderLength, "header chunk first"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_FALSE(Image::Decode(c.bytes.data(), c.bytes.size()));
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_NE(capture.lines()[0].text.find(c.says), std::string::npos) << capture.lines()[0].text;
  }
}
