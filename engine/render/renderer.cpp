/*
 * Turns the running scenes into one sorted draw list and hands it to the drawing device. DrawFrame
 * calls Build, which refreshes the cached walk over the scenes' objects when it is out of date,
 * sorts what it holds, and lets drawables and canvases append to list_; only then does the device
 * see the list. The list and background stay in place until the next Build, so ReadLastFrame can
 * replay them on another device. The screen size and safe area that the rest of the engine asks
 * for are answered here too.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/pose_interpolation.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_walk.h"

namespace engine {

int Screen::width() {
  Renderer* r = Renderer::current();
  return r ? r->width() : 1920;
}

int Screen::height() {
  Renderer* r = Renderer::current();
  return r ? r->height() : 1080;
}

namespace {
// Kept outside any renderer, so insets can be set before one exists and outlive it.
ScreenInsets g_safeArea;
}
ScreenInsets Screen::safeAreaInsets() { return g_safeArea; }
void Screen::SetSafeAreaInsets(ScreenInsets insets) {
  // Written so that NaN fails the test too: 44 stays 44, while -5, NaN and 100000 all become 0.
  auto clean = [](float v) { return v > 0 && v < 1e5f ? v : 0.0f; };  // no negative or runaway insets
  g_safeArea = {clean(insets.left), clean(insets.right), clean(insets.top), clean(insets.bottom)};
}

Renderer::Renderer(std::unique_ptr<DrawDevice> device) : device_(std::move(device)) {
  // A null device still leaves a working renderer: lists are built for 1920x1080, but DrawFrame
  // submits nothing.
  if (!device_) {
    Log::Error("renderer made without a drawing device: nothing will be drawn");
    width_ = 1920;
    height_ = 1080;
  }
}

Renderer::Renderer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

Renderer::~Renderer() = default;

Renderer* Renderer::current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->GetSystem<Renderer>() : nullptr;
}

int Renderer::width() const { return device_ ? device_->width() : width_; }
int Renderer::height() const { return device_ ? device_->height() : height_; }

// With a device, width_ and height_ are left alone, since width() and height() then ask the
// device.
void Renderer::Resize(int w, int h) {
  if (device_)
    device_->Resize(w, h);
  else
    width_ = std::max(w, 1), height_ = std::max(h, 1);
}

void Renderer::OnDraw() {
  if (drawEveryFrame) DrawFrame();
}

namespace {

// One entry of the sort: exactly one of drawable and canvas is set, and Build branches on which.
struct WorldItem {
  int layer;
  int order;
  Drawable* drawable;
  Canvas* canvas;
};

void PopulateItems(DrawList& list, const std::vector<UIItem>& items, RenderStats& stats) {
  for (const UIItem& item : items) {
    list.SetClip(item.clip);
    UIDrawContext ctx;
    ctx.list = &list;
    ctx.localToScreen = item.localToScreen;
    ctx.rect = item.rect;
    ctx.alpha = item.alpha;
    item.graphic->Populate(ctx);
    ++stats.uiGraphics;
  }
  // Without this reset, whatever is appended next would be cut to the last item's clip.
  list.SetClip({});
}

}  // namespace

void Renderer::Walk(Scene* const scenes[2]) {
  found_.clear();
  for (int k = 0; k < 2; ++k) {
    for (const auto& goPtr : scenes[k]->objects()) {
      GameObject* go = goPtr.get();
      if (!go->activeInHierarchy()) continue;
      const bool drawn = !go->destroyRequested();
      Canvas* firstCanvas = nullptr;
      for (const auto& c : go->components()) {
        if (c->destroyRequested()) continue;
        // Disabled components, and those of an object being destroyed, are not drawn, but a canvas
        // among them still counts as the object's first. With a disabled canvas A before an
        // enabled B, A is first, so no root candidate is recorded, though B still gets its kCanvas
        // entry.
        if (!drawn || !c->enabled()) {
          if (!firstCanvas) firstCanvas = dynamic_cast<Canvas*>(c.get());
          continue;
        }
        if (auto* d = dynamic_cast<Drawable*>(c.get())) {
          found_.push_back({Found::kDrawable, d, nullptr});
        } else if (auto* m = dynamic_cast<SpriteMask*>(c.get())) {
          found_.push_back({Found::kMask, nullptr, m});
        } else if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
          if (!firstCanvas) firstCanvas = cv;
          found_.push_back({Found::kCanvas, nullptr, cv});
        }
      }
      if (firstCanvas && firstCanvas->enabled()) found_.push_back({Found::kRootCandidate, nullptr, firstCanvas});
    }
  }
  // found_ holds raw pointers, so the stamp has to change whenever something listed there goes
  // away or the set of drawn components changes.
  foundStamp_ = Scene::drawnStamp();
  foundScenes_[0] = scenes[0];
  foundScenes_[1] = scenes[1];
}

void Renderer::Build() {
  if (Runtime* rt = Runtime::TryCurrent()) rt->PrepareDraw();
  list_.Clear();
  stats_ = {};
  const int w = width(), h = height();
  Camera* cam = Camera::main();
  background_ = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};

  std::vector<WorldItem> items;
  std::vector<SpriteMask*> masks;
  // The root canvases as FindRootCanvases gives them (for the overlay, at
  // the end), gathered on the same walk: each active object's first canvas
  // not being destroyed, if enabled and a root (even on an object being
  // destroyed).
  std::vector<Canvas*> roots;
  // The scope lasts to the end of Build, so the camera matrices, drawables and canvas layouts
  // below all read blended poses. The exact poses are back before DrawFrame submits.
  Runtime* rt = Runtime::TryCurrent();
  // Moving bodies are drawn between their last two physics steps.
  PoseInterpolation::Scope blended(rt ? &rt->poses() : nullptr);
  if (rt) {
    Scene* const scenes[2] = {&rt->activeScene(), &rt->persistentScene()};
    // The scene pointers start as null, which forces a walk on the first frame whatever the stamp
    // is.
    if (foundStamp_ != Scene::drawnStamp() || foundScenes_[0] != scenes[0] || foundScenes_[1] != scenes[1])
      Walk(scenes);
    items.reserve(found_.size());
    for (const Found& f : found_) {
      switch (f.kind) {
        case Found::kDrawable:
          items.push_back({f.drawable->sortingLayer, f.drawable->sortingOrder, f.drawable, nullptr});
          break;
        case Found::kMask: masks.push_back(static_cast<SpriteMask*>(f.other)); break;
        case Found::kCanvas: {
          auto* cv = static_cast<Canvas*>(f.other);
          // Overlay canvases are left to the roots pass at the end, so they are not drawn twice.
          if (cv->renderMode != CanvasRenderMode::ScreenSpaceOverlay && cv->isRootCanvas())
            items.push_back({cv->sortingLayer, cv->sortingOrder, nullptr, cv});
          break;
        }
        case Found::kRootCandidate: {
          auto* cv = static_cast<Canvas*>(f.other);
          if (cv->isRootCanvas()) roots.push_back(cv);
          break;
        }
      }
    }
  }
  // Layer decides before order: layer 0, order 5 comes before layer 1, order -3. The sort must be
  // stable, because ties keep the order of the walk.
  std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.order < b.order;
  });
  stats_.masks = static_cast<int>(masks.size());

  WorldDrawContext ctx;
  ctx.list = &list_;
  ctx.screenWidth = w;
  ctx.screenHeight = h;
  // Points at a local vector that is already complete, so a drawable sees every mask wherever it
  // sorts; the pointer must not be kept after Build.
  ctx.masks = &masks;
  if (cam) {
    ctx.worldToScreen = cam->WorldToScreenMatrix(w, h, true);
    ctx.pixelsPerUnit = cam->PixelsPerUnit(h);
    ctx.view = cam->ViewBounds(w, h);
  }
  std::vector<UIItem> uiItems;
  for (const WorldItem& it : items) {
    if (it.drawable) {
      if (!cam) continue;  // the world needs a camera
      it.drawable->DrawWorld(ctx);
      ++stats_.drawables;
    } else if (it.canvas) {
      // Only world-space canvases need the camera here; other canvases in this list are laid out
      // without one.
      if (it.canvas->renderMode == CanvasRenderMode::WorldSpace && !cam) continue;
      uiItems.clear();
      LayoutCanvas(*it.canvas, uiItems);
      PopulateItems(list_, uiItems, stats_);
      ++stats_.canvases;
    }
  }
  for (const UICanvasLayout& layout : LayoutOverlayCanvases(roots)) {
    PopulateItems(list_, layout.items, stats_);
    ++stats_.canvases;
  }
  stats_.vertices = static_cast<int>(list_.vertices().size());
  stats_.triangles = list_.triangleCount();
  stats_.batches = static_cast<int>(list_.batches().size());
}

void Renderer::DrawFrame() {
  Build();
  if (device_) {
    device_->Begin(background_);
    device_->Submit(list_);
    device_->End();
  }
  Fonts::EndFrame();
  ++framesDrawn_;
}

bool Renderer::ReadLastFrame(Image& out) {
  // Later calls reuse the list as built, so changes made to the scene since then do not show.
  if (framesDrawn_ == 0) DrawFrame();
  if (device_ && device_->ReadPixels(out)) return true;
  // A window cannot be read back reliably: draw the same list offscreen.
  auto off = CreateOffscreenDevice(width(), height());
  if (!off) return false;
  off->Begin(background_);
  off->Submit(list_);
  off->End();
  return off->ReadPixels(out);
}

bool Renderer::Screenshot(const std::string& path) {
  Image img;
  if (!ReadLastFrame(img)) {
    Log::Error("cannot read the frame for the screenshot \"" + path + "\"");
    return false;
  }
  if (!img.SavePNG(path)) return false;
  Log::Info("screenshot written: " + path);
  return true;
}

}  // namespace engine
