/*
 * Drains SDL's event queue when a frame starts, turns the events it knows into calls on the
 * runtime, the window, the focus state or the UI, and then hands the raw event to the listeners.
 * Pointer positions reach the UI in the renderer's pixels. A touch carries a small slot number as
 * its pointer id, taken when the finger goes down and given back once its release has been
 * injected.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/platform/app_focus.h"
#include "engine/platform/web.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"

namespace engine {

// Touches come as touches; the mouse events SDL makes from them are dropped below.
Platform::Platform(std::shared_ptr<Window> window) : window_(std::move(window)) {}

Platform::~Platform() = default;

Platform* Platform::current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->GetSystem<Platform>() : nullptr;
}

bool Platform::IsDesktop() {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return false;
#else
  return true;
#endif
}

bool Platform::TouchScreenPresent() {
  if (web::HasBrowserLoop()) return web::PageHasTouch();
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

int Platform::AddEventListener(EventListener listener) {
  // Ids count up and are not handed out again, so a stale id cannot remove a later listener.
  int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Platform::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool Platform::HasTouchScreen() const {
  // A screen one touches, not a touchpad (which SDL lists as an indirect touch device).
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
  return false;
}

void Platform::OnFrameStart() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// A new finger takes the lowest slot no other finger holds: with 0 and 2 in use it gets 1. Without
// create an unknown finger yields -2, which the caller drops as negative.
int Platform::FingerSlot(long long fingerId, bool create) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!create) return -2;
  int slot = 0;
  for (bool used = true; used; ++slot) {
    used = false;
    for (const auto& [id, s] : fingers_)
      if (s == slot) used = true;
    // Leaving here skips the loop's own increment, which would step past the free slot.
    if (!used) break;
  }
  fingers_[fingerId] = slot;
  return slot;
}

void Platform::HandleEvent(const SDL_Event& e) {
  Runtime* rt = Runtime::TryCurrent();
  UIEventSystem* ui = UIEventSystem::current();
  Renderer* renderer = Renderer::current();
  // Window coordinates → drawing pixels (they differ on high-density screens).
  float sx = 1, sy = 1;
  // The size checks prevent a division by zero. A 1280 wide window drawn at 2560 gives sx = 2, so
  // a click at x = 100 lands at 200.
  if (renderer && window_ && window_->width() > 0 && window_->height() > 0) {
    sx = static_cast<float>(renderer->width()) / window_->width();
    sy = static_cast<float>(renderer->height()) / window_->height();
  }
  switch (e.type) {
    case SDL_QUIT:
      if (rt) rt->Quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && rt) rt->Quit();
      // The player looks away: the window loses the focus or is minimised.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        AppFocus::Set(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppFocus::Set(true);
      break;
    case SDL_APP_WILLENTERBACKGROUND: AppFocus::Set(false); break;
    case SDL_APP_DIDENTERFOREGROUND: AppFocus::Set(true); break;
    case SDL_KEYDOWN:
      // Without the repeat check, holding the key down would keep flipping the mode.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && window_) window_->ToggleFullscreen();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ui && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        ui->Inject(e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, kMousePointerId,
                   {e.button.x * sx, e.button.y * sy});
      break;
    case SDL_MOUSEMOTION:
      if (ui && e.motion.which != SDL_TOUCH_MOUSEID)
        ui->Inject(PointerAction::Move, kMousePointerId, {e.motion.x * sx, e.motion.y * sy});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // This break leaves only the switch; the listeners below still get the event.
      if (!ui || !renderer) break;
      // SDL gives finger positions as fractions of the window, so they scale by the renderer's
      // size and not by sx and sy: 0.5 of 1280 is 640.
      Vec2 p{e.tfinger.x * renderer->width(), e.tfinger.y * renderer->height()};
      int slot = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                        : e.type == SDL_FINGERUP ? PointerAction::Up
                                                 : PointerAction::Move;
      ui->Inject(a, slot, p);
      // Erased only after the injection, since the release must carry the same slot as the press.
      if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
      break;
    }
    default: break;
  }
  // A listener may add or remove listeners while it runs, which would invalidate a loop over the
  // member itself. One removed during this pass still gets the current event.
  auto copy = listeners_;
  for (const auto& [id, fn] : copy)
    if (fn) fn(e);
}

}  // namespace engine
