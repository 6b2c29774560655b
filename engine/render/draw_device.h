#pragma once
// Where draw lists become pixels. Two backends share one SDL renderer code
// path: a window (SDL_Renderer on an SDL_Window) and an offscreen software
// surface for headless runs, whose output is byte-identical on every driver.
#include <memory>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

class Window;

struct DrawDeviceStats {
  int batches = 0;
  int triangles = 0;
  int textureUploads = 0;
  int texturesCached = 0;
};

class DrawDevice {
 public:
  virtual ~DrawDevice() = default;
  // Output size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool software() const = 0;
  // Offscreen devices can be resized; a window follows its window.
  virtual void Resize(int width, int height) = 0;

  virtual void Begin(Color clear) = 0;
  virtual void Submit(const DrawList& list) = 0;
  virtual void End() = 0;  // presents (window) or keeps the pixels (offscreen)
  // The pixels of the last finished frame; false when the device cannot read back.
  virtual bool ReadPixels(Image& out) = 0;

  const DrawDeviceStats& stats() const { return stats_; }

 protected:
  DrawDeviceStats stats_;
};

// `ownTextured`: textured triangles drawn by the device itself, to the same
// pixels as the renderer's (false: all left to the renderer, to compare).
std::unique_ptr<DrawDevice> CreateOffscreenDevice(int width, int height, bool ownTextured = true);
// Nullptr (and an error line) when the window has no usable renderer.
std::unique_ptr<DrawDevice> CreateWindowDevice(std::shared_ptr<Window> window, bool vsync, bool forceSoftware);

}  // namespace engine
