#pragma once
// Keeps a sign's board on the screen: where the board, centred over its sign,
// would run off the left or right edge of the view (a long text, a sign near
// the view's edge), it slides sideways just enough to stay inside, `margin`
// world units from the edge. A board wider than the view is centred on it.
// Only the board's local x changes; its height and animations stay as they are.
#include "engine/scene/component.h"

namespace game {

class SignBoardOnScreen : public engine::Behaviour {
 public:
  float margin = 0.3f;

  // The board's local x for a view spanning [viewMin, viewMax] (world x), with
  // the sign at signX and the board `width` wide: 0 when it fits where it is.
  static float Shift(float signX, float width, float viewMin, float viewMax, float margin);

 protected:
  void LateUpdate() override;
};

}  // namespace game
