#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class Component;
class Behaviour;
class Scene;

// A template that builds an object: the root is created inactive, built, then
// activated, so components see their authored values in Awake.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
  bool active = true;
};

class GameObject : public Object {
 public:
  ~GameObject() override;

  // Creation in the active scene of the running runtime.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  static GameObject* Instantiate(const Prefab& prefab, Vec3 position = {}, float rotation = 0,
                                 Transform* parent = nullptr);
  // Destruction is deferred to the end of the frame (or later, with a delay).
  static void Destroy(Object* target, float delay = 0);
  static void DontDestroyOnLoad(GameObject* object);

  // Search among active objects of the active scene and the surviving ones.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active (kept up to date on SetActive and
  // on a change of parent, so asking costs nothing).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  // Adds a component; init (if given) runs before Awake.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, since c is null once its ownership has passed to Attach. Callers get
    // a non-owning pointer.
    T* raw = c.get();
    Attach(std::move(c), {});
    return raw;
  }
  template <class T>
  T* AddComponentWith(const std::function<void(T&)>& init) {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    // The wrapper holds init by reference, so it may only be called before this function returns.
    // init must hold a callable, because it is called without a test.
    Attach(std::move(c), [&init, raw] { init(*raw); });
    return raw;
  }

  // Returns the first match in list order. The dynamic_cast lets T be a base class as well as the
  // exact type. A component with a delayed Destroy is still found, because its flag is set only
  // once the request is due.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added or goes away; no two objects ever share one.
  std::uint64_t componentsStamp() const { return componentsStamp_; }
  // The latest stamp given to any object: while it stays put, no object anywhere has gained
  // or lost a component (nor has a new object been made).
  static std::uint64_t componentsClock() { return componentsClock_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c, const std::function<void()>& init);
  void OnParentChanged();
  // Recomputes activeInHierarchy_ for this object and its subtree.
  void RefreshActiveInHierarchy();
  // Lifecycle propagation when the active state in the hierarchy changes.
  void PropagateActivation(bool nowActive);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);

  void StampComponents() { componentsStamp_ = ++componentsClock_; }

  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  inline static std::uint64_t componentsClock_ = 0;
  std::uint64_t componentsStamp_ = ++componentsClock_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search of its whole branch, so its children are not visited
  // either.
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

// Depth-first, with an object's own matches ahead of its children's. A root with children A and B,
// where A has a child A1, yields matches from root, A, A1, then B.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.children())
    for (T* t : child->gameObject().template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

// Starts at the object itself and climbs to the root. There is no active check, so inactive
// ancestors count.
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().template GetComponent<T>()) return c;
  return nullptr;
}

// The body sits here rather than with Component because the call needs GameObject to be a complete
// type.
template <class T>
T* Component::GetComponent() const {
  return owner_->template GetComponent<T>();
}

namespace detail {
std::vector<GameObject*> AllObjectsForSearch();
// The lists searched, in order: the active scene's objects, then the
// surviving ones (both empty outside a runtime). Walked in place by searches
// that call no game code, so nothing is copied.
using ObjectList = std::vector<std::unique_ptr<GameObject>>;
struct SearchLists {
  const ObjectList* lists[2] = {nullptr, nullptr};
};
SearchLists ObjectsForSearch();
// Calls fn on each searched object until it returns true; returns that object.
template <class Fn>
GameObject* FirstObjectForSearch(Fn&& fn) {
  for (const ObjectList* list : ObjectsForSearch().lists)
    if (list)
      for (const auto& go : *list)
        if (fn(*go)) return go.get();
  return nullptr;
}
}  // namespace detail

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  detail::FirstObjectForSearch([&](GameObject& go) {
    if (!includeInactive && !go.activeInHierarchy()) return false;
    found = go.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  detail::FirstObjectForSearch([&](GameObject& go) {
    if (!includeInactive && !go.activeInHierarchy()) return false;
    for (const auto& c : go.components_)
      if (!c->destroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return false;
  });
  return out;
}

}  // namespace engine
