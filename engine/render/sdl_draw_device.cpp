// SDL renderer backend of DrawDevice: SDL_RenderGeometryRaw on a window or on
// a software surface.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/platform/window.h"
#include "engine/render/draw_device.h"
#include "engine/render/soft_raster.h"
#include "engine/render/soft_shading.h"

namespace engine {
namespace {

// Counted in Begin calls. A texture last used in frame 10 survives through frame 190 and is
// destroyed at the End of frame 191, since 191 - 10 is the first difference above 180.
constexpr std::uint64_t kEvictAfterFrames = 180;

// An upright quad's bounds and the texture coordinates at its edges.
struct UprightQuad {
  float x0, x1, y0, y1;  // bounds
  float u0, u1, v0, v1;  // texture coordinates at the left/right and top/bottom edges
};

// Reads four corners as an upright quad; false when the quad is turned or its texture
// coordinates do not follow x and y alone.
bool AsUprightQuad(const Vertex* c, UprightQuad& q) {
  q.x0 = q.x1 = c[0].position.x;
  q.y0 = q.y1 = c[0].position.y;
  for (int k = 1; k < 4; ++k) {
    q.x0 = std::min(q.x0, c[k].position.x), q.x1 = std::max(q.x1, c[k].position.x);
    q.y0 = std::min(q.y0, c[k].position.y), q.y1 = std::max(q.y1, c[k].position.y);
  }
  q.u0 = q.u1 = q.v0 = q.v1 = 0;
  for (int k = 0; k < 4; ++k) {
    const Vec2 p = c[k].position;
    if ((p.x != q.x0 && p.x != q.x1) || (p.y != q.y0 && p.y != q.y1)) return false;  // turned
    (p.x == q.x0 ? q.u0 : q.u1) = c[k].uv.x;
    (p.y == q.y0 ? q.v0 : q.v1) = c[k].uv.y;
  }
  for (int k = 0; k < 4; ++k)
    if (c[k].uv.x != (c[k].position.x == q.x0 ? q.u0 : q.u1) || c[k].uv.y != (c[k].position.y == q.y0 ? q.v0 : q.v1))
      return false;
  return true;
}

class SdlDrawDevice final : public DrawDevice {
 public:
  SdlDrawDevice(SDL_Renderer* r, SDL_Surface* surface, std::shared_ptr<Window> window, bool software)
      : renderer_(r), surface_(surface), window_(std::move(window)), software_(software) {}

  ~SdlDrawDevice() override {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [key, t] : tinted_)
      if (t.texture) SDL_DestroyTexture(t.texture);
    tinted_.clear();
    for (auto& [key, t] : scaled_)
      if (t.texture) SDL_DestroyTexture(t.texture);
    scaled_.clear();
    scaledPixels_ = 0;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  int width() const override {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
  }
  int height() const override {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
  }
  bool software() const override { return software_; }
  bool ownTextured = true;  // offscreen: see CreateOffscreenDevice

  void Resize(int w, int h) override {
    if (!surface_) return;  // a window's output follows the window
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == surface_->w && h == surface_->h) return;
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [key, t] : tinted_)
      if (t.texture) SDL_DestroyTexture(t.texture);
    tinted_.clear();
    for (auto& [key, t] : scaled_)
      if (t.texture) SDL_DestroyTexture(t.texture);
    scaled_.clear();
    scaledPixels_ = 0;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }

  void Begin(Color clear) override {
    ++frame_;
    stats_ = {};
    if (!renderer_) return;
    Rgba8 c = Rgba8::From(clear);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The clear colour's own alpha is ignored: the frame starts opaque.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
  }

