#pragma once
// An animation controller driven by named parameters: triggers, booleans,
// floats and integers. What a parameter does on screen is bound per prefab:
// a trigger or a change of a boolean plays a tween clip, a float drives a
// setter. Every change is recorded so tests can read what was asked for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/scene/component.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorChange {
  std::uint64_t frame = 0;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  std::string name;
  float value = 0;  // bools as 0/1; triggers 1 when set, 0 when reset
};

class Animator;

struct AnimatorBinding {
  enum class Kind { Trigger, Bool, Float, Int };
  std::string parameter;
  Kind kind = Kind::Trigger;
  TweenClip clip;                    // a trigger's clip, or a boolean's clip for true
  TweenClip clipFalse;               // a boolean's clip for false
  std::function<void(float)> apply;  // float and integer parameters
  // The two clips as played: Animator::Bind moves them here, played shared, not copied.
  std::shared_ptr<const TweenClip> played, playedFalse;

  static AnimatorBinding Trigger(std::string name, TweenClip clip);
  static AnimatorBinding Bool(std::string name, TweenClip whenTrue, TweenClip whenFalse);
  static AnimatorBinding Float(std::string name, std::function<void(float)> apply);
  static AnimatorBinding Int(std::string name, std::function<void(int)> apply);
};

class Animator : public Behaviour {
 public:
  // Triggers stay set until a binding plays them or ResetTrigger clears them.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  // How many times the trigger was set.
  int GetTriggerCount(std::string_view name) const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const { return params_.count(name) != 0; }

  // The parameter changes in order, oldest first: the latest kHistoryKept at
  // least (older ones are dropped in bulk, so a long run keeps no more than
  // twice that).
  static constexpr size_t kHistoryKept = 1024;
  const std::vector<AnimatorChange>& history() const { return history_; }
  // How many changes were ever recorded: while it stays the same, no parameter
  // was set (a caller may keep what it read).
  std::uint64_t changeCount() const { return changeCount_; }
  void ClearHistory() { history_.clear(); }

  void Bind(AnimatorBinding binding);
  // True while a clip bound to the parameter is playing.
  bool IsPlaying(std::string_view parameter) const { return player_.IsPlaying(std::string(parameter)); }
  TweenPlayer& player() { return player_; }

  float speed = 1;
  // Interface animations play on the unscaled clock, so they run while the game is stopped.
  bool unscaledTime = false;

 protected:
  void OnEnable() override;
  void Update() override;
  // Drawn-only tracks (TweenTrack::drawnOnly) are shown when a frame is drawn.
  void OnPrepareDraw() override { player_.ApplyHeld(); }

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;
    bool pending = false;  // triggers: set and not played; others: changed while disabled
    int triggerCount = 0;
  };
  Param& Get(std::string_view name, AnimatorParameterType type);
  void Record(AnimatorParameterType type, std::string_view name, float value);
  void React(const std::string& name, Param& p);
  const AnimatorBinding* BindingFor(std::string_view name) const;
  void HoldForDraw();

  std::map<std::string, Param, std::less<>> params_;
  std::vector<AnimatorBinding> bindings_;
  std::vector<AnimatorChange> history_;
  TweenPlayer player_;
  std::uint64_t changeCount_ = 0;
  bool drawPrepared_ = false;
};

// Ready-made clips for the usual on-screen effects.
namespace clips {
// A gentle endless pulse of the object's scale around `base`.
TweenClip ScalePulse(GameObject* target, Vec3 base, float amount = 0.08f, float period = 0.8f);
// Back to a scale.
TweenClip ScaleTo(GameObject* target, Vec3 scale, float duration = 0.15f);
// Grows from nothing with a small overshoot.
TweenClip PopIn(GameObject* target, Vec3 scale, float duration = 0.35f);
// Moves (local position) and fades a group at the same time.
TweenClip MoveAndFade(GameObject* target, Vec3 to, CanvasGroup* group, float alpha, float duration = 0.3f);
TweenClip Fade(CanvasGroup* group, float alpha, float duration = 0.25f);
}  // namespace clips

}  // namespace engine
