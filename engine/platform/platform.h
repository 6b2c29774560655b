#pragma once
// The window's event pump, run at the start of every frame (the input phase):
// closing the window quits, F11 toggles fullscreen, the mouse and touches go
// to the UI event system, and every raw event goes to the listeners (the
// input devices' backend).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/window.h"
#include "engine/runtime.h"

union SDL_Event;

namespace engine {

class Platform : public RuntimeSystem {
 public:
  explicit Platform(std::shared_ptr<Window> window);
  ~Platform() override;

  static Platform* current();

  // Whether the device has a touch screen (in the browser: as the page reports it), for
  // deciding whether on-screen controls show by themselves.
  static bool TouchScreenPresent();
  // Whether this build runs as a desktop program (it can go fullscreen and quit); false in the
  // browser and on phones.
  static bool IsDesktop();

  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

  Window& window() const { return *window_; }
  // Whether the system reports a touch screen (a phone, a tablet, a laptop with one).
  bool HasTouchScreen() const;
  const std::shared_ptr<Window>& sharedWindow() const { return window_; }

  void OnFrameStart() override;
  // Handles one event as the pump does (tests and tools feed events here).
  void HandleEvent(const SDL_Event& e);

 private:
  int FingerSlot(long long fingerId, bool create);
  std::shared_ptr<Window> window_;
  std::vector<std::pair<int, EventListener>> listeners_;
  int nextListener_ = 1;
  std::map<long long, int> fingers_;
};

}  // namespace engine
