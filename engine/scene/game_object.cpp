/*
 * Creates, finds, activates and destroys scene objects, and drives their components' lifecycle
 * hooks. SetActive first refreshes the stored active flags of the whole subtree, then
 * PropagateActivation walks it and calls the hooks through ActivateComponent and
 * DeactivateComponent. Attach takes the same path for a component added later. The flags awoken_
 * and enabledCalled_ keep Awake to one call and pair OnDisable with OnEnable, even when a hook
 * changes the state again.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // Components go before the transform and the object itself.
  if (!components_.empty()) Scene::NoteDrawnChange();
  StampComponents();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  // The parent's scene comes first, so a child made under a surviving object survives with it.
  Scene& scene = parent ? *parent->gameObject().scene() : Runtime::Current().activeScene();
  return scene.CreateObject(std::move(name), parent);
}

GameObject* GameObject::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
  GameObject* go = Create(prefab.name, parent);
  // Made inactive before the build so that Attach holds back Awake; the object has no components
  // yet, so no hooks need calling here.
  go->activeSelf_ = false;
  go->RefreshActiveInHierarchy();
  if (parent) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
  } else {
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(rotation);
  }
  if (prefab.build) prefab.build(*go);
  if (prefab.active) go->SetActive(true);
  return go;
}

void GameObject::Destroy(Object* target, float delay) {
  if (!target) return;
  // For a component, the object only serves to find the scene; the request still names the
  // component alone.
  GameObject* go = dynamic_cast<GameObject*>(target);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(target)) go = &c->gameObject();
  if (!go || !go->scene_) return;
  go->scene_->RequestDestroy(target, Time::timeAsDouble() + delay);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Moves the whole tree from its root, whichever object in it was passed.
  GameObject* root = &object->transform().root()->gameObject();
  Runtime& rt = Runtime::Current();
  if (root->scene_ == &rt.persistentScene()) return;
  rt.persistentScene().Adopt(root, *root->scene_);
}

GameObject* GameObject::Find(std::string_view n) {
  return detail::FirstObjectForSearch([n](GameObject& go) { return go.name == n && go.activeInHierarchy(); });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  return detail::FirstObjectForSearch([t](GameObject& go) { return go.tag == t && go.activeInHierarchy(); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  std::vector<GameObject*> out;
  detail::FirstObjectForSearch([&](GameObject& go) {
    if (go.tag == t && go.activeInHierarchy()) out.push_back(&go);
    // Answering false keeps the walk going through both lists.
    return false;
  });
  return out;
}

namespace detail {
SearchLists ObjectsForSearch() {
  SearchLists out;
  if (Runtime* rt = Runtime::TryCurrent()) {
    out.lists[0] = &rt->activeScene().objects();
    out.lists[1] = &rt->persistentScene().objects();
  }
  return out;
}

std::vector<GameObject*> AllObjectsForSearch() {
  std::vector<GameObject*> out;
  FirstObjectForSearch([&out](GameObject& go) {
    out.push_back(&go);
    return false;
  });
  return out;
}
}  // namespace detail

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  // Reads the parent's stored flag, so a parent must be refreshed before its children, as the
  // recursion below does.
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (activeInHierarchy_ != now) Scene::NoteRunnableChange();
  activeInHierarchy_ = now;
  for (Transform* t : transform_.children()) t->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
  activeSelf_ = value;
  RefreshActiveInHierarchy();
  // Under an inactive parent nothing changes in effect: activeSelf_ turns true, activeInHierarchy_
  // stays false and no hook runs until the parent's own activation reaches this object.
  if (parentActive) PropagateActivation(value);
}

void GameObject::PropagateActivation(bool nowActive) {
  // Children first on deactivation, parent first on activation.
  if (nowActive) {
    // Every Awake here runs before the first OnEnable below. The loops go by index because a hook
    // may add components and grow the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!c.awoken_ && !c.destroyed_) {
        c.awoken_ = true;
        c.Awake();
      }
    }
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i]->enabled_) ActivateComponent(*components_[i]);
    // Walks a copy, since hooks may change the list of children. Children switched off themselves
    // are passed over, as their state does not change.
    auto kids = transform_.children();
    for (Transform* t : kids)
      if (t->gameObject().activeSelf_) t->gameObject().PropagateActivation(true);
  } else {
    auto kids = transform_.children();
    for (Transform* t : kids)
      if (t->gameObject().activeSelf_) t->gameObject().PropagateActivation(false);
    for (size_t i = 0; i < components_.size(); ++i) DeactivateComponent(*components_[i]);
  }
}

void GameObject::ActivateComponent(Component& c) {
  if (c.enabledCalled_ || c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled or destroyed the component, deactivated the object or already
    // brought OnEnable about, so all of it is checked again.
    if (c.destroyed_ || c.enabledCalled_ || !c.enabled_ || !activeInHierarchy()) return;
  }
  c.enabledCalled_ = true;
  c.OnEnable();
  // Start is queued only until it has run once; enabling the behaviour again later does not repeat
  // it.
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && scene_) scene_->QueueStart(b);
}

void GameObject::DeactivateComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
  // Disabling just the component leaves its routines running; they stop when the object itself is
  // inactive.
  if (!activeInHierarchy())
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->StopAllCoroutines();
}

void GameObject::Attach(std::unique_ptr<Component> c, const std::function<void()>& init) {
  Component* raw = c.get();
  // Set first, so init and Awake can already reach the object.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  Scene::NoteDrawnChange();
  StampComponents();
  if (auto* b = dynamic_cast<Behaviour*>(raw); b && scene_) scene_->RegisterBehaviour(b);
  if (init) init();
  // On an inactive object Awake waits for PropagateActivation.
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && activeInHierarchy()) ActivateComponent(*raw);
  }
}

// Walks the subtree with its own stack and tells inactive objects too. Children are read after
// their parent's hooks have run.
void GameObject::OnParentChanged() {
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < g->components_.size(); ++i) g->components_[i]->OnTransformParentChanged();
    for (Transform* t : g->transform_.children()) stack.push_back(&t->gameObject());
  }
}

}  // namespace engine
