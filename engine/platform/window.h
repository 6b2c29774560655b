#pragma once
// The game window (SDL underneath). The handle is only for engine backends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Image;

struct WindowSettings {
  std::string title = "Quolt";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
};

class Window {
 public:
  // Nullptr (and an error line) when no window can be opened.
  static std::shared_ptr<Window> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int width() const;  // window size in screen coordinates
  int height() const;
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // Told after every change of fullscreen that took (F11 or SetFullscreen), so that the game can
  // remember the choice. One listener; an empty function removes it.
  static void SetFullscreenListener(std::function<void(bool)> listener);
  void SetTitle(const std::string& title);
  // The icon the desktop shows for the window.
  void SetIcon(const Image& icon);
  std::uint32_t id() const;

  SDL_Window* native() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace engine
