/*
 * Opens the game window through SDL and passes size, title, icon and fullscreen requests on to it.
 * Window::Open starts SDL's video subsystem, creates the window and hands both to a Window object,
 * whose destructor gives them back. Fullscreen changes go through SetFullscreen, which records the
 * new state and then tells one listener shared by the whole program.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/platform/web.h"
#include "engine/render/image.h"

namespace engine {

std::shared_ptr<Window> Window::Open(const WindowSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("cannot start video: ") + SDL_GetError());
    return nullptr;
  }
  // With high DPI allowed, the drawing area can have more pixels than the size width() and
  // height() report.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int width = s.width, height = s.height;
  bool fullscreen = s.fullscreen;
  // In the browser the window is the page: it fills it and follows its size (the page asks
  // for fullscreen itself, on the first tap).
  if (web::PageSize(width, height)) {
    flags |= SDL_WINDOW_RESIZABLE;
    fullscreen = false;
  }
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The floor of 64 also covers a zero or negative size from the settings or the page.
  SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 64),
                                   std::max(height, 64), flags);
  if (!w) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    // No Window exists yet whose destructor would stop the video subsystem, so this path does it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w, 320, 180);
  std::shared_ptr<Window> win(new Window());
  win->window_ = w;
  win->fullscreen_ = fullscreen;
  return win;
}

Window::~Window() {
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

namespace {
std::function<void(bool)>& FullscreenListener() {
  static std::function<void(bool)> listener;
  return listener;
}
}  // namespace

void Window::SetFullscreenListener(std::function<void(bool)> listener) { FullscreenListener() = std::move(listener); }

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  // Set after SDL agreed, so a refused change leaves the flag, and the next ToggleFullscreen,
  // unchanged.
  fullscreen_ = on;
  // The listener is copied first, so it may replace or remove itself while it runs.
  if (const auto listener = FullscreenListener()) listener(on);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetIcon(const Image& icon) {
  if (icon.empty()) return;
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Rgba8*>(icon.data()), icon.width(), icon.height(), 32, icon.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning(std::string("cannot make the window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

}  // namespace engine
