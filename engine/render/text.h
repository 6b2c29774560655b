#pragma once
// Text drawn with TrueType fonts (SDL2_ttf). The default font is DejaVu Sans;
// its path is a setting. Rasterised texts are cached as images and dropped
// after a while unused.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// Nine anchor points of a text block.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
Vec2 AnchorPivot(TextAnchor a);  // (0,0) lower-left .. (1,1) upper-right
TextAlignment AnchorAlignment(TextAnchor a);

struct TextMetrics {
  float width = 0;   // widest line
  float height = 0;  // all lines
  float lineHeight = 0;
  int lines = 0;
};

class Fonts {
 public:
  // Empty path: the default font, searched for in the usual data folders
  // (XDG_DATA_DIRS, then /usr/local/share and /usr/share) unless the
  // environment variable QUOLT_FONT names a file.
  static void SetDefaultPath(std::string path);
  static const std::string& DefaultPath();
  // True if the font opens.
  static bool Available(const std::string& path = {});
  // True if every character of the text has a glyph in the font.
  static bool HasGlyphs(std::string_view utf8, const std::string& path = {});
  // Number of cached rasterised texts.
  static int CachedTextCount();
  // Called once per drawn frame: drops texts unused for a while.
  static void EndFrame();
};

// Text laid out at a whole pixel size. wrapWidth > 0 breaks lines at spaces to
// fit that many pixels. Explicit "\n" always breaks.
TextMetrics MeasureText(std::string_view utf8, int pixelSize, float wrapWidth = 0, const std::string& font = {});

// White glyphs on transparent (tinted when drawn); an empty image for empty
// text or a font that will not open.
std::shared_ptr<const Image> RasterizeText(std::string_view utf8, int pixelSize, TextAlignment align,
                                           float wrapWidth = 0, const std::string& font = {});

}  // namespace engine
