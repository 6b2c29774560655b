#pragma once
// A text label placed in the world (drawn crisp at the screen's resolution).
#include <string>

#include "engine/render/drawable.h"
#include "engine/render/text.h"
#include "engine/scene/component.h"

namespace engine {

class TextMesh : public Component, public Drawable {
 public:
  std::string text;
  float fontSize = 0.5f;  // world units per em
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  std::string font;     // empty: the default font; "bold": its bold face
  float wrapWidth = 0;  // world units; 0 keeps each line whole

  // Size of the text block in the object's local units.
  Vec2 size() const;
  void DrawWorld(WorldDrawContext& ctx) override;
};

}  // namespace engine
