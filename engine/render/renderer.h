#pragma once
// Draws the running scenes once a frame (the frame loop's draw point): the
// world through the main camera, sorted by sorting layer, then sorting order,
// then creation; canvases drawn with the world take their place in that
// order; overlay canvases follow, by their sorting order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_device.h"
#include "engine/render/draw_list.h"
#include "engine/runtime.h"

namespace engine {

class Canvas;
class Component;
class Drawable;
class Scene;
class SpriteMask;

struct RenderStats {
  int drawables = 0;  // world drawables visited
  int uiGraphics = 0;
  int masks = 0;
  int canvases = 0;
  int vertices = 0;
  int triangles = 0;
  int batches = 0;
};

class Renderer : public RuntimeSystem {
 public:
  explicit Renderer(std::unique_ptr<DrawDevice> device);
  // Lays out and builds draw lists for a screen of this size without pixels.
  Renderer(int width, int height);
  ~Renderer() override;

  // The renderer of the running runtime, if any.
  static Renderer* current();

  void OnDraw() override;
  // Builds and submits a frame now.
  void DrawFrame();
  // When false, OnDraw does nothing (headless runs draw only what they keep).
  bool drawEveryFrame = true;

  int width() const;
  int height() const;
  void Resize(int width, int height);
  DrawDevice* device() const { return device_.get(); }
  Color background() const { return background_; }

  // Writes the last drawn frame as PNG (draws one first if none was drawn).
  bool Screenshot(const std::string& path);
  bool ReadLastFrame(Image& out);

  const RenderStats& stats() const { return stats_; }
  const DrawList& lastFrame() const { return list_; }
  int framesDrawn() const { return framesDrawn_; }

 private:
  void Build();
  // What the walk over the scenes' objects found, in its order: kept while
  // nothing it depends on has changed (Scene::drawnStamp()). What may change
  // without that (sorting, a canvas's mode or parents) is read at each frame.
  struct Found {
    enum Kind : std::uint8_t { kDrawable, kMask, kCanvas, kRootCandidate } kind;
    Drawable* drawable;  // kDrawable
    Component* other;    // the mask or the canvas
  };
  void Walk(Scene* const scenes[2]);
  std::vector<Found> found_;
  std::uint64_t foundStamp_ = 0;
  Scene* foundScenes_[2] = {nullptr, nullptr};
  std::unique_ptr<DrawDevice> device_;
  int width_ = 0, height_ = 0;  // without a device
  DrawList list_;
  Color background_{0.1f, 0.1f, 0.12f, 1};
  RenderStats stats_;
  int framesDrawn_ = 0;
};

}  // namespace engine
