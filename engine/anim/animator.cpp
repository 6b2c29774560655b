/*
 * Stores named parameters and turns their changes into motion. A setter writes and records the
 * value and, where the change calls for it, runs React, which finds the binding of that name and
 * either plays a tween clip on a channel named after the parameter or hands the value to a
 * function. While the animator is disabled React marks the parameter pending, and OnEnable runs it
 * again. Update advances the player each frame and registers the animator for the draw when clips
 * hold values for it.
 */
#include "engine/anim/animator.h"

#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

AnimatorBinding AnimatorBinding::Trigger(std::string name, TweenClip clip) {
  AnimatorBinding b;
  b.parameter = std::move(name);
  b.kind = Kind::Trigger;
  b.clip = std::move(clip);
  return b;
}

AnimatorBinding AnimatorBinding::Bool(std::string name, TweenClip whenTrue, TweenClip whenFalse) {
  AnimatorBinding b;
  b.parameter = std::move(name);
  b.kind = Kind::Bool;
  b.clip = std::move(whenTrue);
  b.clipFalse = std::move(whenFalse);
  return b;
}

AnimatorBinding AnimatorBinding::Float(std::string name, std::function<void(float)> apply) {
  AnimatorBinding b;
  b.parameter = std::move(name);
  b.kind = Kind::Float;
  b.apply = std::move(apply);
  return b;
}

AnimatorBinding AnimatorBinding::Int(std::string name, std::function<void(int)> apply) {
  AnimatorBinding b;
  b.parameter = std::move(name);
  b.kind = Kind::Int;
  // An empty function stays empty, because React tests apply before calling it; a wrapper around
  // an empty one would pass that test and then throw.
  if (apply) b.apply = [apply = std::move(apply)](float v) { apply(static_cast<int>(v)); };
  return b;
}

// Creates the parameter on first use; the latest setter decides its type. The reference stays
// valid while callbacks add more parameters, since std::map does not move its nodes.
Animator::Param& Animator::Get(std::string_view name, AnimatorParameterType type) {
  auto it = params_.find(name);
  if (it == params_.end()) it = params_.emplace(std::string(name), Param{}).first;
  it->second.type = type;
  return it->second;
}

void Animator::Record(AnimatorParameterType type, std::string_view name, float value) {
  ++changeCount_;
  // Dropping in bulk avoids shifting the vector on each record: at 2048 entries the oldest 1024
  // go, and the new one makes 1025.
  if (history_.size() >= 2 * kHistoryKept)
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(history_.size() - kHistoryKept));
  history_.push_back({Time::frameCount(), type, std::string(name), value});
}

const AnimatorBinding* Animator::BindingFor(std::string_view name) const {
  for (const auto& b : bindings_)
    if (b.parameter == name) return &b;
  return nullptr;
}

void Animator::React(const std::string& name, Param& p) {
  const AnimatorBinding* b = BindingFor(name);
  if (!b) return;
  // A change made while disabled is kept: OnEnable reacts to the latest value, so several changes
  // in between end in one reaction.
  if (!isActiveAndEnabled()) {
    p.pending = true;
    return;
  }
  switch (b->kind) {
    case AnimatorBinding::Kind::Trigger:
      if (p.type != AnimatorParameterType::Trigger || !p.pending) return;
      // Cleared before Play, because Play steps the clip at once and its callbacks can come back
      // here; a trigger still pending would look unplayed to them.
      p.pending = false;
      player_.Play(name, b->played);
      break;
    case AnimatorBinding::Kind::Bool:
      p.pending = false;
      // Both clips use the parameter's channel, so the clip for the new value stops the other one
      // midway and takes over.
      player_.Play(name, p.value != 0 ? b->played : b->playedFalse);
      break;
    case AnimatorBinding::Kind::Float:
    case AnimatorBinding::Kind::Int:
      p.pending = false;
      if (b->apply) b->apply(p.value);
      break;
  }
  HoldForDraw();
}

// Drawn-only tracks wait for the draw: the animator shows them then.
void Animator::HoldForDraw() {
  if (drawPrepared_ || !player_.holds()) return;
  drawPrepared_ = true;
  Runtime::Current().AddDrawPreparation(this);
}

void Animator::SetTrigger(std::string_view name) {
  Param& p = Get(name, AnimatorParameterType::Trigger);
  // Must be set before React, which ignores a trigger that is not pending. Without a binding, or
  // while disabled, it stays set until Bind or OnEnable plays it; setting it twice meanwhile still
  // gives one play but counts two.
  p.pending = true;
  p.value = 1;
  ++p.triggerCount;
  Record(AnimatorParameterType::Trigger, name, 1);
  React(std::string(name), p);
}

