/*
 * Turns sprites into textured triangles in a draw list and cuts masked sprites on the CPU.
 * DrawWorld culls a sprite by its world box, then sends it through EmitSprite, which picks a mip
 * level, lays out two or four grid lines per axis and hands them to EmitGrid. A sprite under masks
 * instead has its alpha scaled by their coverage in an image kept by the renderer, which is
 * refilled when a key of its inputs changes. Sprite space has y up while image rows run down, so v
 * is flipped where the two meet.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

// All four corners are transformed, since under rotation any of them can be the extreme one.
Bounds2 Bounds2::Of(const Affine2& m, Vec2 lo, Vec2 hi) {
  Vec3 c[4] = {m.Apply({lo.x, lo.y, 0}), m.Apply({hi.x, lo.y, 0}), m.Apply({hi.x, hi.y, 0}), m.Apply({lo.x, hi.y, 0})};
  Bounds2 b{{c[0].x, c[0].y}, {c[0].x, c[0].y}};
  for (const auto& p : c) {
    b.min.x = std::min(b.min.x, p.x);
    b.min.y = std::min(b.min.y, p.y);
    b.max.x = std::max(b.max.x, p.x);
    b.max.y = std::max(b.max.y, p.y);
  }
  return b;
}

// Each level is taken to halve the one before, so the level is the floor of log2 of texels per
// pixel: 256 texels over 60 pixels is a ratio of 4.27 and gives level 2. Sizes of half a pixel or
// less stay at level 0, which also keeps the division away from zero.
int ChooseMip(float texels, float pixels, int mipCount) {
  if (pixels <= 0.5f || texels <= 0) return 0;
  float ratio = texels / pixels;
  if (ratio < 2.0f) return 0;
  int level = static_cast<int>(std::floor(std::log2(ratio)));
  return std::clamp(level, 0, std::max(0, mipCount - 1));
}

namespace {

Affine2 Scale(float sx, float sy) {
  Affine2 a;
  a.a = sx;
  a.d = sy;
  return a;
}

Vec2 ToScreen(const Affine2& m, float x, float y) {
  Vec3 p = m.Apply({x, y, 0});
  return {p.x, p.y};
}

struct SpriteUv {
  float u0, v0, u1, v1;  // v0 top
};

SpriteUv UvOf(const Sprite& s) {
  float iw = static_cast<float>(std::max(1, s.image->width()));
  float ih = static_cast<float>(std::max(1, s.image->height()));
  return {s.rect.x / iw, s.rect.y / ih, (s.rect.x + s.rect.width) / iw, (s.rect.y + s.rect.height) / ih};
}

void EmitGrid(DrawList& list, const std::shared_ptr<const Image>& owner, const Image* tex, const Affine2& m,
              const float* xs, const float* ys, const float* us, const float* vs, int nx, int ny, Rgba8 color) {
  // xs/us left to right, ys/vs bottom to top (vs already flipped to image space).
  int base = list.Begin(owner, tex);
  // The pieces of an unturned sliced sprite land on whole pixels so that
  // neighbours share their edges exactly.
  const bool snap = (nx > 2 || ny > 2) && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      Vec2 p = ToScreen(m, xs[i], ys[j]);
      if (snap) p = {std::round(p.x), std::round(p.y)};
      list.AddVertex(p, color, {us[i], vs[j]});
    }
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int a = base + j * nx + i;
      int b = a + 1;
      int c = a + nx + 1;
      int d = a + nx;
      // Empty cells, such as those of a zero border, get no triangles. Their vertices are still
      // added, because the index arithmetic relies on nx vertices in each row.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      list.AddTriangle(a, b, c);
      list.AddTriangle(a, c, d);
    }
}

}  // namespace

void EmitSprite(DrawList& list, const Sprite& sprite, Vec2 size, bool flipX, bool flipY, SpriteDrawMode mode,
                const Affine2& mIn, Rgba8 color) {
  if (!sprite.image || sprite.image->empty() || color.a == 0) return;
  Affine2 m = mIn;
  // The flip applies before the placement, in sprite space where the pivot is the origin, so the
  // picture mirrors about its pivot.
  if (flipX || flipY) m = m * Scale(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
  // Pick a mip level from how many screen pixels the sprite covers.
  float pxW = m.ApplyVector({size.x, 0}).magnitude();
  float pxH = m.ApplyVector({0, size.y}).magnitude();
  // The less reduced of the two levels wins, so a sprite squeezed along one axis keeps its detail
  // along the other.
  int level = std::min(ChooseMip(static_cast<float>(sprite.rect.width), pxW, sprite.image->mipCount()),
                       ChooseMip(static_cast<float>(sprite.rect.height), pxH, sprite.image->mipCount()));
  const Image* tex = &sprite.image->Mip(level);
  SpriteUv uv = UvOf(sprite);
  float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  if (mode == SpriteDrawMode::Sliced && sprite.border.any()) {
    const float ppu = sprite.pixelsPerUnit;
    float bl = sprite.border.left / ppu, br = sprite.border.right / ppu;
    float bb = sprite.border.bottom / ppu, bt = sprite.border.top / ppu;
    // Borders shrink together when the size is smaller than they are.
    float kx = (bl + br) > size.x && (bl + br) > 0 ? size.x / (bl + br) : 1.0f;
    float ky = (bb + bt) > size.y && (bb + bt) > 0 ? size.y / (bb + bt) : 1.0f;
    // With borders of 0.3 and 0.1 on a width of 0.2, kx is 0.5 and they become 0.15 and 0.05,
    // which together just fill the width.
    bl *= kx, br *= kx, bb *= ky, bt *= ky;
    float iw = static_cast<float>(sprite.image->width()), ih = static_cast<float>(sprite.image->height());
    float xs[4] = {x0, x0 + bl, x1 - br, x1};
    float ys[4] = {y0, y0 + bb, y1 - bt, y1};
    // The borders in the texture keep their full extent even when the drawn ones shrink, so
    // corners are scaled down rather than cropped.
    float us[4] = {uv.u0, uv.u0 + sprite.border.left / iw, uv.u1 - sprite.border.right / iw, uv.u1};
    float vs[4] = {uv.v1, uv.v1 - sprite.border.bottom / ih, uv.v0 + sprite.border.top / ih, uv.v0};
    EmitGrid(list, sprite.image, tex, m, xs, ys, us, vs, 4, 4, color);
    return;
  }
  float xs[2] = {x0, x1}, ys[2] = {y0, y1};
  float us[2] = {uv.u0, uv.u1}, vs[2] = {uv.v1, uv.v0};
  EmitGrid(list, sprite.image, tex, m, xs, ys, us, vs, 2, 2, color);
}

// ---------------------------------------------------------------------------

Vec2 SpriteRenderer::size() const {
  if (customSize_) return size_;
  return sprite ? sprite->size() : Vec2{};
}

void SpriteRenderer::SetSize(Vec2 s) {
  size_ = s;
  customSize_ = true;
}

Bounds2 SpriteRenderer::bounds() const {
  Vec3 p = transform().position();
  if (!sprite) return {{p.x, p.y}, {p.x, p.y}};
  return BoundsIn(transform().LocalToWorld());
}

Bounds2 SpriteRenderer::BoundsIn(const Affine2& localToWorld) const {
  Vec2 s = size();
  Vec2 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y};
  Vec2 hi = lo + s;
  // Mirroring swaps the two ends and negates them: a span of -1 to 3 becomes -3 to 1, which keeps
  // lo below hi.
  if (flipX) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
  if (flipY) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
  return Bounds2::Of(localToWorld, lo, hi);
}

void SpriteRenderer::DrawWorld(WorldDrawContext& ctx) {
  if (!sprite || !sprite->image || color.a <= 0) return;
  const Affine2 local = transform().LocalToWorld();
  Bounds2 b = BoundsIn(local);
  if (!b.Overlaps(ctx.view)) return;
  const Affine2 m = ctx.worldToScreen * local;
  const Rgba8 c = Rgba8::From(color);
  if (maskInteraction == SpriteMaskInteraction::None) {
    EmitSprite(*ctx.list, *sprite, size(), flipX, flipY, drawMode, m, c);
    return;
  }

  // Masked: the sprite's pixels are cut by the union of the masks over it,
  // on the CPU, and drawn as an image of their own.
  std::vector<SpriteMask*> masks;
  if (ctx.masks)
    for (SpriteMask* mask : *ctx.masks)
      if (mask->sprite && mask->Affects(sortingOrder) && mask->bounds().Overlaps(b)) masks.push_back(mask);
  const bool inside = maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
  if (masks.empty()) {
    if (!inside) EmitSprite(*ctx.list, *sprite, size(), flipX, flipY, drawMode, m, c);
    return;
  }

  Vec2 s = size();
  Affine2 flipM = local;
  if (flipX || flipY) {
    Affine2 f;
    f.a = flipX ? -1.0f : 1.0f;
    f.d = flipY ? -1.0f : 1.0f;
    flipM = local * f;
  }
  const Affine2 screenM = ctx.worldToScreen * flipM;
  float pxW = screenM.ApplyVector({s.x, 0}).magnitude();
  float pxH = screenM.ApplyVector({0, s.y}).magnitude();
  const Image& srcFull = *sprite->image;
  int level = std::min(ChooseMip(static_cast<float>(sprite->rect.width), pxW, srcFull.mipCount()),
                       ChooseMip(static_cast<float>(sprite->rect.height), pxH, srcFull.mipCount()));
  const Image& src = srcFull.Mip(level);
  const float scaleX = static_cast<float>(src.width()) / std::max(1, srcFull.width());
  const float scaleY = static_cast<float>(src.height()) / std::max(1, srcFull.height());
  // The rect is given in pixels of the full image, so it is scaled to the chosen level; at least
  // one pixel is kept each way.
  const int rx = static_cast<int>(sprite->rect.x * scaleX), ry = static_cast<int>(sprite->rect.y * scaleY);
  const int rw = std::max(1, static_cast<int>(sprite->rect.width * scaleX));
  const int rh = std::max(1, static_cast<int>(sprite->rect.height * scaleY));

  // Values the kept cut is checked against. The tint is absent because it is applied at the
  // vertices, so a colour change needs no refill.
  std::vector<float> key{static_cast<float>(srcFull.id()),
                         static_cast<float>(srcFull.version()),
                         static_cast<float>(level),
                         inside ? 1.0f : 0.0f,
                         s.x,
                         s.y,
                         flipX ? 1.0f : 0.0f,
                         flipY ? 1.0f : 0.0f};
  for (SpriteMask* mask : masks) {
    // The mask is placed relative to the sprite, so what counts is how the two lie to each other,
    // not where they are in the world.
    Affine2 rel = mask->transform().WorldToLocal() * flipM;
    key.insert(key.end(),
               {static_cast<float>(mask->instanceId()), static_cast<float>(mask->sprite->image->id()),
                static_cast<float>(mask->sprite->image->version()), rel.a, rel.b, rel.c, rel.d, rel.tx, rel.ty});
  }
  if (!masked_ || key != maskKey_) {
    maskKey_ = std::move(key);
    ++maskRebuilds_;
    // The same image is refilled, so the device updates one texture in place.
    if (!masked_ || masked_->width() != rw || masked_->height() != rh) masked_ = std::make_shared<Image>(rw, rh);
    // Cleared first because the loop skips transparent source pixels, which would otherwise keep
    // what an earlier cut left there.
    std::fill(masked_->data(), masked_->data() + static_cast<size_t>(rw) * rh, Rgba8{});
    const float x0 = -sprite->pivot.x * s.x, y0 = -sprite->pivot.y * s.y;
    for (int y = 0; y < rh; ++y)
      for (int x = 0; x < rw; ++x) {
        Rgba8 p = src.GetPixel(rx + x, ry + y);
        if (p.a == 0) continue;
        // Texel centre in the sprite's local space (y up).
        float lx = x0 + (x + 0.5f) / rw * s.x;
        // Row 0 is the top of the image, so y counts down from the upper edge: with rh 4, row 0
        // sits at 0.875 of the height.
        float ly = y0 + (1.0f - (y + 0.5f) / rh) * s.y;
        Vec3 w = flipM.Apply({lx, ly, 0});
        float cover = 0;
        for (SpriteMask* mask : masks) cover = std::max(cover, mask->CoverageAt({w.x, w.y}));
        float keep = inside ? cover : 1.0f - cover;
        // Only alpha is scaled: 200 under a coverage of 0.25 becomes 50 when shown inside masks
        // and 150 when shown outside.
        p.a = static_cast<std::uint8_t>(std::lround(p.a * keep));
        masked_->data()[static_cast<size_t>(y) * rw + x] = p;
      }
    masked_->MarkChanged();
  }
  Sprite cut;
  cut.image = masked_;
  cut.rect = {0, 0, rw, rh};
  cut.pixelsPerUnit = sprite->pixelsPerUnit;
  cut.pivot = sprite->pivot;
  // Flip is already inside flipM's image; draw it unflipped through flipM.
  Affine2 mm = ctx.worldToScreen * flipM;
  int base = ctx.list->Begin(masked_, masked_.get());
  const float x0 = -cut.pivot.x * s.x, y0 = -cut.pivot.y * s.y;
  // Corners go top left, top right, bottom right, bottom left, matching uvs whose v is 0 at the
  // top. The uvs span the whole image, as it holds just the cut rect.
  const Vec2 corners[4] = {{x0, y0 + s.y}, {x0 + s.x, y0 + s.y}, {x0 + s.x, y0}, {x0, y0}};
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vec3 p = mm.Apply({corners[i].x, corners[i].y, 0});
    ctx.list->AddVertex({p.x, p.y}, c, uvs[i]);
  }
  ctx.list->AddQuadIndices(base);
}

// ---------------------------------------------------------------------------

float SpriteMask::CoverageAt(Vec2 world) const {
  if (!sprite || !sprite->image) return 0;
  Vec3 l = transform().InverseTransformPoint({world.x, world.y, 0});
  Vec2 s = sprite->size();
  if (s.x <= 0 || s.y <= 0) return 0;
  // Maps the local point to 0 to 1 across the sprite: with a width of 2 and a pivot of 0.5, a
  // local x of 0.5 gives u 0.75. Points outside that range count as uncovered.
  float u = l.x / s.x + sprite->pivot.x;
  float v = l.y / s.y + sprite->pivot.y;
  if (u < 0 || u > 1 || v < 0 || v > 1) return 0;
  const Image& img = *sprite->image;
  float iu = (sprite->rect.x + u * sprite->rect.width) / std::max(1, img.width());
  float iv = (sprite->rect.y + (1 - v) * sprite->rect.height) / std::max(1, img.height());
  return img.Sample(iu, iv).a;
}

// Uses the sprite's own size, as CoverageAt does, so the box encloses the area where coverage can
// be above zero; DrawWorld relies on this to leave out masks that cannot touch the sprite.
Bounds2 SpriteMask::bounds() const {
  Vec3 p = transform().position();
  if (!sprite) return {{p.x, p.y}, {p.x, p.y}};
  Vec2 s = sprite->size();
  Vec2 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y};
  return Bounds2::Of(transform().LocalToWorld(), lo, lo + s);
}

}  // namespace engine
