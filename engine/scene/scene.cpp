#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

// Starts above every pass's stamp, so the first pass looks over its list.
std::uint64_t Scene::runnableStamp_ = 1;
std::uint64_t Scene::drawnStamp_ = 1;

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Runs in the destructor body so that hooks still find the scene's lists, which are destroyed
// after it.
Scene::~Scene() { DestroyAllNow(); }

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->transform().parent()) out.push_back(go.get());
  return out;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->scene_ = this;
  objects_.push_back(std::move(go));
  NoteDrawnChange();
  if (parent) {
    raw->transform().SetParent(parent, false);
  }
  return raw;
}

void Scene::Adopt(GameObject* root, Scene& from) {
  NoteDrawnChange();
  std::vector<GameObject*> subtree{root};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* t : subtree[i]->transform().children()) subtree.push_back(&t->gameObject());
  for (GameObject* go : subtree) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                           [go](const std::unique_ptr<GameObject>& p) { return p.get() == go; });
    if (it == from.objects_.end()) continue;
    objects_.push_back(std::move(*it));
    from.objects_.erase(it);
    go->scene_ = this;
    for (const auto& c : go->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        from.UnregisterBehaviour(b);
        RegisterBehaviour(b);
        if (b->startQueued_) pendingStart_.push_back(b);
      }
  }
}

namespace {
// Empties b's slot in a list (when it still holds b).
void ClearSlot(std::vector<Behaviour*>& list, int& index, const Behaviour* b) {
  if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] == b)
    list[static_cast<size_t>(index)] = nullptr;
  index = -1;
}
}  // namespace

void Scene::RegisterBehaviour(Behaviour* b) {
  b->sceneIndex_ = static_cast<int>(behaviours_.size());
  b->registeredIn_ = this;
  behaviours_.push_back(b);
  NoteRunnableChange();
  for (int pass = 0; pass < 3; ++pass) {
    if (b->noHooks_ & NoHookBit(pass)) continue;
    b->hookIndex_[pass] = static_cast<int>(hookLists_[pass].size());
    hookLists_[pass].push_back(b);
  }
}

void Scene::UnregisterBehaviour(Behaviour* b) {
  if (b->registeredIn_ != this) return;
  ClearSlot(behaviours_, b->sceneIndex_, b);
  for (int pass = 0; pass < 3; ++pass) ClearSlot(hookLists_[pass], b->hookIndex_[pass], b);
  b->registeredIn_ = nullptr;
  compactDue_ = true;
}

void Scene::CompactBehaviours() {
  if (!compactDue_) return;
  compactDue_ = false;
  NoteRunnableChange();
  auto compact = [](std::vector<Behaviour*>& list, auto index) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      index(list[w]) = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
  };
  compact(behaviours_, [](Behaviour* b) -> int& { return b->sceneIndex_; });
  for (int pass = 0; pass < 3; ++pass)
    compact(hookLists_[pass], [pass](Behaviour* b) -> int& { return b->hookIndex_[pass]; });
}

void Scene::QueueStart(Behaviour* b) {
  if (b->startQueued_ || b->started_) return;
  b->startQueued_ = true;
  pendingStart_.push_back(b);
}

void Scene::RunPendingStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].get();
    if (!b || b->started_) continue;
    b->startQueued_ = false;
    if (!b->isActiveAndEnabled()) continue;  // queued again when enabled
    b->started_ = true;
    NoteRunnableChange();
    b->Start();
  }
  pendingStart_.clear();
}

// Calls the pass's hook of each running behaviour of the list as it stood when
// the pass began; one whose hook turns out to be the base one leaves the list.
// While nothing that decides who runs has changed since the places were
// listed, only the listed places are visited; after a hook changes something,
// the rest of the list is looked over one by one.
template <Scene::HookPass pass>
void Scene::RunPass() {
  std::vector<Behaviour*>& list = hookLists_[pass];
  const size_t count = list.size();
  RunningPlaces& running = running_[pass];
  if (running.stamp != runnableStamp_) {
    running.places.clear();
    for (size_t i = 0; i < count; ++i) {
      const Behaviour* b = list[i];
      if (b && b->started_ && b->isActiveAndEnabled()) running.places.push_back(static_cast<std::uint32_t>(i));
    }
    running.stamp = runnableStamp_;
  }
  const std::uint64_t stamp = runnableStamp_;
  size_t next = 0;  // the first place of the list not yet passed
  const size_t listed = running.places.size();
  // A listed place, while nothing has changed, holds a started, enabled and
  // active behaviour, or nothing (one that left the list).
  for (size_t k = 0; k < listed && runnableStamp_ == stamp; ++k) {
    const size_t i = running.places[k];
    next = i + 1;
    if (Behaviour* b = list[i]) CallHook<pass>(list, i, b);
  }
  if (runnableStamp_ == stamp) return;
  for (size_t i = next; i < count; ++i) {
    Behaviour* b = list[i];
    if (b && b->started_ && b->isActiveAndEnabled()) CallHook<pass>(list, i, b);
  }
}