// Withdraws a trigger that has not played yet. A clip already started goes on, and the trigger
// count keeps its total.
void Animator::ResetTrigger(std::string_view name) {
  Param& p = Get(name, AnimatorParameterType::Trigger);
  p.pending = false;
  p.value = 0;
  Record(AnimatorParameterType::Trigger, name, 0);
}

bool Animator::GetTrigger(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.type == AnimatorParameterType::Trigger && it->second.pending;
}

int Animator::GetTriggerCount(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second.triggerCount;
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = params_.find(name);
  const bool existed = it != params_.end();
  if (!existed) it = params_.emplace(std::string(name), Param{}).first;
  Param& p = it->second;
  p.type = AnimatorParameterType::Bool;
  float v = value ? 1.0f : 0.0f;
  // A first write counts as a change even when it is false, so it plays the false clip. Writing
  // the same value again adds a history entry but leaves the running clip alone.
  bool changed = !existed || p.value != v;
  p.value = v;
  Record(AnimatorParameterType::Bool, name, v);
  if (changed) React(std::string(name), p);
}

bool Animator::GetBool(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second.value != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  Param& p = Get(name, AnimatorParameterType::Float);
  p.value = value;
  Record(AnimatorParameterType::Float, name, value);
  // Unlike a boolean, a float reaches its binding on every call, even when the value is the same.
  React(std::string(name), p);
}

float Animator::GetFloat(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second.value;
}

void Animator::SetInteger(std::string_view name, int value) {
  Param& p = Get(name, AnimatorParameterType::Int);
  // Held as a float like every other parameter, so integers are exact up to 16,777,216 either side
  // of zero.
  p.value = static_cast<float>(value);
  Record(AnimatorParameterType::Int, name, static_cast<float>(value));
  React(std::string(name), p);
}

int Animator::GetInteger(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0 : static_cast<int>(it->second.value);
}

void Animator::Bind(AnimatorBinding binding) {
  // A running clip keeps its own reference to the shared clip, so binding the name again does not
  // disturb what already plays.
  binding.played = std::make_shared<const TweenClip>(std::move(binding.clip));
  binding.playedFalse = std::make_shared<const TweenClip>(std::move(binding.clipFalse));
  binding.clip = {};
  binding.clipFalse = {};
  std::string name = binding.parameter;
  for (auto& b : bindings_)
    if (b.parameter == name) {
      b = std::move(binding);
      return;
    }
  bindings_.push_back(std::move(binding));
  // A trigger set before its binding existed plays now.
  if (auto it = params_.find(name); it != params_.end() && it->second.pending) React(name, it->second);
}

void Animator::OnEnable() {
  for (auto& [name, p] : params_)
    if (p.pending) React(name, p);
}

void Animator::Update() {
  // speed scales whichever clock is used: at 2, a frame of 0.02 s advances the clips by 0.04 s; at
  // 0 they stand still.
  player_.Advance((unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed);
  HoldForDraw();  // a clip played through player()
}

namespace clips {

TweenClip ScalePulse(GameObject* target, Vec3 base, float amount, float period) {
  Vec3 big{base.x * (1 + amount), base.y * (1 + amount), base.z};
  TweenClip c;
  // Half the period goes each way: by default 0.4 s up and 0.4 s back, between 1 and 1.08 for a
  // base of 1. It does not end by itself, so stop its channel or play another clip there.
  c.Add(Tween::LocalScaleFromTo(target, base, big, period * 0.5f, Ease::InOutSine).Loop(TweenLoop::PingPong, -1));
  return c;
}

TweenClip ScaleTo(GameObject* target, Vec3 scale, float duration) {
  return TweenClip{Tween::LocalScale(target, scale, duration, Ease::OutQuad)};
}

TweenClip PopIn(GameObject* target, Vec3 scale, float duration) {
  return TweenClip{Tween::LocalScaleFromTo(target, {0, 0, scale.z}, scale, duration, Ease::OutBack)};
}

TweenClip MoveAndFade(GameObject* target, Vec3 to, CanvasGroup* group, float alpha, float duration) {
  TweenClip c;
  c.Add(Tween::LocalPosition(target, to, duration, Ease::OutCubic));
  // The group may be null; the object then moves without a fade.
  if (group) c.Add(Tween::Alpha(group, alpha, duration, Ease::Linear));
  return c;
}

TweenClip Fade(CanvasGroup* group, float alpha, float duration) {
  return TweenClip{Tween::Alpha(group, alpha, duration, Ease::Linear)};
}

}  // namespace clips
}  // namespace engine
