#include "engine/platform/web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#endif

// The JavaScript inside EM_ASM blocks is not C++: the formatter must leave this file alone.
// clang-format off
namespace engine::web {

#ifdef __EMSCRIPTEN__
// The page's scripts below name the call's arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace {
// Runs one frame and tells the page how long the game's own work took (for its
// measurements), and when the first frame has been drawn.
void CallFrame(void* arg) {
  const double t0 = emscripten_get_now();
  (*static_cast<std::function<void()>*>(arg))();
  const double work = emscripten_get_now() - t0;
  EM_ASM({
    var s = Module.quoltStats || (Module.quoltStats = {frames: 0, workMs: 0});
    s.frames++;
    s.workMs += $0;
    if (s.frames === 1 && Module.quoltFirstFrame) Module.quoltFirstFrame();
  }, work);
}
}  // namespace

bool HasBrowserLoop() { return true; }

void RunBrowserLoop(std::function<void()> frame) {
  auto* held = new std::function<void()>(std::move(frame));  // lives as long as the page
  emscripten_set_main_loop_arg(CallFrame, held, 0, 1);
}

void DataChanged() {
  EM_ASM({
    if (Module.quoltPersistSoon) Module.quoltPersistSoon();
  });
}

bool PageSize(int& width, int& height) {
  width = EM_ASM_INT({ return window.innerWidth | 0; });
  height = EM_ASM_INT({ return window.innerHeight | 0; });
  return width > 0 && height > 0;
}

bool PageHasTouch() {
  return EM_ASM_INT({
    return (typeof window !== 'undefined' && ('ontouchstart' in window || navigator.maxTouchPoints > 0)) ? 1 : 0;
  }) != 0;
}

void MarkStartStep(const char* step) {
  EM_ASM({
    var times = window.quoltTimes || (window.quoltTimes = {});
    var name = UTF8ToString($0);
    if (!(name in times)) times[name] = performance.now();
  }, step);
}

#else

bool HasBrowserLoop() { return false; }
void RunBrowserLoop(std::function<void()>) {}
void DataChanged() {}
bool PageSize(int&, int&) { return false; }
bool PageHasTouch() { return false; }
void MarkStartStep(const char*) {}

#endif

}  // namespace engine::web

#ifdef __EMSCRIPTEN__
// Read-outs for the page's own checks (its browser test and measurements): the active
// scene's name, where a named object is in the world, and where a named UI rectangle is on
// the canvas as a fraction of its width and height (NaN when there is none).
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* quolt_active_scene() {
  static std::string name;
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  name = rt ? rt->activeSceneName() : std::string();
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE double quolt_object_position(const char* objectName, int axis) {
  engine::GameObject* go = engine::Runtime::TryCurrent() ? engine::GameObject::Find(objectName) : nullptr;
  if (!go) return __builtin_nan("");
  const engine::Vec3 p = go->transform().position();
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// part: 0 left, 1 top, 2 width, 3 height, each as a fraction of the drawing area.
EMSCRIPTEN_KEEPALIVE double quolt_ui_rect(const char* objectName, int part) {
  engine::Renderer* renderer = engine::Renderer::current();
  engine::GameObject* go = engine::Runtime::TryCurrent() ? engine::GameObject::Find(objectName) : nullptr;
  auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt || !renderer || renderer->width() <= 0 || renderer->height() <= 0) return __builtin_nan("");
  const engine::Rect r = rt->GetScreenRect();
  const double w = renderer->width(), h = renderer->height();
  switch (part) {
    case 0: return r.x / w;
    case 1: return r.y / h;
    case 2: return r.width / w;
    default: return r.height / h;
  }
}
}
#endif
// clang-format on
