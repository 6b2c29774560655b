#pragma once
// A clickable button: tints its graphic while pressed and calls its listeners
// when a press is released over it.
#include <functional>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

// A list of listeners.
class UIEvent {
 public:
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke() const;
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

class UIButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  UIEvent onClick;
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // default: the graphic on the same object
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, and every group above lets it be.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // Clicks from code (a key or a gamepad button acting on it).
  void Click();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void ApplyTint();
  bool pressed_ = false;
};

}  // namespace engine