template <Scene::HookPass pass>
inline void Scene::CallHook(std::vector<Behaviour*>& list, size_t i, Behaviour* b) {
  if constexpr (pass == kFixedPass)
    b->FixedUpdate();
  else if constexpr (pass == kUpdatePass)
    b->Update();
  else
    b->LateUpdate();
  // (b itself is read only while it holds its slot: a destroyed one has left it.)
  if (i < list.size() && list[i] == b && (b->noHooks_ & NoHookBit(pass))) {
    list[i] = nullptr;
    b->hookIndex_[pass] = -1;
    compactDue_ = true;
  }
}

void Scene::RunFixedUpdate() { RunPass<kFixedPass>(); }
void Scene::RunUpdate() { RunPass<kUpdatePass>(); }
void Scene::RunLateUpdate() { RunPass<kLatePass>(); }

void Scene::RequestDestroy(Object* target, double dueTime) {
  if (!target || target->destroyRequested_) return;
  destroyQueue_.push_back({Handle<Object>(target), dueTime});
  if (dueTime <= Time::timeAsDouble() + 1e-9) {
    NoteDrawnChange();
    target->destroyRequested_ = true;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      std::vector<GameObject*> stack{go};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyRequested_ = true;
        for (Transform* t : g->transform().children()) stack.push_back(&t->gameObject());
      }
    }
  }
}

void Scene::ProcessDestroyQueue(double now) {
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : destroyQueue_) {
    if (!p.target) continue;
    (p.due <= now + 1e-9 ? due : later).push_back(p);
  }
  // Replaced before anything is destroyed, so requests made by hooks join the live queue and not
  // the list being walked.
  destroyQueue_ = std::move(later);
  for (auto& p : due) {
    Object* o = p.target.get();
    // An earlier entry may have destroyed this one, as when a parent and its child are both due.
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o))
      DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(o))
      DestroyComponentNow(c);
  }
}

// A component that goes away: its routines and delayed calls stop, it leaves
// the update lists, hears OnDestroy (if it ever woke) and its handles go empty.
void Scene::RetireComponent(Component* c) {
  c->destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->StopAllCoroutines();
    b->CancelInvoke();
    UnregisterBehaviour(b);
  }
  if (c->awoken_) c->OnDestroy();
  c->MarkDead();
  c->gameObject().StampComponents();
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject& go = c->gameObject();
  if (c->destroyed_) return;
  NoteDrawnChange();
  go.DeactivateComponent(*c);
  RetireComponent(c);
  auto& comps = go.components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
  go.StampComponents();
}

void Scene::DestroyObjectNow(GameObject* go) {
  if (!go || go->scene_ != this) return;
  NoteDrawnChange();
  std::vector<GameObject*> subtree{go};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* t : subtree[i]->transform().children()) subtree.push_back(&t->gameObject());
  // The whole subtree counts as destroyed before any OnDisable runs, so a
  // disable hook (a collider's exit reports, for one) never reaches an
  // ancestor that is going away in the same call.
  for (GameObject* g : subtree) g->destroyRequested_ = true;
  // Disable (children first), then OnDestroy.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (size_t i = 0; i < g->components_.size(); ++i) g->DeactivateComponent(*g->components_[i]);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (!c->destroyed_) RetireComponent(c);
    }
  }
  if (Transform* p = go->transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &go->transform()), sib.end());
    go->transform().parent_ = nullptr;
    if (go->transform().feeds_) ++Transform::bodyClock_;
    go->transform().Touch();
  }
  for (GameObject* g : subtree) g->MarkDead();
  // Free the objects; children's transforms are unlinked first.
  for (GameObject* g : subtree) g->transform().children_.clear();
  for (GameObject* g : subtree) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
    if (it != objects_.end()) {
      std::unique_ptr<GameObject> doomed = std::move(*it);
      objects_.erase(it);
      doomed.reset();
    }
  }
}

void Scene::DestroyAllNow() {
  if (tearingDown_) return;
  tearingDown_ = true;
  auto roots = RootObjects();
  for (GameObject* r : roots) {
    Handle<GameObject> h(r);
    if (h) DestroyObjectNow(r);
  }
  // Anything left (should not happen) goes too.
  while (!objects_.empty()) DestroyObjectNow(objects_.back().get());
  destroyQueue_.clear();
  pendingStart_.clear();
  behaviours_.clear();
  for (auto& list : hookLists_) list.clear();
  compactDue_ = false;
  tearingDown_ = false;
}

}  // namespace engine
