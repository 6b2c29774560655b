#pragma once
// How the game finds the text widget on an object to set its text.
//
// The default finder takes a component that implements ITextTarget, else the engine's UI text
// (engine::UIText), else the world-space text (engine::TextMesh). Another text class can be bound
// with an installed finder, asked first:
//
//   TextTargets::SetFinder([](engine::GameObject& go) -> TextSetter {
//     if (auto* t = go.GetComponent<MyText>()) return [h = engine::Handle(t)](const std::string& s) {
//       if (h) h->SetText(s); };
//     return {};
//   });
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace game {

class ITextTarget {
 public:
  virtual ~ITextTarget() = default;
  virtual void SetText(const std::string& text) = 0;
};

using TextSetter = std::function<void(const std::string&)>;

class TextTargets {
 public:
  using Finder = std::function<TextSetter(engine::GameObject&)>;
  // An empty finder goes back to the default.
  static void SetFinder(Finder finder);
  // A setter for the UI text on the object, or an empty one when it has none.
  static TextSetter Find(engine::GameObject& object);
};

}  // namespace game
