#pragma once
// The size of the screen the game draws to: the renderer's output, or
// 1920x1080 when nothing draws.
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
