/*
 * Slides a sign's board sideways in LateUpdate so that it stays within the camera's view. The view
 * rectangle comes from the inverted world-to-screen matrix, Shift turns it into a world offset,
 * and that offset becomes the board's local x.
 */
#include "game/objects/sign_board_on_screen.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

float SignBoardOnScreen::Shift(float signX, float width, float viewMin, float viewMax, float margin) {
  const float lo = viewMin + margin, hi = viewMax - margin;
  const float half = width * 0.5f;
  // With a view of 0 to 10 and margin 0.3 the board has 9.4 to fit in. A 4 wide board on a sign at
  // 1 starts at -1 and gets 1.3.
  if (hi - lo <= width) return (viewMin + viewMax) * 0.5f - signX;
  if (signX - half < lo) return lo - (signX - half);
  if (signX + half > hi) return hi - (signX + half);
  return 0;
}

void SignBoardOnScreen::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  engine::RectTransform* rect = GetComponent<engine::RectTransform>();
  engine::Transform* parent = transform().parent();
  if (!cam || !rect || !parent) return;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // The view as placed, without its shake (a board does not tremble with it).
  const engine::Bounds2 view = engine::Bounds2::Of(cam->WorldToScreenMatrix(w, h, false).Inverse(), {0, 0},
                                                   {static_cast<float>(w), static_cast<float>(h)});
  const engine::Vec3 scale = transform().lossyScale();
  const float width = rect->sizeDelta.x * scale.x;
  const float parentScale = parent->lossyScale().x;
  if (!(width > 0) || !(parentScale > 0)) return;
  const float signX = parent->position().x;
  const float shift = Shift(signX, width, view.min.x, view.max.x, margin);
  engine::Vec3 p = transform().localPosition();
  // The shift is in world units, so a parent scale of 2 turns 1.3 into 0.65.
  p.x = shift / parentScale;
  transform().SetLocalPosition(p);
}

}  // namespace game
