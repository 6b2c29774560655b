#pragma once
// How the game sets the text of a UI text widget without depending on the UI module.
//
// A widget is found on an object by the installed finder. The default finder looks for a
// component that implements ITextTarget; the UI module binds its own text class with
//
//   TextTargets::SetFinder([](engine::GameObject& go) -> TextSetter {
//     if (auto* t = go.GetComponent<engine::UIText>()) return [h = engine::Handle(t)](const std::string& s) {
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