  void Submit(const DrawList& list) override {
    if (!renderer_) return;
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    ClipRect current;
    bool first = true;
    for (const DrawBatch& b : list.batches()) {
      if (b.indexCount <= 0 || b.vertexCount <= 0) continue;
      clip_ = b.clip;
      if (first || !(b.clip == current)) {
        current = b.clip;
        first = false;
        if (b.clip.enabled) {
          SDL_Rect r{b.clip.x, b.clip.y, b.clip.width, b.clip.height};
          if (r.w <= 0 || r.h <= 0) continue;
          SDL_RenderSetClipRect(renderer_, &r);
        } else {
          SDL_RenderSetClipRect(renderer_, nullptr);
        }
      }
      if (b.clip.enabled && (b.clip.width <= 0 || b.clip.height <= 0)) continue;
      owner_ = &b.owner;
      local_.resize(static_cast<size_t>(b.indexCount));
      for (int i = 0; i < b.indexCount; ++i) local_[i] = idx[b.firstIndex + i] - b.firstVertex;
      // Quads of pictures in the software renderer take the picture's own
      // texture only for those not drawn from a scaled copy (see below).
      const bool quads = software_ && b.texture && UprightQuads(b.vertexCount, local_);
      // In the software renderer the picture's own texture is made when it is
      // drawn as it is (not when a copy with its tint baked in is drawn).
      SDL_Texture* tex = b.texture && !software_ ? TextureFor(*b.texture) : nullptr;
      if (b.texture && !software_ && !tex) continue;
      const Vertex* v = verts.data() + b.firstVertex;
      int vertexCount = b.vertexCount;
      // Untextured triangles in the software renderer: shading cut into flat
      // bands, opaque runs drawn without blending (see soft_shading.h).
      if (software_ && !b.texture) {
        FlattenShading(v, local_.data(), b.indexCount, static_cast<float>(width()), static_cast<float>(height()),
                       flat_, flatIndices_, runs_);
        constexpr int stride = static_cast<int>(sizeof(Vertex));
        for (const ShadingRun& run : runs_) {
          if (run.indexCount <= 0) continue;
          if (run.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
          if (run.rects) {
            // Filled as rectangles straight away: drawn as triangles they
            // would be blended whatever the draw mode.
            for (int k = run.firstIndex; k < run.firstIndex + run.indexCount; k += 6) {
              const Vertex& q0 = flat_[static_cast<size_t>(flatIndices_[static_cast<size_t>(k)])];
              const Vertex& q2 = flat_[static_cast<size_t>(flatIndices_[static_cast<size_t>(k + 2)])];
              const SDL_Rect r{static_cast<int>(q0.position.x), static_cast<int>(q0.position.y),
                               static_cast<int>(q2.position.x - q0.position.x),
                               static_cast<int>(q2.position.y - q0.position.y)};
              SDL_SetRenderDrawColor(renderer_, q0.color.r, q0.color.g, q0.color.b, q0.color.a);
              SDL_RenderFillRect(renderer_, &r);
            }
            if (run.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            continue;
          }
          if (surface_) {
            // Drawn here: the renderer would make a scratch surface for each
            // translucent triangle (see soft_raster.h).
            SDL_RenderFlush(renderer_);
            PixelTarget target;
            target.pixels = static_cast<std::uint32_t*>(surface_->pixels);
            target.pitch = surface_->pitch / 4;
            target.width = surface_->w;
            target.height = surface_->h;
            target.clip = b.clip;
            BlendTriangles(target, flat_.data(), flatIndices_.data() + run.firstIndex, run.indexCount);
            if (run.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            continue;
          }
          const Vertex* fv = flat_.data();
          int rc = SDL_RenderGeometryRaw(renderer_, nullptr, &fv->position.x, stride,
                                         reinterpret_cast<const SDL_Color*>(&fv->color), stride, &fv->uv.x, stride,
                                         static_cast<int>(flat_.size()), flatIndices_.data() + run.firstIndex,
                                         run.indexCount, 4);
          if (run.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
          if (rc != 0 && !warned_) {
            warned_ = true;
            Log::Warning(std::string("drawing failed: ") + SDL_GetError());
          }
        }
        ++stats_.batches;
        stats_.triangles += b.indexCount / 3;
        continue;
      }
      if (quads) {
        // Quads one by one: a large picture drawn scaled (and tinted) at a
        // steady size is drawn unscaled from a copy made at that size; the
        // quads between such pictures are drawn together.
        const int count = b.vertexCount / 4;
        int pending = 0;
        for (int q = 0; q < count; ++q) {
          SDL_Texture* scaled = ScaledFor(*b.texture, v + q * 4, copies_);
          if (!scaled) continue;
          DrawQuads(tex, *b.texture, v, pending, q);
          for (const Copy& c : copies_) SDL_RenderCopy(renderer_, scaled, &c.src, &c.dst);
          pending = q + 1;
        }
        DrawQuads(tex, *b.texture, v, pending, count);
      } else {
        DrawTriangles(tex, b.texture, v, vertexCount, local_);
      }
      ++stats_.batches;
      stats_.triangles += b.indexCount / 3;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    owner_ = nullptr;
  }

  void End() override {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    // Forget textures of images that have not been drawn for a while.
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames || it->second.Orphaned()) {
        SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = tinted_.begin(); it != tinted_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames || it->second.Orphaned()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = tinted_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      if (frame_ - it->second.lastUsed > kScaledEvictAfterFrames || it->second.Orphaned()) {
        if (it->second.texture) {
          SDL_DestroyTexture(it->second.texture);
          scaledPixels_ -= static_cast<std::size_t>(it->second.w) * static_cast<std::size_t>(it->second.h);
        }
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
    copyBlocks_.EndFrame();
    stats_.texturesCached = static_cast<int>(textures_.size() + tinted_.size() + scaled_.size());
  }

  // Works only for a surface; in window mode it returns false and Renderer::ReadLastFrame redraws
  // offscreen. `out` is replaced only on success.
  bool ReadPixels(Image& out) override {
    if (!surface_ || !renderer_) return false;
    Image img(surface_->w, surface_->h);
    SDL_LockSurface(surface_);
    int rc = SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels, surface_->pitch,
                               SDL_PIXELFORMAT_RGBA32, img.data(), surface_->w * 4);
    SDL_UnlockSurface(surface_);
    if (rc != 0) return false;
    // The screen is opaque; blending leaves the surface's alpha a shade under.
    for (int i = 0; i < img.width() * img.height(); ++i) img.data()[i].a = 255;
    img.MarkChanged();
    out = std::move(img);
    return true;
  }

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint32_t version = 0;
    std::uint64_t lastUsed = 0;
    std::uint32_t seenVersion = 0;  // tinted copies: the image's version when last asked for
    int w = 0, h = 0;
    // The picture the texture was made from, when known: once it is gone
    // (its scene unloaded), so is the texture, at the end of the frame.
    std::weak_ptr<const Image> owner;
    bool owned = false;
    bool Orphaned() const { return owned && owner.expired(); }
    void Own(const std::shared_ptr<const Image>* o) {
      if (!o || !*o || owned) return;
      owner = *o;
      owned = true;
    }
  };

  SDL_Texture* TextureFor(const Image& img) {
    if (img.empty()) return nullptr;
    CachedTexture& t = textures_[img.id()];
    t.lastUsed = frame_;
    t.Own(owner_);
    if (t.texture && t.version == img.version()) return t.texture;
    if (t.texture && (t.w != img.width() || t.h != img.height())) {
      SDL_DestroyTexture(t.texture);
      t.texture = nullptr;
    }
    if (!t.texture) {
      t.texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
      if (!t.texture) {
        textures_.erase(img.id());
        return nullptr;
      }
      t.w = img.width();
      t.h = img.height();
      SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    Upload(t.texture, img, Rgba8{255, 255, 255, 255});
    t.version = img.version();
    ++stats_.textureUploads;
    return t.texture;
  }

  // Fills the texture with the picture, each channel multiplied by the tint as
  // the renderer's colour and alpha modulation does it (channel * tint / 255),
  // a band of rows at a time (no picture-sized scratch).
  void Upload(SDL_Texture* texture, const Image& img, Rgba8 tint) {
    const int w = img.width();
    const int band = std::max(1, static_cast<int>(kKeptScratchPixels) / std::max(w, 1));
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    for (int y0 = 0; y0 < img.height(); y0 += band) {
      const int rows = std::min(band, img.height() - y0);
      const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(rows);
      upload_.resize(n);
      const Rgba8* px = img.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w);
      for (std::size_t i = 0; i < n; ++i) {
        const Rgba8 p = px[i];
        const std::uint32_t r = white ? p.r : p.r * tint.r / 255u, g = white ? p.g : p.g * tint.g / 255u,
                            b = white ? p.b : p.b * tint.b / 255u, a = white ? p.a : p.a * tint.a / 255u;
        upload_[i] = (a << 24) | (r << 16) | (g << 8) | b;
      }
      const SDL_Rect rect{0, y0, w, rows};
      SDL_UpdateTexture(texture, &rect, upload_.data(), w * 4);
    }
    ReleaseLargeScratch();
  }

  // Draws triangles as they are, textured or not; in the software renderer
  // pictures are cut to the screen and one steady tint is baked.
  void DrawTriangles(SDL_Texture* tex, const Image* img, const Vertex* v, int vertexCount,
                     const std::vector<int>& indices) {
    // The software renderer scales a picture that reaches past the screen
    // into a scratch surface of its whole size before it blits the visible
    // part: pictures are cut to the screen here first.
    const bool textured = tex || img;
    if (software_ && textured && ClipQuadsToScreen(v, vertexCount, indices)) v = clipped_.data();
    constexpr int stride = static_cast<int>(sizeof(Vertex));
    const SDL_Color* colors = reinterpret_cast<const SDL_Color*>(&v->color);
    int colorStride = stride;
    // The software renderer blends a tinted texture at about three times
    // the cost of a plain one: a texture drawn with one steady tint is
    // drawn from a copy with the tint baked in.
    SDL_Texture* baked = software_ && img ? TintedFor(*img, v, vertexCount) : nullptr;
    if (baked) {
      tex = baked;
      white_.assign(static_cast<size_t>(vertexCount), SDL_Color{255, 255, 255, 255});
      colors = white_.data();
      colorStride = static_cast<int>(sizeof(SDL_Color));
    } else if (img && !tex) {
      tex = TextureFor(*img);
      if (!tex) return;
    }
    if (surface_ && img && ownTextured) {
      // Offscreen: the triangles the renderer would draw as triangles are
      // drawn here, to the same pixels (see BlitTriangles); the pairs it
      // would copy as rectangles are left to it, in order.
      GeometryArrays arrays;
      arrays.xy = &v->position.x;
      arrays.xyStride = stride;
      arrays.color = reinterpret_cast<const std::uint8_t*>(colors);
      arrays.colorStride = colorStride;
      arrays.uv = &v->uv.x;
      arrays.uvStride = stride;
      DrawTexturedTriangles(tex, *img, v, arrays, vertexCount, indices, baked != nullptr);
      return;
    }
    int rc = SDL_RenderGeometryRaw(renderer_, tex, &v->position.x, stride, colors, colorStride, &v->uv.x, stride,
                                   vertexCount, indices.data(), static_cast<int>(indices.size()), 4);
    if (rc != 0 && !warned_) {
      warned_ = true;
      Log::Warning(std::string("drawing failed: ") + SDL_GetError());
    }
  }

  // The renderer's pass over a batch's triangles, in its order: a triangle
  // and the next one are copied as a rectangle when DrawnAsRectangle says
  // so (by the renderer, on the texture given), other triangles are blended
  // here from the picture and the vertices' own colours (a tint baked into
  // the texture gives the same pixels multiplied in here).
  void DrawTexturedTriangles(SDL_Texture* tex, const Image& img, const Vertex* v, const GeometryArrays& arrays,
                             int vertexCount, const std::vector<int>& indices, bool baked) {
    PixelTarget target;
    target.pixels = static_cast<std::uint32_t*>(surface_->pixels);
    target.pitch = surface_->pitch / 4;
    target.width = surface_->w;
    target.height = surface_->h;
    target.clip = clip_;
    SDL_RenderFlush(renderer_);
    const int count = static_cast<int>(indices.size());
    const int* idx = indices.data();
    const int* prev = nullptr;
    for (int i = 0; i + 2 < count; i += 3) {
      const int* cur = idx + i;
      if (!prev) {
        prev = cur;
        continue;
      }
      if (DrawnAsRectangle(arrays, prev, cur)) {
        const bool copied = clip_.enabled
                                ? CopyClippedRectangle(target, img, arrays, cur, v[cur[0]].color, baked, &copyBlocks_)
                                : CopyRectangle(target, img, arrays, cur, v[cur[0]].color, baked, &copyBlocks_);
        if (copied) {
          prev = nullptr;
          continue;
        }
        const int pair[6] = {prev[0], prev[1], prev[2], cur[0], cur[1], cur[2]};
        SDL_RenderGeometryRaw(renderer_, tex, arrays.xy, arrays.xyStride, reinterpret_cast<const SDL_Color*>(arrays.color),
                              arrays.colorStride, arrays.uv, arrays.uvStride, vertexCount, pair, 6, 4);
        SDL_RenderFlush(renderer_);
        prev = nullptr;
        continue;
      }
      BlitTriangles(target, img, v, prev, 3);
      prev = cur;
    }
    if (prev) BlitTriangles(target, img, v, prev, 3);
  }

  // Quads [from, to) of a batch of quads (see UprightQuads).
  void DrawQuads(SDL_Texture* tex, const Image& img, const Vertex* v, int from, int to) {
    if (to <= from) return;
    quadIndices_.clear();
    for (int q = 0; q < to - from; ++q)
      for (int k : {0, 1, 2, 0, 2, 3}) quadIndices_.push_back(q * 4 + k);
    DrawTriangles(tex, &img, v + from * 4, (to - from) * 4, quadIndices_);
  }

  // Whether the batch is made of quads in order: four vertices each and the
  // two triangles 0-1-2, 0-2-3 of each, as DrawList::AddQuad makes them.
  static bool UprightQuads(int count, const std::vector<int>& indices) {
    if (count % 4 != 0 || indices.size() != static_cast<size_t>(count / 4 * 6)) return false;
    for (size_t q = 0; q < indices.size() / 6; ++q) {
      const int base = static_cast<int>(q) * 4;
      const int* i = indices.data() + q * 6;
      if (i[0] != base || i[1] != base + 1 || i[2] != base + 2 || i[3] != base || i[4] != base + 2 || i[5] != base + 3)
        return false;
    }
    return true;
  }

  // A quad's texture, tinted with its one colour, scaled to the size the
  // quad shows it at, when the quad is upright, large, and has been drawn
  // at that size and tint on the frame before (a picture that keeps
  // changing its size is not scaled every frame); null otherwise. `copies`
  // gets the parts to copy and where, on whole pixels (none when the quad
  // is beside the screen).
  struct Copy {
    SDL_Rect src, dst;
  };
  SDL_Texture* ScaledFor(const Image& img, const Vertex* c, std::vector<Copy>& copies) {
    if (img.empty()) return nullptr;
    const Rgba8 tint = c[0].color;
    for (int k = 1; k < 4; ++k)
      if (c[k].color.r != tint.r || c[k].color.g != tint.g || c[k].color.b != tint.b || c[k].color.a != tint.a)
        return nullptr;
    UprightQuad q;
    if (!AsUprightQuad(c, q)) return nullptr;
    const float x0 = q.x0, x1 = q.x1, y0 = q.y0, y1 = q.y1, u0 = q.u0, u1 = q.u1, v0 = q.v0, v1 = q.v1;
    if (!(u1 > u0) || !(v1 > v0) || !(x1 > x0) || !(y1 > y0)) return nullptr;  // mirrored or flat
    const float sw = static_cast<float>(width()), sh = static_cast<float>(height());
    // Small pictures cost little to scale each time.
    const float shownW = std::min(x1, sw) - std::max(x0, 0.0f), shownH = std::min(y1, sh) - std::max(y0, 0.0f);
    if (!(shownW * shownH >= kMinScaledArea)) return nullptr;
    const long w = std::lround((x1 - x0) / (u1 - u0)), h = std::lround((y1 - y0) / (v1 - v0));
    if (w < 1 || h < 1 || (w == img.width() && h == img.height())) return nullptr;
    if (static_cast<double>(w) * static_cast<double>(h) > static_cast<double>(sw) * sh) return nullptr;
    const ScaledKey key{img.id(), (std::uint64_t{tint.r} << 24) | (std::uint64_t{tint.g} << 16) |
                                      (std::uint64_t{tint.b} << 8) | tint.a,
                        static_cast<int>(w), static_cast<int>(h)};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
      CachedTexture fresh;
      fresh.lastUsed = frame_;
      fresh.seenVersion = img.version();
      scaled_.emplace(key, fresh);
      return nullptr;  // made if asked for again, unchanged, on the next frame
    }
    CachedTexture& t = it->second;
    const bool steady = t.lastUsed + 1 >= frame_ && t.seenVersion == img.version();
    t.lastUsed = frame_;
    t.seenVersion = img.version();
    t.Own(owner_);
    if (!t.texture || t.version != img.version()) {
      if (!steady) return nullptr;
      const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
      if (t.texture) {
        scaledPixels_ -= static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h);
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
      }
      if (scaledPixels_ + pixels > kScaledBudgetScreens * static_cast<std::size_t>(sw * sh)) return nullptr;
      t.texture = MakeScaled(img, tint, static_cast<int>(w), static_cast<int>(h));
      if (!t.texture) return nullptr;
      t.w = static_cast<int>(w);
      t.h = static_cast<int>(h);
      t.version = img.version();
      scaledPixels_ += pixels;
      ++stats_.textureUploads;
    }
    // The scaled picture's first pixel on a whole screen pixel; the quad's
    // pixels on the screen, cut to the picture, with a column or row beyond
    // it (when the rounding of the two left one uncovered) filled from the
    // picture's edge.
    const int ox = static_cast<int>(std::round(x0 - u0 * static_cast<float>(w)));
    const int oy = static_cast<int>(std::round(y0 - v0 * static_cast<float>(h)));
    const int P0 = static_cast<int>(std::max(std::round(x0), 0.0f)), P1 = static_cast<int>(std::min(std::round(x1), sw));
    const int Q0 = static_cast<int>(std::max(std::round(y0), 0.0f)), Q1 = static_cast<int>(std::min(std::round(y1), sh));
    const int X0 = std::max(P0, ox), X1 = std::min(P1, ox + t.w);
    const int Y0 = std::max(Q0, oy), Y1 = std::min(Q1, oy + t.h);
    copies.clear();
    if (X1 <= X0 || Y1 <= Y0) return t.texture;
    copies.push_back({{X0 - ox, Y0 - oy, X1 - X0, Y1 - Y0}, {X0, Y0, X1 - X0, Y1 - Y0}});
    const int iw = X1 - X0, ih = Y1 - Y0;
    if (X0 > P0) copies.push_back({{0, Y0 - oy, 1, ih}, {X0 - 1, Y0, 1, ih}});
    if (X1 < P1) copies.push_back({{t.w - 1, Y0 - oy, 1, ih}, {X1, Y0, 1, ih}});
    if (Y0 > Q0) copies.push_back({{X0 - ox, 0, iw, 1}, {X0, Y0 - 1, iw, 1}});
    if (Y1 < Q1) copies.push_back({{X0 - ox, t.h - 1, iw, 1}, {X0, Y1, iw, 1}});
    return t.texture;
  }

  // A picture's worth of scratch is not kept between uploads.
  void ReleaseLargeScratch() {
    if (upload_.size() > kKeptScratchPixels) std::vector<std::uint32_t>().swap(upload_);
  }
  static constexpr std::size_t kKeptScratchPixels = 128 * 128;

  SDL_Texture* MakeScaled(const Image& img, Rgba8 tint, int w, int h) {
    // As the renderer's colour and alpha modulation does it: channel * tint / 255.
    upload_.resize(static_cast<size_t>(img.width()) * img.height());
    const Rgba8* px = img.data();
    for (size_t i = 0; i < upload_.size(); ++i) {
      const Rgba8 p = px[i];
      const std::uint32_t r = p.r * tint.r / 255u, g = p.g * tint.g / 255u, b = p.b * tint.b / 255u,
                          a = p.a * tint.a / 255u;
      upload_[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(upload_.data(), img.width(), img.height(), 32,
                                                           img.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    // Scaled straight into the texture's own pixels (the software renderer
    // hands them out to lock): no second copy of the scaled picture.
    SDL_Texture* t = from ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h)
                          : nullptr;
    bool scaled = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
      scaled = to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
      if (to) SDL_FreeSurface(to);
      SDL_UnlockTexture(t);
    }
    if (t && !scaled) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (from) SDL_FreeSurface(from);
    ReleaseLargeScratch();
    return t;
  }

  // When the batch is made of upright rectangles (four vertices each, two
  // triangles among them, texture coordinates following x and y) of which at
  // least one reaches past the screen: copies them into clipped_, cut to the
  // screen with their texture coordinates to match, and returns true.
  bool ClipQuadsToScreen(const Vertex* v, int count, const std::vector<int>& indices) {
    if (count % 4 != 0 || indices.size() != static_cast<size_t>(count / 4 * 6)) return false;
    for (size_t i = 0; i < indices.size(); i += 3) {
      const int g = indices[i] / 4;
      if (indices[i + 1] / 4 != g || indices[i + 2] / 4 != g) return false;
    }
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    bool outside = false;
    for (int q = 0; q < count; q += 4) {
      UprightQuad b;
      if (!AsUprightQuad(v + q, b)) return false;
      if (b.x0 < 0 || b.y0 < 0 || b.x1 > w || b.y1 > h) outside = true;
    }
    if (!outside) return false;
    clipped_.assign(v, v + count);
    for (int q = 0; q < count; q += 4) {
      Vertex* c = clipped_.data() + q;
      UprightQuad b;
      AsUprightQuad(c, b);  // every quad was read as upright above
      const float x0 = b.x0, x1 = b.x1, y0 = b.y0, y1 = b.y1, ux0 = b.u0, ux1 = b.u1, vy0 = b.v0, vy1 = b.v1;
      // Kept between the edge coordinates: a rectangle wholly beside the
      // screen shrinks to nothing and must not ask for coordinates outside the
      // texture (the renderer refuses the whole batch then).
      auto cut = [](float lo, float hi, float tlo, float thi, float at) {
        const float t = hi > lo ? tlo + (thi - tlo) * (at - lo) / (hi - lo) : tlo;
        return std::clamp(t, std::min(tlo, thi), std::max(tlo, thi));
      };
      const float cx0 = std::clamp(x0, 0.0f, w), cx1 = std::clamp(x1, 0.0f, w);
      const float cy0 = std::clamp(y0, 0.0f, h), cy1 = std::clamp(y1, 0.0f, h);
      for (int k = 0; k < 4; ++k) {
        const bool left = c[k].position.x == x0, top = c[k].position.y == y0;
        c[k].position = {left ? cx0 : cx1, top ? cy0 : cy1};
        c[k].uv = {cut(x0, x1, ux0, ux1, left ? cx0 : cx1), cut(y0, y1, vy0, vy1, top ? cy0 : cy1)};
      }
    }
    return true;
  }

  // The texture of img with the batch's one tint multiplied in, or null when
  // the batch has no single tint, the tint is white, or it has not stayed
  // the same since the last frame (a fading tint is not baked every frame).
  SDL_Texture* TintedFor(const Image& img, const Vertex* v, int count) {
    const Rgba8 c = v[0].color;
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) return nullptr;
    for (int i = 1; i < count; ++i)
      if (v[i].color.r != c.r || v[i].color.g != c.g || v[i].color.b != c.b || v[i].color.a != c.a) return nullptr;
    const std::uint64_t tint =
        (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a;
    const TintKey key{img.id(), tint};
    auto it = tinted_.find(key);
    if (it == tinted_.end()) {
      if (tinted_.size() >= kMaxTinted) return nullptr;
      CachedTexture fresh;
      fresh.lastUsed = frame_;
      fresh.seenVersion = img.version();
      tinted_.emplace(key, fresh);
      return nullptr;  // baked if seen again, unchanged, on the next frame
    }
    CachedTexture& t = it->second;
    const bool steady = t.lastUsed + 1 >= frame_ && t.seenVersion == img.version();
    t.lastUsed = frame_;
    t.seenVersion = img.version();
    t.Own(owner_);
    if (t.texture && t.version == img.version()) return t.texture;
    if (!steady || img.empty()) return nullptr;  // an image or a tint that changes every frame is not baked
    if (t.texture) SDL_DestroyTexture(t.texture);
    t.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
    if (!t.texture) return nullptr;
    t.w = img.width();
    t.h = img.height();
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    Upload(t.texture, img, c);
    t.version = img.version();
    ++stats_.textureUploads;
    return t.texture;
  }

  struct TintKey {
    std::uint64_t image;
    std::uint64_t tint;
    bool operator==(const TintKey&) const = default;
  };
  struct TintKeyHash {
    size_t operator()(const TintKey& k) const {
      return std::hash<std::uint64_t>()(k.image * 0x9E3779B97F4A7C15ull ^ k.tint);
    }
  };
  static constexpr size_t kMaxTinted = 64;
  struct ScaledKey {
    std::uint64_t image;
    std::uint64_t tint;
    int w, h;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
      return std::hash<std::uint64_t>()((k.image * 0x9E3779B97F4A7C15ull ^ k.tint) * 31 +
                                        (static_cast<std::uint64_t>(k.w) << 32 | static_cast<std::uint32_t>(k.h)));
    }
  };
  // Pictures shown on fewer pixels are scaled as they are drawn.
  static constexpr float kMinScaledArea = 64 * 64;
  // Scaled copies kept at most, in screens of pixels.
  static constexpr std::size_t kScaledBudgetScreens = 1;
  // Scaled copies not drawn for this many frames are let go (a picture that
  // comes back is scaled again).
  static constexpr std::uint64_t kScaledEvictAfterFrames = 60;

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  std::shared_ptr<Window> window_;
  bool software_;
  std::uint64_t frame_ = 0;
  bool warned_ = false;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
  std::unordered_map<TintKey, CachedTexture, TintKeyHash> tinted_;
  std::unordered_map<ScaledKey, CachedTexture, ScaledKeyHash> scaled_;
  std::size_t scaledPixels_ = 0;
  CopyBlocks copyBlocks_;  // small copies that come again, scaled and coloured
  std::vector<int> quadIndices_;
  std::vector<Copy> copies_;
  const std::shared_ptr<const Image>* owner_ = nullptr;  // of the batch being drawn
  std::vector<SDL_Color> white_;
  std::vector<Vertex> clipped_;
  std::vector<Vertex> flat_;
  std::vector<int> flatIndices_;
  std::vector<ShadingRun> runs_;
  std::vector<int> local_;
  std::vector<std::uint32_t> upload_;
  ClipRect clip_;  // of the batch being drawn
};

}  // namespace

std::unique_ptr<DrawDevice> CreateOffscreenDevice(int width, int height, bool ownTextured) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error(std::string("cannot make a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  auto device = std::make_unique<SdlDrawDevice>(r, s, nullptr, true);
  device->ownTextured = ownTextured;
  return device;
}

std::unique_ptr<DrawDevice> CreateWindowDevice(std::shared_ptr<Window> window, bool vsync, bool forceSoftware) {
  if (!window) return nullptr;
  SDL_Renderer* r = nullptr;
  bool software = forceSoftware;
  if (!forceSoftware) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r = SDL_CreateRenderer(window->native(), -1, flags);
  }
  // Reached when software was asked for or the accelerated renderer failed. Vsync is requested
  // only on the accelerated path.
  if (!r) {
    r = SDL_CreateRenderer(window->native(), -1, SDL_RENDERER_SOFTWARE);
    software = true;
  }
  if (!r) {
    Log::Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return std::make_unique<SdlDrawDevice>(r, nullptr, std::move(window), software);
}

}  // namespace engine
