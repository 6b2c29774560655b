/*
 * Passes a component's enable changes to its owner, and a behaviour's routines and delayed calls
 * to the current runtime's scheduler. Starting work goes through Runtime::Current, which aborts
 * when no runtime exists. Stopping, cancelling and asking use TryCurrent instead, and without a
 * runtime they do nothing or answer false.
 */
#include "engine/scene/component.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Component::~Component() = default;
Behaviour::~Behaviour() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Scene::NoteRunnableChange();
  // On an inactive object only the flag changes; PropagateActivation reads it when the object
  // becomes active.
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
  if (value)
    owner_->ActivateComponent(*this);
  else
    owner_->DeactivateComponent(*this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // An inactive object gets an empty handle back, since its deactivation has already stopped its
  // routines and would not stop a new one.
  if (!gameObject().activeInHierarchy() || destroyed_) {
    Log::Warning("routine not started: \"" + gameObject().name + "\" is inactive");
    return {};
  }
  return Runtime::Current().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle& handle) {
  if (auto* rt = Runtime::TryCurrent()) rt->scheduler().Stop(handle);
  // Cleared even without a runtime, so the caller keeps no reference to the stopped routine.
  handle = {};
}

void Behaviour::StopAllCoroutines() {
  if (auto* rt = Runtime::TryCurrent()) rt->scheduler().StopAll(this);
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
  auto* rt = Runtime::TryCurrent();
  return rt && rt->scheduler().IsRunning(handle);
}

void Behaviour::Invoke(std::string name, float delay, std::function<void()> call) {
  Runtime::Current().scheduler().Invoke(this, std::move(name), delay, std::move(call));
}

void Behaviour::CancelInvoke(std::string_view name) {
  if (auto* rt = Runtime::TryCurrent()) rt->scheduler().CancelInvoke(this, name);
}

void Behaviour::CancelInvoke() {
  if (auto* rt = Runtime::TryCurrent()) rt->scheduler().CancelAllInvokes(this);
}

bool Behaviour::IsInvoking(std::string_view name) const {
  auto* rt = Runtime::TryCurrent();
  return rt && rt->scheduler().IsInvoking(this, name);
}

}  // namespace engine
