/*
 * Routes queued pointer input to handler interfaces on scene objects. ProcessQueued hands each
 * input to Dispatch, which raycasts the laid-out canvases, climbs from the hit graphic's object to
 * the nearest one with a fitting handler, and sends the event there. pointers_ remembers per
 * pointer who took the down, so later moves and the up go to that object even when the pointer has
 * left it. Targets are held as handles and looked up again at each send.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas_walk.h"

namespace engine {

namespace {

// Handlers are found by dynamic_cast, so one component can serve several interfaces. Components
// that are disabled or about to be destroyed do not count, which lets the search in
// FindHandlerObject pass on to a parent.
template <class T>
std::vector<T*> HandlersOn(GameObject& go) {
  std::vector<T*> out;
  for (const auto& c : go.components()) {
    if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<T*>(c.get())) out.push_back(h);
  }
  return out;
}

template <class T>
GameObject* FindHandlerObject(GameObject* start) {
  for (GameObject* go = start; go;) {
    if (!HandlersOn<T>(*go).empty()) return go;
    Transform* p = go->transform().parent();
    go = p ? &p->gameObject() : nullptr;
  }
  return nullptr;
}

// Does nothing when the target has gone or has become inactive since it was stored.
template <class T, class Fn>
void Send(const Handle<Object>& target, Fn fn) {
  auto* go = dynamic_cast<GameObject*>(target.get());
  if (!go || !go->activeInHierarchy()) return;
  for (T* h : HandlersOn<T>(*go)) fn(*h);
}

bool Hit(const UIItem& item, Vec2 screen) {
  if (!item.graphic->raycastTarget || !item.blocksRaycasts) return false;
  if (item.clip.enabled && (screen.x < item.clip.x || screen.y < item.clip.y ||
                            screen.x > item.clip.x + item.clip.width || screen.y > item.clip.y + item.clip.height))
    return false;
  // A graphic scaled to zero has no inverse matrix and cannot be hit.
  if (std::fabs(item.localToScreen.Determinant()) < 1e-12f) return false;
  // Testing in the graphic's own space makes turned and scaled rectangles work without special
  // cases.
  Vec3 l = item.localToScreen.Inverse().Apply({screen.x, screen.y, 0});
  return item.rect.Contains({l.x, l.y});
}

}  // namespace

UIEventSystem* UIEventSystem::current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->GetSystem<UIEventSystem>() : nullptr;
}

void UIEventSystem::Inject(PointerAction action, int pointerId, Vec2 screen) {
  queue_.push_back({action, pointerId, screen});
}

void UIEventSystem::ProcessQueued() {
  // The queue is emptied before dispatch, so input injected by a handler waits for the next call.
  auto q = std::move(queue_);
  queue_.clear();
  for (const auto& in : q) Dispatch(in);
}

// Forgets held presses too: an up that arrives afterwards finds no press and is ignored.
void UIEventSystem::OnSceneUnloading() { pointers_.clear(); }

std::vector<Graphic*> UIEventSystem::RaycastAll(Vec2 screen) const {
  std::vector<Graphic*> hits;
  // Overlays are on top: last drawn first.
  auto overlays = LayoutOverlayCanvases();
  // Both loops run backwards, as layouts are in drawing order and the topmost graphic is wanted
  // first.
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
    for (auto item = it->items.rbegin(); item != it->items.rend(); ++item)
      if (Hit(*item, screen)) hits.push_back(item->graphic);
  // Then canvases drawn with the world, highest sorting first.
  std::vector<Canvas*> world;
  for (Canvas* c : FindRootCanvases())
    if (c->renderMode != CanvasRenderMode::ScreenSpaceOverlay) world.push_back(c);
  std::stable_sort(world.begin(), world.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer > b->sortingLayer;
    return a->sortingOrder > b->sortingOrder;
  });
  for (Canvas* c : world) {
    std::vector<UIItem> items;
    LayoutCanvas(*c, items);
    for (auto item = items.rbegin(); item != items.rend(); ++item)
      if (Hit(*item, screen)) hits.push_back(item->graphic);
  }
  return hits;
}

// Lays out the canvases anew on each call, so avoid calling it many times per frame.
Graphic* UIEventSystem::Raycast(Vec2 screen) const {
  auto all = RaycastAll(screen);
  return all.empty() ? nullptr : all.front();
}

// Uses the pointer's last dispatched position; a pointer without any state gives false.
bool UIEventSystem::IsPointerOverUI(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && Raycast(it->second.position) != nullptr;
}

bool UIEventSystem::IsPressed(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pressed;
}

void UIEventSystem::Dispatch(const PointerInput& in) {
  PointerState& st = pointers_[in.pointerId];
  Graphic* hit = Raycast(in.position);
  GameObject* target = hit ? &hit->gameObject() : nullptr;
  PointerEventData e;
  e.pointerId = in.pointerId;
  // Must be taken before st.position is overwritten below.
  e.delta = in.position - st.position;
  e.position = in.position;
  e.target = target;
  st.position = in.position;
  st.over = target;

  switch (in.action) {
    case PointerAction::Down: {
      if (st.pressed) {  // a lost up: finish the old press first
        e.pressed = false;
        e.pointerPress = dynamic_cast<GameObject*>(st.press.get());
        Send<IPointerUpHandler>(st.press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      }
      st.pressed = true;
      st.pressPosition = in.position;
      // The three targets are looked up separately and may differ: a child can take the down while
      // its parent takes the click.
      st.press = FindHandlerObject<IPointerDownHandler>(target);
      st.click = FindHandlerObject<IPointerClickHandler>(target);
      st.move = FindHandlerObject<IPointerMoveHandler>(target);
      e.pressed = true;
      e.pressPosition = in.position;
      e.pointerPress = dynamic_cast<GameObject*>(st.press.get());
      Send<IPointerDownHandler>(st.press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
      break;
    }
    case PointerAction::Up: {
      if (!st.pressed) break;
      st.pressed = false;
      e.pressed = false;
      e.pressPosition = st.pressPosition;
      e.pointerPress = dynamic_cast<GameObject*>(st.press.get());
      // The up goes out before the click, so a button is no longer pressed when its listeners run.
      // Releasing over another child of the same click handler still counts as a click.
      Send<IPointerUpHandler>(st.press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      // A click when released over the object that would take it.
      if (st.click && FindHandlerObject<IPointerClickHandler>(target) == st.click.get())
        Send<IPointerClickHandler>(st.click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
      st.press.reset();
      st.click.reset();
      st.move.reset();
      if (in.pointerId != kMousePointerId) pointers_.erase(in.pointerId);  // a lifted finger is gone
      break;
    }
    case PointerAction::Move: {
      e.pressed = st.pressed;
      e.pressPosition = st.pressPosition;
      e.pointerPress = dynamic_cast<GameObject*>(st.press.get());
      if (st.pressed) {
        Send<IPointerMoveHandler>(st.move, [&](IPointerMoveHandler& h) { h.OnPointerMove(e); });
      } else {
        // With nothing pressed, the move goes to whatever lies under the pointer now.
        Handle<Object> hover = FindHandlerObject<IPointerMoveHandler>(target);
        Send<IPointerMoveHandler>(hover, [&](IPointerMoveHandler& h) { h.OnPointerMove(e); });
      }
      break;
    }
  }
}

}  // namespace engine
