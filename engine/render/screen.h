#pragma once
// The size of the screen the game draws to: the renderer's output, or
// 1920x1080 when nothing draws; and the safe area, the insets (pixels) that
// a phone's notch, rounded corners or gesture bar keep from touch controls.
// The platform sets the insets when it knows them; they are 0 otherwise.
namespace engine {

struct ScreenInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class Screen {
 public:
  static int width();
  static int height();
  static ScreenInsets safeAreaInsets();
  static void SetSafeAreaInsets(ScreenInsets insets);
};

}  // namespace engine
