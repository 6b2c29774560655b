/*
 * Turns images and texts into textured quads and triangle fans in screen pixels. Populate works
 * out the tint and skips what would be invisible, lays the shape out in the graphic's own space
 * with y up, and maps the corners through localToScreen into the draw list. Images choose a mip
 * level and then one of the sliced, filled or simple layouts; texts choose a pixel size, rasterize
 * to an image and place it as one quad. Texture coordinates have v = 0 at the top, so the helpers
 * flip v.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

// Adds the component when it is missing, so even this const call can change the object.
RectTransform& Graphic::rectTransform() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  return *rt;
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

namespace {

Vec2 Map(const Affine2& m, float x, float y) {
  Vec3 p = m.Apply({x, y, 0});
  return {p.x, p.y};
}

struct Uv {
  float u0, v0, u1, v1;  // image space, v0 = top
};

// Divides by the full image's size; being fractions, the results hold for the smaller mip levels
// too. The caller must have checked that the image is not null.
Uv SpriteUv(const Sprite& s) {
  float iw = static_cast<float>(std::max(1, s.image->width()));
  float ih = static_cast<float>(std::max(1, s.image->height()));
  return {s.rect.x / iw, s.rect.y / ih, (s.rect.x + s.rect.width) / iw, (s.rect.y + s.rect.height) / ih};
}

// One quad: local box (x0,y0)-(x1,y1) (y up) with texture coordinates given
// as fractions of the sprite rectangle (fu/fv, v up).
void Quad(DrawList& list, const std::shared_ptr<const Image>& owner, const Image* tex, const Affine2& m, Uv uv,
          float x0, float y0, float x1, float y1, float fu0, float fv0, float fu1, float fv1, Rgba8 c) {
  auto U = [&](float f) { return uv.u0 + (uv.u1 - uv.u0) * f; };
  // Fraction 0 is the bottom of the sprite (v1) and 1 its top (v0).
  auto V = [&](float f) { return uv.v1 + (uv.v0 - uv.v1) * f; };
  Vec2 p[4] = {Map(m, x0, y1), Map(m, x1, y1), Map(m, x1, y0), Map(m, x0, y0)};
  // Unturned pieces land on whole pixels, so that neighbours share their
  // edges exactly (no seams between the parts of a sliced image).
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f)
    for (auto& q : p) q = {std::round(q.x), std::round(q.y)};
  // Same corner order as p: top left, top right, bottom right, bottom left.
  Vec2 t[4] = {{U(fu0), V(fv1)}, {U(fu1), V(fv1)}, {U(fu1), V(fv0)}, {U(fu0), V(fv0)}};
  list.AddQuad(owner, tex, p, t, c);
}

// Cuts a texture interval that may leave 0..1 into pieces inside one repeat.
struct Piece {
  float a, b;    // fraction of the drawn span
  float ta, tb;  // texture coordinate within 0..1
};
// Start 0.75 with length 0.5 gives two pieces: the first half of the span shows 0.75 to 1, the
// second half 0 to 0.25. Cutting is needed because a sprite may be only part of its image, where
// the texture could not repeat by itself.
std::vector<Piece> Pieces(float start, float length) {
  std::vector<Piece> out;
  if (length == 0) return out;
  bool flip = length < 0;
  float s = flip ? start + length : start;
  float len = std::fabs(length);
  float t = s;
  const float end = s + len;
  int guard = 0;
  while (t < end - 1e-6f && guard++ < 64) {
    // The small margin puts a t that rounding left just under a whole number into the next repeat,
    // instead of making a sliver.
    float k = std::floor(t + 1e-6f);
    float next = std::min(end, k + 1);
    out.push_back({(t - s) / len, (next - s) / len, t - k, next - k});
    t = next;
  }
  // A negative length was walked from its low end; mirroring both the span and the texture ends
  // shows the picture reversed. Start 1 with length -1 gives the full span with the texture
  // running from 1 to 0.
  if (flip)
    for (auto& p : out) {
      p.a = 1 - p.a;
      p.b = 1 - p.b;
      std::swap(p.a, p.b);
      std::swap(p.ta, p.tb);
    }
  return out;
}

// Pushes the point at this angle out from the unit circle to the edge of the -1..1 square: 45
// degrees gives (1, 1). The divisor is at least about 0.707, so it is never zero.
Vec2 SquarePoint(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  float k = std::max(std::fabs(c), std::fabs(s));
  return {c / k, s / k};
}

}  // namespace

void UIImage::Populate(UIDrawContext& ctx) {
  Color col = color * stateTint();
  col.a *= ctx.alpha;
  if (col.a <= 0) return;
  Rect r = ctx.rect;
  if (r.width == 0 || r.height == 0) return;
  const Rgba8 c = Rgba8::From(col);
  const Affine2& m = ctx.localToScreen;
  DrawList& list = *ctx.list;

  std::shared_ptr<const Image> owner;
  const Image* tex = nullptr;
  Uv uv{0, 0, 1, 1};
  if (sprite && sprite->image && !sprite->image->empty()) {
    owner = sprite->image;
    float pxW = m.ApplyVector({r.width, 0}).magnitude();
    float pxH = m.ApplyVector({0, r.height}).magnitude();
    // The lower level is the more detailed one, so an image squeezed along one axis keeps the
    // detail the other axis needs.
    int level = std::min(ChooseMip(static_cast<float>(sprite->rect.width), pxW, owner->mipCount()),
                         ChooseMip(static_cast<float>(sprite->rect.height), pxH, owner->mipCount()));
    tex = &owner->Mip(level);
    uv = SpriteUv(*sprite);
    if (preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0) {
      float aspect = static_cast<float>(sprite->rect.width) / sprite->rect.height;
      // Shrinks the side that is too long and centres the result: a 200 by 100 sprite in a 100 by
      // 100 rectangle becomes 50 high and moves up by 25.
      if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }

  if (type == ImageType::Sliced && sprite && sprite->border.any()) {
    float bl = sprite->border.left * borderScale, br = sprite->border.right * borderScale;
    float bb = sprite->border.bottom * borderScale, bt = sprite->border.top * borderScale;
    // Borders that together exceed the rectangle shrink in proportion: 30 + 30 in a width of 40
    // gives 20 each and no middle.
    float kx = (bl + br) > r.width && (bl + br) > 0 ? r.width / (bl + br) : 1.0f;
    float ky = (bb + bt) > r.height && (bb + bt) > 0 ? r.height / (bb + bt) : 1.0f;
    bl *= kx, br *= kx, bb *= ky, bt *= ky;
    float w = static_cast<float>(std::max(1, sprite->rect.width)),
          h = static_cast<float>(std::max(1, sprite->rect.height));
    float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    // Texture cuts use the sprite's own border pixels, not the scaled ones, so a shrunk border
    // still shows its whole part of the picture.
    float fu[4] = {0, sprite->border.left / w, 1 - sprite->border.right / w, 1};
    float fv[4] = {0, sprite->border.bottom / h, 1 - sprite->border.top / h, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Columns and rows without size, such as a border of 0, add no quad.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        Quad(list, owner, tex, m, uv, xs[i], ys[j], xs[i + 1], ys[j + 1], fu[i], fv[j], fu[i + 1], fv[j + 1], c);
      }
    return;
  }

  if (type == ImageType::Filled) {
    const float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      bool fromRight = fillOrigin == 1;
      // The same fractions cut the box and the texture, so the picture is uncovered and not
      // squeezed. A fill of 0.25 from the right draws 0.75 to 1 of both.
      float a = fromRight ? 1 - f : 0, b = fromRight ? 1 : f;
      Quad(list, owner, tex, m, uv, r.x + r.width * a, r.y, r.x + r.width * b, r.y + r.height, a, 0, b, 1, c);
      return;
    }
    if (fillMethod == FillMethod::Vertical) {
      bool fromTop = fillOrigin == 1;
      float a = fromTop ? 1 - f : 0, b = fromTop ? 1 : f;
      Quad(list, owner, tex, m, uv, r.x, r.y + r.height * a, r.x + r.width, r.y + r.height * b, 0, a, 1, b, c);
      return;
    }
    // Radial 360: a fan from the centre, swept in the rectangle's normalised
    // square so that a quarter fill covers a quarter of the area.
    static constexpr float kOrigin[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
    // With y up, clockwise means a falling angle: a quarter from the top runs from pi/2 down to 0.
    float sweep = 2 * kPi * f * (fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // Square corners inside the sweep keep the outline straight.
    for (int k = -8; k <= 8; ++k) {
      float corner = kPi / 4 + k * kPi / 2;
      // The corner's place along the sweep, 0 to 1 in either direction. Corners at the very ends
      // are left out, since those points are in the list anyway and would only add empty
      // triangles.
      float rel = (corner - start) / sweep;
      if (rel > 1e-5f && rel < 1 - 1e-5f) angles.push_back(corner);
    }
    angles.push_back(start + sweep);
    // Sorts only the corners, by distance along the sweep, so clockwise fans come out in order
    // too. The first and last angles must stay at the ends.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
    auto U = [&](float fx) { return uv.u0 + (uv.u1 - uv.u0) * fx; };
    auto V = [&](float fy) { return uv.v1 + (uv.v0 - uv.v1) * fy; };
    auto point = [&](Vec2 sq) {  // -1..1 square → local and texture
      float fx = (sq.x + 1) * 0.5f, fy = (sq.y + 1) * 0.5f;
      return std::make_pair(Map(m, r.x + r.width * fx, r.y + r.height * fy), Vec2{U(fx), V(fy)});
    };
    // The centre is vertex base and the outline follows from base + 1, which the triangle indices
    // below rely on. A full fill from the top has 6 outline points, so 5 triangles.
    int base = list.Begin(owner, tex);
    auto centre = point({0, 0});
    list.AddVertex(centre.first, c, centre.second);
    for (float a : angles) {
      auto p = point(SquarePoint(a));
      list.AddVertex(p.first, c, p.second);
    }
    for (size_t i = 0; i + 1 < angles.size(); ++i)
      list.AddTriangle(base, base + 1 + static_cast<int>(i), base + 2 + static_cast<int>(i));
    return;
  }

  // Simple, with its texture rectangle (repeating).
  if (uvRect.width == 0 || uvRect.height == 0) return;
  // One quad is drawn for each pair of a horizontal and a vertical piece. Sliced images without
  // borders end up here as well.
  auto us = Pieces(uvRect.x, uvRect.width);
  auto vs = Pieces(uvRect.y, uvRect.height);
  for (const auto& pv : vs)
    for (const auto& pu : us)
      Quad(list, owner, tex, m, uv, r.x + r.width * pu.a, r.y + r.height * pv.a, r.x + r.width * pu.b,
           r.y + r.height * pv.b, pu.ta, pv.ta, pu.tb, pv.tb, c);
}

// --- UIText -----------------------------------------------------------------

float UIText::preferredWidth() const {
  if (text.empty() || fontSize <= 0) return 0;
  // Measuring needs a whole pixel size, so the result is scaled back: a font size of 10.4 is
  // measured at 10 and multiplied by 1.04.
  int px = std::max(1, static_cast<int>(std::lround(fontSize)));
  return MeasureText(text, px, 0, font).width * (fontSize / px);
}

float UIText::preferredHeight() const {
  if (fontSize <= 0) return 0;
  int px = std::max(1, static_cast<int>(std::lround(fontSize)));
  float wrapW = wrap ? rectTransform().rect().width * (px / fontSize) : 0;
  // An empty text is measured as a space, so it still has the height of a line.
  return MeasureText(text.empty() ? std::string(" ") : text, px, wrapW, font).height * (fontSize / px);
}

// Tries the wanted size on one line first and returns the first size and line mode that fit. minPx
// limits the one-line search and the early wrapped one; only the last wrapped search goes below
// it.
UIText::Fit UIText::FitToBox(std::string_view text, const std::string& font, int px, int minPx, float boxW, float boxH,
                             bool wrapFirst) {
  Fit fit{px, false};
  if (text.empty() || px < 1) return fit;
  minPx = std::clamp(minPx, 1, px);
  auto fits = [&](int size, bool wrapped) {
    const TextMetrics m = MeasureText(text, size, wrapped ? boxW : 0, font);
    // Half a pixel of overhang still counts as fitting.
    return m.width <= boxW + 0.5f && m.height <= boxH + 0.5f;
  };
  if (fits(px, false)) return fit;
  // A text meant to break into lines breaks first, then shrinks.
  if (wrapFirst)
    for (int s = px; s >= minPx; --s)
      if (fits(s, true)) return {s, true};
  // 1. One line, smaller.
  const TextMetrics one = MeasureText(text, px, 0, font);
  int size = px;
  // Estimates the size by proportion to avoid measuring each one: 200 wide at 40 pixels in a box
  // of 100 starts at 20. The loop below then measures, as glyph widths need not scale evenly.
  if (one.width > 0) size = std::min(px, static_cast<int>(std::floor(px * boxW / one.width)));
  if (one.height > 0) size = std::min(size, static_cast<int>(std::floor(px * boxH / one.height)));
  for (int s = std::max(size, minPx); s >= minPx; --s)
    if (fits(s, false)) return {s, false};
  // 2. Lines, at the smallest size first allowed, then smaller still if need be.
  for (int s = minPx; s >= 2; s = s > 12 ? s - std::max(1, s / 12) : s - 1)
    if (fits(s, true)) return {s, true};
  // No size tried fitted, so the smallest one is used with line breaks.
  return {2, true};
}

void UIText::Populate(UIDrawContext& ctx) {
  // Cleared before the early returns, so a text that draws nothing reports an empty box.
  lastDrawn_ = {};
  if (text.empty() || fontSize <= 0) return;
  Color col = color * stateTint();
  col.a *= ctx.alpha;
  if (col.a <= 0) return;
  const Affine2& m = ctx.localToScreen;
  float k = m.ApplyVector({0, 1}).magnitude();  // pixels per canvas unit
  int px = static_cast<int>(std::lround(fontSize * k));
  if (px < 2) return;
  // Caps the image size; unit is computed afterwards, so an unfitted text of 500 pixels is drawn
  // from a 400 pixel image stretched by 1.25.
  px = std::min(px, 400);
  bool wrapLines = wrap;
  float unit = fontSize / px;  // canvas units per image pixel
  if (fitToRect && ctx.rect.width > 0 && ctx.rect.height > 0) {
    const float minSize = minFontSize > 0 ? minFontSize : fontSize * (2.0f / 3.0f);
    const int minPx = std::max(2, static_cast<int>(std::lround(minSize * k)));
    // The fit is measured in screen pixels, and the text is drawn at that scale.
    const FitKey key{text, px, minPx, ctx.rect.width * k, ctx.rect.height * k};
    if (!(key == fitKey_)) {
      fitKey_ = key;
      fit_ = FitToBox(text, font, px, minPx, key.boxW, key.boxH, wrap);
    }
    px = fit_.pixelSize;
    wrapLines = fit_.wrapped;
    // One image pixel is now one screen pixel. Keeping fontSize / px would stretch the shrunk text
    // back to its full size.
    unit = 1.0f / k;
  }
  // The wrap width is in image pixels; 0 means no wrapping.
  float wrapPx = wrapLines ? ctx.rect.width / unit : 0;
  auto img = RasterizeText(text, px, AnchorAlignment(alignment), wrapPx, font);
  if (!img || img->empty()) return;
  float bw = img->width() * unit, bh = img->height() * unit;
  Vec2 pv = AnchorPivot(alignment);
  const Rect& r = ctx.rect;
  // The pivot shares out the spare room: at 0.5, an image 60 wide in a rectangle of 100 starts 20
  // in. A larger image sticks out by the same rule.
  float x0 = r.x + (r.width - bw) * pv.x;
  float y0 = r.y + (r.height - bh) * pv.y;
  // Whole pixels keep glyphs sharp when the text is not turned.
  Vec2 p[4] = {Map(m, x0, y0 + bh), Map(m, x0 + bw, y0 + bh), Map(m, x0 + bw, y0), Map(m, x0, y0)};
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
    // Moves all corners by one offset; rounding each by itself could change the size and resample
    // the glyphs.
    float dx = std::round(p[0].x) - p[0].x, dy = std::round(p[0].y) - p[0].y;
    for (auto& q : p) q += Vec2{dx, dy};
  }
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ctx.list->AddQuad(img, img.get(), p, uv, Rgba8::From(col));
  // A turned text has slanted corners, so the box is taken around all four.
  float x1 = p[0].x, y1 = p[0].y, x2 = p[0].x, y2 = p[0].y;
  for (const Vec2& q : p)
    x1 = std::min(x1, q.x), y1 = std::min(y1, q.y), x2 = std::max(x2, q.x), y2 = std::max(y2, q.y);
  lastDrawn_ = {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace engine
