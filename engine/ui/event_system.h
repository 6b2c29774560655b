#pragma once
// Pointer events for the UI, from the mouse and from touches. The window
// backend (or a test) feeds raw pointer input in screen pixels; the event
// system finds the topmost graphic under the pointer and calls the handler
// interfaces on the behaviours of that object or the nearest parent that has
// them. Up, and moves while pressed, go to the object that got the down.
#include <map>
#include <vector>
#include "engine/core/pointer_id.h"

#include "engine/core/math.h"
#include "engine/runtime.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Graphic;

struct PointerEventData {
  int pointerId = kMousePointerId;  // the mouse, or a touch's finger id (0, 1, …)
  Vec2 position;                    // screen pixels, y down
  Vec2 delta;                       // since the last event of this pointer
  Vec2 pressPosition;
  bool pressed = false;
  GameObject* target = nullptr;        // the graphic's object under the pointer
  GameObject* pointerPress = nullptr;  // the object that took the down
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerMoveHandler {
 public:
  virtual ~IPointerMoveHandler() = default;
  virtual void OnPointerMove(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

enum class PointerAction { Down, Up, Move };

struct PointerInput {
  PointerAction action = PointerAction::Move;
  int pointerId = kMousePointerId;
  Vec2 position;
};

class UIEventSystem : public RuntimeSystem {
 public:
  // Queued; dispatched at the start of the next frame (input phase).
  void Inject(PointerAction action, int pointerId, Vec2 screen);
  void InjectDown(Vec2 screen, int pointerId = kMousePointerId) { Inject(PointerAction::Down, pointerId, screen); }
  void InjectUp(Vec2 screen, int pointerId = kMousePointerId) { Inject(PointerAction::Up, pointerId, screen); }
  void InjectMove(Vec2 screen, int pointerId = kMousePointerId) { Inject(PointerAction::Move, pointerId, screen); }
  // Dispatches what is queued now.
  void ProcessQueued();

  // Topmost raycast-target graphic under a screen point (nullptr: none).
  Graphic* Raycast(Vec2 screen) const;
  // All of them, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screen) const;
  bool IsPointerOverUI(int pointerId = kMousePointerId) const;
  bool IsPressed(int pointerId) const;

  void OnFrameStart() override { ProcessQueued(); }
  void OnSceneUnloading() override;

  // The event system of the running runtime, if it has one.
  static UIEventSystem* current();

 private:
  struct PointerState {
    Vec2 position;
    Vec2 pressPosition;
    bool pressed = false;
    Handle<Object> press;  // the object that handles the down
    Handle<Object> click;  // the object that would take a click
    Handle<Object> move;   // the object that takes moves while pressed
    Handle<Object> over;   // the graphic's object under the pointer
  };
  void Dispatch(const PointerInput& in);
  std::vector<PointerInput> queue_;
  std::map<int, PointerState> pointers_;
};

}  // namespace engine
