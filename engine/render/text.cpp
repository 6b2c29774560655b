/*
 * Lays out UTF-8 text, measures it and turns it into white images, using SDL_ttf faces opened on
 * demand. One FontState holds the open faces, the remembered failures and the image cache.
 * MeasureText and RasterizeText both go through GetFont and Layout, so a measured block breaks its
 * lines as the drawn one does. GetFont may close another face to make room, so a TTF_Font pointer
 * is good only until the next GetFont call. Fonts::EndFrame advances the frame counter by which
 * unused images are dropped.
 */
#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/resources/resources.h"

namespace engine {

// The enum runs row by row from the top, three columns to a row, so the remainder gives the column
// and the integer division the row. MiddleRight is 5: 5 % 3 = 2 gives x = 1, and 5 / 3 = 1 gives y
// = 0.5. Reordering TextAnchor would break this and AnchorAlignment.
Vec2 AnchorPivot(TextAnchor a) {
  int i = static_cast<int>(a);
  float x = (i % 3) * 0.5f;
  float y = 1.0f - (i / 3) * 0.5f;
  return {x, y};
}

TextAlignment AnchorAlignment(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return TextAlignment::Left;
    case 1: return TextAlignment::Center;
    default: return TextAlignment::Right;
  }
}

namespace {

constexpr std::uint64_t kTextEvictFrames = 60;
// Sizes of faces kept open at once.
constexpr int kMaxOpenFonts = 2;

// The first regular file found wins. With no match the bare file name comes back, so the result is
// not empty and the failure shows when the face is opened.
std::string FindFont(const char* file) {
  namespace fs = std::filesystem;
  // With an error code the file checks answer false for an unreadable path instead of throwing.
  std::error_code ec;
  // The font installed with the game (share/quolt/fonts, beside its content) comes first.
  if (fs::path own = Resources::ContentRoot().parent_path() / "fonts" / file; fs::is_regular_file(own, ec))
    return own.string();
  std::vector<std::string> dirs;
  if (const char* xdg = std::getenv("XDG_DATA_DIRS"); xdg && *xdg) {
    std::stringstream ss(xdg);
    std::string d;
    while (std::getline(ss, d, ':'))
      if (!d.empty()) dirs.push_back(d);
  }
  // The XDG defaults.
  dirs.push_back("/usr/local/share");
  dirs.push_back("/usr/share");
  for (const auto& d : dirs) {
    for (const char* sub : {"fonts/truetype/dejavu", "fonts/TTF", "fonts/dejavu", "fonts"}) {
      fs::path p = fs::path(d) / sub / file;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  }
  return file;  // let TTF report it
}

struct FontState {
  bool initTried = false;
  bool ok = false;
  std::string defaultPath;
  bool chosenDefault = false;  // --font or QUOLT_FONT: bold text uses that font too
  std::string boldPath;
  struct OpenFont {
    TTF_Font* font = nullptr;
    std::uint64_t used = 0;  // when last asked for, in asks
  };
  std::map<std::pair<std::string, int>, OpenFont> fonts;
  std::uint64_t asks = 0;
  std::map<std::string, bool> reported;
  struct Entry {
    std::shared_ptr<const Image> image;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, Entry> texts;
  std::uint64_t frame = 0;

  // Faces have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
  ~FontState() {
    for (auto& [key, f] : fonts)
      if (f.font) TTF_CloseFont(f.font);
    fonts.clear();
    if (ok) TTF_Quit();
  }
};

FontState& State() {
  static FontState s;
  return s;
}

// Tries to start SDL_ttf a single time; after a failure ok stays false and later calls return at
// once without logging again.
bool EnsureInit() {
  FontState& s = State();
  if (!s.initTried) {
    s.initTried = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
      return false;
    }
    s.ok = true;
  }
  return s.ok;
}

// The file for a font name; `synthBold` when bold text is drawn by emboldening that file
// (a chosen font has no bold companion we could know of).
std::string Resolve(const std::string& font, bool& synthBold) {
  FontState& s = State();
  synthBold = false;
  if (font == "bold") {
    // DefaultPath has to run before chosenDefault is read, because it sets that flag when
    // QUOLT_FONT names the font.
    const std::string& regular = Fonts::DefaultPath();
    if (s.chosenDefault) {
      synthBold = true;
      return regular;
    }
    if (s.boldPath.empty()) s.boldPath = FindFont("DejaVuSans-Bold.ttf");
    return s.boldPath;
  }
  if (!font.empty()) return font;
  return Fonts::DefaultPath();
}

TTF_Font* GetFont(const std::string& fontName, int size) {
  if (!EnsureInit()) return nullptr;
  size = std::clamp(size, 1, 1024);
  FontState& s = State();
  bool synthBold = false;
  std::string path = Resolve(fontName, synthBold);
  // Bold is a style set on the open face, so an emboldened face needs a key of its own, or regular
  // text would come out bold too.
  auto key = std::make_pair(synthBold ? path + "\n(bold)" : path, size);
  ++s.asks;
  if (auto it = s.fonts.find(key); it != s.fonts.end()) {
    it->second.used = s.asks;
    return it->second.font;
  }
  // Each size of a face open holds its own glyphs, and fitting texts to
  // their boxes tries many sizes: past a few, the one asked for longest ago
  // is closed (no caller keeps a font beyond its own call).
  int open = 0;
  auto oldest = s.fonts.end();
  for (auto it = s.fonts.begin(); it != s.fonts.end(); ++it) {
    // Remembered failures hold no face, so they neither count toward the limit nor get erased.
    if (!it->second.font) continue;
    ++open;
    if (oldest == s.fonts.end() || it->second.used < oldest->second.used) oldest = it;
  }
  // A call adds at most one face, so closing one is enough to stay within kMaxOpenFonts.
  if (open >= kMaxOpenFonts && oldest != s.fonts.end()) {
    TTF_CloseFont(oldest->second.font);
    s.fonts.erase(oldest);
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    // Noted by path, without the size, so a file that fails at several sizes is logged once.
    if (!s.reported[path]) {
      s.reported[path] = true;
      Log::Error("cannot open font \"" + path + "\": " + TTF_GetError());
    }
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (synthBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  s.fonts[key] = {f, s.asks};  // a failure is remembered too
  return f;
}

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts code points, so
// the bytes C3 A9 count as 1.
int CodepointCount(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Without a face, or when SDL_ttf cannot measure the line, each code point is taken as 0.55 of the
// size, so layout still has widths to work with.
float LineWidth(TTF_Font* f, const std::string& line, int size) {
  if (line.empty()) return 0;
  if (!f) return 0.55f * size * CodepointCount(line);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0.55f * size * CodepointCount(line);
  return static_cast<float>(w);
}

// Splits at newlines, then fills lines word by word while they fit wrap. Without a face at size 20
// a character counts 11 pixels: with wrap 60, "aa bb cc" keeps "aa bb" (55) and moves "cc" down,
// as all three would take 88. Empty text still gives one empty line.
std::vector<std::string> Layout(TTF_Font* f, std::string_view text, int size, float wrap) {
  std::vector<std::string> lines;
  std::string para;
  auto flush = [&](const std::string& p) {
    if (wrap <= 0) {
      lines.push_back(p);
      return;
    }
    std::string cur;
    size_t i = 0;
    while (i <= p.size()) {
      size_t sp = p.find(' ', i);
      if (sp == std::string::npos) sp = p.size();
      std::string word = p.substr(i, sp - i);
      std::string trial = cur.empty() ? word : cur + " " + word;
      // An empty line accepts any word, so a word wider than wrap stands alone and sticks out
      // instead of being split.
      if (!cur.empty() && LineWidth(f, trial, size) > wrap) {
        lines.push_back(cur);
        cur = word;
      } else {
        cur = trial;
      }
      i = sp + 1;
    }
    lines.push_back(cur);
  };
  for (char c : text) {
    if (c == '\n') {
      flush(para);
      para.clear();
    } else if (c != '\r') {
      para += c;
    }
  }
  flush(para);
  return lines;
}

}  // namespace

// An empty path also clears chosenDefault, so the next DefaultPath call chooses again from
// QUOLT_FONT or the search.
void Fonts::SetDefaultPath(std::string path) {
  FontState& s = State();
  s.chosenDefault = !path.empty();
  s.defaultPath = std::move(path);
}

const std::string& Fonts::DefaultPath() {
  FontState& s = State();
  if (s.defaultPath.empty()) {
    if (const char* env = std::getenv("QUOLT_FONT"); env && *env) {
      s.defaultPath = env;
      s.chosenDefault = true;
    } else {
      s.defaultPath = FindFont("DejaVuSans.ttf");
    }
  }
  return s.defaultPath;
}

bool Fonts::Available(const std::string& path) { return GetFont(path, 16) != nullptr; }

bool Fonts::HasGlyphs(std::string_view utf8, const std::string& path) {
  TTF_Font* f = GetFont(path, 16);
  if (!f) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    Uint32 cp = *p;
    int extra = 0;
    // The lead byte tells how many continuation bytes follow, and each adds six bits. C3 A9 starts
    // as 3 and becomes 3 * 64 + 41 = 233. The p < end test keeps a cut-off sequence from reading
    // past the text.
    if (cp >= 0xF0) {
      cp &= 0x07;
      extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      extra = 1;
    }
    ++p;
    for (int i = 0; i < extra && p < end; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    if (cp == '\n' || cp == ' ' || cp == '\r') continue;
    if (!TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}

int Fonts::CachedTextCount() { return static_cast<int>(State().texts.size()); }

void Fonts::EndFrame() {
  FontState& s = State();
  ++s.frame;
  // The cache is swept every 30th frame only, so a text outlives the limit by a little. Last used
  // at frame 30, it is kept at frame 90 (60 is not above 60) and dropped at 120.
  if (s.frame % 30 != 0) return;
  for (auto it = s.texts.begin(); it != s.texts.end();) {
    if (s.frame - it->second.lastUsed > kTextEvictFrames)
      it = s.texts.erase(it);
    else
      ++it;
  }
}

TextMetrics MeasureText(std::string_view text, int size, float wrap, const std::string& font) {
  size = std::clamp(size, 1, 1024);
  TTF_Font* f = GetFont(font, size);
  TextMetrics m;
  m.lineHeight = f ? static_cast<float>(TTF_FontLineSkip(f)) : size * 1.17f;
  auto lines = Layout(f, text, size, wrap);
  // Empty text counts as one line here, so its height is one line height, although RasterizeText
  // gives an empty image for it.
  m.lines = static_cast<int>(lines.size());
  for (const auto& l : lines) m.width = std::max(m.width, LineWidth(f, l, size));
  m.height = m.lineHeight * m.lines;
  return m;
}

std::shared_ptr<const Image> RasterizeText(std::string_view text, int size, TextAlignment align, float wrap,
                                           const std::string& font) {
  static const auto kEmpty = std::make_shared<const Image>();
  if (text.empty()) return kEmpty;
  size = std::clamp(size, 1, 1024);
  FontState& s = State();
  std::string key;
  key.reserve(text.size() + font.size() + 24);
  // Separators keep neighbouring fields from running together; the alignment is a single digit and
  // needs none. The text goes last, so whatever it contains cannot be taken for another field.
  key.append(font).push_back('\x1f');
  key.append(std::to_string(size)).push_back('\x1f');
  key.push_back(static_cast<char>('0' + static_cast<int>(align)));
  key.append(std::to_string(static_cast<int>(wrap))).push_back('\x1f');
  key.append(text);
  if (auto it = s.texts.find(key); it != s.texts.end()) {
    it->second.lastUsed = s.frame;
    return it->second.image;
  }
  TTF_Font* f = GetFont(font, size);
  if (!f) return kEmpty;
  auto lines = Layout(f, text, size, wrap);
  const int lineSkip = TTF_FontLineSkip(f);
  std::vector<SDL_Surface*> rendered;
  int width = 1;
  for (const auto& l : lines) {
    SDL_Surface* surf = nullptr;
    if (!l.empty()) {
      SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
      if (raw) {
        // RGBA32 fixes the byte order in memory on every platform, which is why the alpha can be
        // read as byte 3 of each pixel below.
        surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
      }
    }
    if (surf) width = std::max(width, surf->w);
    // Empty or failed lines are kept as null, so the index in rendered stays the line number that
    // sets the vertical offset.
    rendered.push_back(surf);
  }
  const int height = std::max(1, lineSkip * static_cast<int>(lines.size()));
  auto img = std::make_shared<Image>(width, height);
  for (size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* surf = rendered[i];
    if (!surf) continue;
    int ox = 0;
    // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 when right-aligned.
    if (align == TextAlignment::Center) ox = (width - surf->w) / 2;
    if (align == TextAlignment::Right) ox = width - surf->w;
    int oy = static_cast<int>(i) * lineSkip;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h && oy + y < height; ++y) {
      // Rows are stepped by pitch, which may be larger than four bytes times the width.
      const auto* row = static_cast<const std::uint8_t*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch;
      for (int x = 0; x < surf->w && ox + x < width; ++x) {
        std::uint8_t a = row[x * 4 + 3];
        if (a) img->data()[static_cast<size_t>(oy + y) * width + ox + x] = {255, 255, 255, a};
      }
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
  }
  img->MarkChanged();
  // The cache shares ownership with the callers, so dropping an entry later does not take the
  // image from someone still holding it.
  s.texts[key] = {img, s.frame};
  return img;
}

}  // namespace engine
