#pragma once
// Components attached to scene objects, and Behaviour: a component with the
// lifecycle hooks the frame loop calls.
//
// Lifecycle: Awake (when the object is first active) → OnEnable → Start (before
// the component's first physics step or Update) → FixedUpdate per physics step,
// Update and LateUpdate per frame → OnDisable → OnDestroy.
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/object.h"
#include "engine/time/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Scene;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  bool hasOwner() const { return owner_ != nullptr; }  // false until added to an object
  Transform& transform() const;
  template <class T>
  T* GetComponent() const;

  // Enabled flag of the component itself (an inactive object disables all).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  // Whether this is a CanvasGroup (or a kind of one).
  bool isCanvasGroup() const { return isCanvasGroup_; }

 protected:
  Component() = default;

  // Lifecycle hooks, called for every component.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The object (or an ancestor) got another parent.
  virtual void OnTransformParentChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;

 protected:
  // Set by CanvasGroup's constructor: group states, asked by every button every frame,
  // find the groups without a cast per component.
  bool isCanvasGroup_ = false;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // Timed sequences. Routines stop when the object is destroyed or deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();
  bool IsRunning(RoutineHandle handle) const;

  // Delayed calls by operation name: each Invoke runs its call once.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 protected:
  // The per-step and per-frame hooks. The base versions do nothing and tell
  // the scene so: it stops calling that hook of this behaviour (its type has
  // no override, and a type never changes). An override never calls them.
  virtual void Start() {}
  virtual void Update() { noHooks_ |= kNoUpdate; }
  virtual void FixedUpdate() { noHooks_ |= kNoFixedUpdate; }
  virtual void LateUpdate() { noHooks_ |= kNoLateUpdate; }
  // The contact reports; the base ones, too, tell that the type has none, and
  // the physics stops building reports for them.
  virtual void OnCollisionEnter2D(const Collision2D&) { noHooks_ |= kNoCollisionEnter; }
  virtual void OnCollisionStay2D(const Collision2D&) { noHooks_ |= kNoCollisionStay; }
  virtual void OnCollisionExit2D(const Collision2D&) { noHooks_ |= kNoCollisionExit; }
  virtual void OnTriggerEnter2D(Collider2D&) { noHooks_ |= kNoTriggerEnter; }
  virtual void OnTriggerExit2D(Collider2D&) { noHooks_ |= kNoTriggerExit; }
  // Before a frame is drawn, once asked for (Runtime::AddDrawPreparation).
  virtual void OnPrepareDraw() {}

 private:
  friend class Scene;
  friend class Runtime;
  friend class GameObject;
  friend class PhysicsWorld;
  static constexpr unsigned char kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
  static constexpr unsigned char kNoCollisionEnter = 8, kNoCollisionStay = 16, kNoCollisionExit = 32;
  static constexpr unsigned char kNoTriggerEnter = 64, kNoTriggerExit = 128;
  bool started_ = false;
  bool startQueued_ = false;
  unsigned char noHooks_ = 0;  // kNo… bits: hooks found to be the empty base ones
  int sceneIndex_ = -1;
  int hookIndex_[3] = {-1, -1, -1};  // places in the scene's fixed, update and late lists
  Scene* registeredIn_ = nullptr;
};

}  // namespace engine

#include "engine/scene/game_object.h"
