/*
 * Builds tween tracks and plays clips of them on named channels. In a track, begin runs once at
 * the start, apply writes an eased value and alive tells whether the target still exists.
 * TweenPlayer keeps a Running entry for each playing clip: Advance adds time, Step turns it into a
 * position per track, and drawn-only tracks store their value until ApplyHeld writes it at the
 * draw. A lone endless drawn-only clip idles, with just its clock running, and Settle must catch
 * it up before the entries change. Tweener is the component that feeds a player each frame.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace engine {

// The input is clamped but the result can leave 0..1, because the Back and Elastic curves
// overshoot. OutBack at t = 0.5 gives 1 - 0.338 + 0.425 = 1.088, so an apply must cope with values
// past its target.
float EaseValue(Ease e, float t) {
  t = mathf::Clamp01(t);
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutElastic: {
      // The formula does not land exactly on the end: at t = 1 it gives about 1.0005, which would
      // leave the target slightly off.
      if (t == 0 || t == 1) return t;
      constexpr float c4 = (2 * kPi) / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::OutBounce: {
      // Four parabolas that meet at 1. The first reaches it at t = 1 / 2.75; the rebounds then dip
      // less and less, to 0.75, 0.9375 and 0.984375, and the last one ends on 1 at t = 1.
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

float TweenTrack::length() const {
  // An endless loop has infinite length. Otherwise the delay counts once, not per play: delay 0.5,
  // duration 2 and 3 loops give 6.5.
  if (loop != TweenLoop::None && loops < 0) return std::numeric_limits<float>::infinity();
  int plays = loop == TweenLoop::None ? 1 : std::max(loops, 1);
  return delay + duration * plays;
}

float TweenClip::length() const {
  float l = 0;
  for (const auto& t : tracks) l = std::max(l, t.length());
  return l;
}

// --- builders -----------------------------------------------------------------

namespace {
template <class T>
std::function<bool()> AliveOf(T* target) {
  // Captures a handle rather than the raw pointer, so the question can still be asked after the
  // target is destroyed.
  Handle<Object> h(static_cast<Object*>(target));
  return [h] { return static_cast<bool>(h); };
}

template <class V>
V LerpValue(const V& a, const V& b, float t) {
  return a + (b - a) * t;
}
Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A "to" track: `get` reads the start when it begins, `set` writes.
template <class V, class Get, class Set, class Lerp>
TweenTrack ToTrack(Get get, Set set, V to, float duration, Ease ease, std::function<bool()> alive, Lerp lerp) {
  // begin and apply need the same storage for the start value, and std::function copies its
  // lambda, hence the shared pointer. Copies of the track share it too: each begin overwrites the
  // start for all of them.
  auto from = std::make_shared<V>();
  TweenTrack t;
  t.begin = [from, get] { *from = get(); };
  t.apply = [from, set, to, lerp](float k) { set(lerp(*from, to, k)); };
  t.alive = std::move(alive);
  t.duration = duration;
  t.ease = ease;
  return t;
}
}  // namespace

// There is no alive check, as the track cannot know what the setter writes to: whatever the setter
// captures must stay valid while the clip plays.
TweenTrack Tween::Float(std::function<void(float)> set, float from, float to, float duration, Ease ease) {
  TweenTrack t;
  t.apply = [set = std::move(set), from, to](float k) { set(from + (to - from) * k); };
  t.duration = duration;
  t.ease = ease;
  return t;
}

TweenTrack Tween::FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                          Ease ease) {
  return ToTrack<float>(std::move(get), std::move(set), to, duration, ease, nullptr, LerpValue<float>);
}

TweenTrack Tween::LocalPosition(GameObject* go, Vec3 to, float duration, Ease ease) {
  Handle<GameObject> h(go);
  // Step asks alive first, but the handle is tested here as well, so neither function touches a
  // destroyed object when called on its own.
  return ToTrack<Vec3>([h] { return h ? h->transform().localPosition() : Vec3{}; },
                       [h](Vec3 v) {
                         if (h) h->transform().SetLocalPosition(v);
                       },
                       to, duration, ease, AliveOf(go), LerpValue<Vec3>);
}

TweenTrack Tween::LocalPositionFromTo(GameObject* go, Vec3 from, Vec3 to, float duration, Ease ease) {
  Handle<GameObject> h(go);
  TweenTrack t;
  // With a fixed start there is nothing to read and so no begin: the object jumps to the start
  // value on the first step after the delay.
  t.apply = [h, from, to](float k) {
    if (h) h->transform().SetLocalPosition(LerpValue(from, to, k));
  };
  t.alive = AliveOf(go);
  t.duration = duration;
  t.ease = ease;
  return t;
}

TweenTrack Tween::LocalScale(GameObject* go, Vec3 to, float duration, Ease ease) {
  Handle<GameObject> h(go);
  return ToTrack<Vec3>(
      [h] {
        return h ? h->transform().localScale() : Vec3{1, 1, 1};
      },
      [h](Vec3 v) {
        if (h) h->transform().SetLocalScale(v);
      },
      to, duration, ease, AliveOf(go), LerpValue<Vec3>);
}

TweenTrack Tween::LocalScaleFromTo(GameObject* go, Vec3 from, Vec3 to, float duration, Ease ease) {
  Handle<GameObject> h(go);
  TweenTrack t;
  t.apply = [h, from, to](float k) {
    if (h) h->transform().SetLocalScale(LerpValue(from, to, k));
  };
  t.alive = AliveOf(go);
  t.duration = duration;
  t.ease = ease;
  return t;
}

TweenTrack Tween::LocalRotation(GameObject* go, float to, float duration, Ease ease) {
  Handle<GameObject> h(go);
  // Angles are blended as plain numbers, with no search for the shorter way round: from 350 to 10
  // the turn passes through 180.
  return ToTrack<float>([h] { return h ? h->transform().localRotation() : 0.0f; },
                        [h](float v) {
                          if (h) h->transform().SetLocalRotation(v);
                        },
                        to, duration, ease, AliveOf(go), LerpValue<float>);
}

TweenTrack Tween::AnchoredPosition(RectTransform* rt, Vec2 to, float duration, Ease ease) {
  Handle<RectTransform> h(rt);
  return ToTrack<Vec2>([h] { return h ? h->anchoredPosition : Vec2{}; },
                       [h](Vec2 v) {
                         if (h) h->anchoredPosition = v;
                       },
                       to, duration, ease, AliveOf(rt), LerpValue<Vec2>);
}

TweenTrack Tween::Alpha(CanvasGroup* g, float to, float duration, Ease ease) {
  Handle<CanvasGroup> h(g);
  return ToTrack<float>([h] { return h ? h->alpha : 1.0f; },
                        [h](float v) {
                          if (h) h->alpha = v;
                        },
                        to, duration, ease, AliveOf(g), LerpValue<float>);
}

TweenTrack Tween::Tint(SpriteRenderer* r, Color to, float duration, Ease ease) {
  Handle<SpriteRenderer> h(r);
  return ToTrack<Color>([h] { return h ? h->color : Color::White(); },
                        [h](Color c) {
                          if (h) h->color = c;
                        },
                        to, duration, ease, AliveOf(r), LerpColor);
}

TweenTrack Tween::Tint(Graphic* g, Color to, float duration, Ease ease) {
  Handle<Graphic> h(g);
  return ToTrack<Color>([h] { return h ? h->color : Color::White(); },
                        [h](Color c) {
                          if (h) h->color = c;
                        },
                        to, duration, ease, AliveOf(g), LerpColor);
}

TweenTrack Tween::FillAmount(UIImage* img, float to, float duration, Ease ease) {
  Handle<UIImage> h(img);
  return ToTrack<float>([h] { return h ? h->fillAmount() : 0.0f; },
                        [h](float v) {
                          if (h) h->SetFillAmount(v);
                        },
                        to, duration, ease, AliveOf(img), LerpValue<float>);
}

TweenTrack Tween::Call(std::function<void()> fn, float delay) {
  TweenTrack t;
  // The function sits in begin, which Step runs once when the delay is over; the zero duration
  // then completes the track in that same step. Stopping the clip before that cancels the call.
  t.begin = std::move(fn);
  t.apply = [](float) {};
  t.duration = 0;
  t.delay = delay;
  t.ease = Ease::Linear;
  return t;
}

TweenTrack Tween::SetActive(GameObject* go, bool active, float delay) {
  Handle<GameObject> h(go);
  TweenTrack t = Call(
      [h, active] {
        if (h) h->SetActive(active);
      },
      delay);
  // With a destroyed target Step marks the track done before begin, so the clip can still
  // complete.
  t.alive = AliveOf(go);
  return t;
}

// --- player -------------------------------------------------------------------

void TweenPlayer::Play(const std::string& channel, const TweenClip& clip) {
  // Copies the whole clip on each call; callers that replay a clip should hold it shared and use
  // the other overload.
  Play(channel, std::make_shared<const TweenClip>(clip));
}

void TweenPlayer::Play(const std::string& channel, std::shared_ptr<const TweenClip> clip) {
  // A null clip becomes an empty one, which replaces the channel's clip and finishes at once.
  if (!clip) clip = std::make_shared<const TweenClip>();
  Settle();
  // Runs before the new clip begins, so tracks that read their start find the value the old clip
  // last reached, held ones included.
  Stop(channel);
  auto r = std::make_shared<Running>();
  r->channel = channel;
  r->tracks.assign(clip->tracks.size(), {});
  for (const TweenTrack& t : clip->tracks) holds_ = holds_ || t.drawnOnly;
  r->clip = std::move(clip);
  // Listed before its first step, so a callback in that step can find the clip and stop it.
  running_.push_back(r);
  // The first sample lands at once, so a clip shows its start in this frame.
  if (Step(*r)) Finish(r);
  WatchIdle();
}

// Tells whether skipping steps would go unnoticed: every track must be drawn-only, endless and
// already begun. A track with an alive check does not qualify, because that check has to run on
// each step.
bool TweenPlayer::Idles(const Running& r) {
  if (r.stopped || r.clip->tracks.empty()) return false;
  for (size_t i = 0; i < r.clip->tracks.size(); ++i) {
    const TweenTrack& t = r.clip->tracks[i];
    if (!t.drawnOnly || t.loop == TweenLoop::None || t.loops >= 0 || !(t.duration > 0) || t.alive || !r.tracks[i].begun ||
        r.tracks[i].done)
      return false;
  }
  return true;
}

// Brings the idling clip up to its time (it keeps what to show) and stops idling.
void TweenPlayer::Settle() {
  // Idling is switched off before the step. One step replaces all the skipped ones, because a
  // track's position depends on the total time alone: three advances of 0.02 s give a single step
  // 0.06 s later.
  Running* r = idle_;
  idle_ = nullptr;
  if (!r || !idleDue_) return;
  idleDue_ = false;
  r->time = idleTime_;
  Step(*r);  // drawn-only tracks that never end: only held
}

// Called after the entries change or have been stepped. idle_ is a raw pointer into the only
// entry, so code that removes entries settles first.
void TweenPlayer::WatchIdle() {
  Settle();
  if (running_.size() == 1 && Idles(*running_.front())) {
    idle_ = running_.front().get();
    idleTime_ = idle_->time;
  }
}

void TweenPlayer::StopAll() {
  Settle();
  for (auto& r : running_) {
    // Has to come before the stopped mark, since ApplyHeld skips stopped clips and the last value
    // would be lost. Stopped clips do not call onComplete.
    ApplyHeld(*r);
    r->stopped = true;
  }
  running_.clear();
}

void TweenPlayer::Finish(const std::shared_ptr<Running>& r) {
  auto it = std::find(running_.begin(), running_.end(), r);
  if (it == running_.end()) return;  // stopped meanwhile
  // Removed before onComplete runs, so the callback may play a new clip on the same channel
  // without colliding with this one.
  running_.erase(it);
  if (!r->stopped && r->clip->onComplete) r->clip->onComplete();
}

void TweenPlayer::Stop(const std::string& channel) {
  Settle();
  for (auto& r : running_)
    if (r->channel == channel) {
      ApplyHeld(*r);  // the clip that follows starts from what it showed last
      r->stopped = true;
    }
  running_.erase(std::remove_if(running_.begin(), running_.end(), [&](const auto& r) { return r->channel == channel; }),
                 running_.end());
  WatchIdle();
}

bool TweenPlayer::IsPlaying(const std::string& channel) const {
  for (const auto& r : running_)
    if (r->channel == channel) return true;
  return false;
}

// Samples each unfinished track at the clip's current time and returns true once all are done; the
// caller then calls Finish. Tracks run in order, so a later track that begins in this step reads
// what earlier ones have just written.
bool TweenPlayer::Step(Running& r) {
  bool allDone = true;
  for (size_t i = 0; i < r.clip->tracks.size(); ++i) {
    // A begin or apply of an earlier track may have stopped this clip; returning false keeps the
    // caller from completing it.
    if (r.stopped) return false;
    if (r.tracks[i].done) continue;
    const TweenTrack& t = r.clip->tracks[i];
    if (t.alive && !t.alive()) {
      r.tracks[i].done = true;
      continue;
    }
    float local = r.time - t.delay;
    if (local < 0) {
      allDone = false;
      continue;
    }
    if (!r.tracks[i].begun) {
      r.tracks[i].begun = true;
      if (t.begin) t.begin();
    }
    float p;
    bool finished = false;
    // Handled apart to avoid dividing by zero: the track goes straight to its end value.
    if (t.duration <= 0) {
      p = 1;
      finished = true;
    } else if (t.loop == TweenLoop::None) {
      p = local / t.duration;
      if (p >= 1) p = 1, finished = true;
    } else {
      // With duration 0.4 and local time 0.5, cycles is 1.25: one whole play and p = 0.25, which
      // the odd ping-pong play turns into 0.75.
      float cycles = local / t.duration;
      int whole = static_cast<int>(std::floor(cycles));
      if (t.loops > 0 && whole >= t.loops) {
        finished = true;
        // Pins the track to the end of its last play, however far the time ran past it. A
        // ping-pong of 2 loops therefore ends on play 1, which is odd, and rests at its start
        // value; 3 loops rest at the far end.
        whole = t.loops - 1;
        p = 1;
      } else {
        p = cycles - whole;
      }
      if (t.loop == TweenLoop::PingPong && whole % 2 == 1) p = 1 - p;
    }
    // The final value is not held: it is applied at once, so it lands even if no frame is drawn.
    // Dropping the held flag then keeps an older sample from overwriting it at the next draw.
    if (t.drawnOnly && !finished) {
      r.tracks[i].held = true;
      r.tracks[i].heldValue = EaseValue(t.ease, p);
    } else if (t.apply) {
      r.tracks[i].held = false;
      t.apply(EaseValue(t.ease, p));
    }
    if (finished)
      r.tracks[i].done = true;
    else
      allDone = false;
  }
  return allDone;
}

void TweenPlayer::ApplyHeld(Running& r) {
  for (size_t i = 0; i < r.clip->tracks.size(); ++i) {
    if (!r.tracks[i].held || r.stopped) continue;
    r.tracks[i].held = false;
    const TweenTrack& t = r.clip->tracks[i];
    // Asked again because the target may have been destroyed between the step and the draw.
    if (t.alive && !t.alive()) continue;
    if (t.apply) t.apply(r.tracks[i].heldValue);
  }
}

bool TweenPlayer::ApplyHeld() {
  if (!holds_) return false;
  if (idle_) {
    Running* r = idle_;
    // Computes the value for the time gathered since the last draw; WatchIdle then lets the clip
    // idle again. Frames that are not drawn thus cost an addition instead of a step.
    Settle();
    ApplyHeld(*r);
    WatchIdle();
    return true;
  }
  // An apply may start or stop clips: the entries as they were.
  auto snapshot = running_;
  bool still = false;
  for (const auto& r : snapshot) {
    ApplyHeld(*r);
    for (const TweenTrack& t : r->clip->tracks) still = still || t.drawnOnly;
  }
  // Once none of these clips has a drawn-only track, later draws return at the first test until
  // Play sets the flag again.
  holds_ = still;
  return holds_;
}

void TweenPlayer::Advance(float dt) {
  // Nothing plays (nor idles: an idling clip is one of the entries).
  if (running_.empty()) return;
  // The entries as they were when the frame's advance began; one (the usual case, a looping
  // walk) is held by itself, with no list copied.
  if (idle_ && dt >= 0) {
    // Only the clock moves; the step waits for Settle. Negative time does not take this path and
    // is stepped directly.
    idleTime_ += dt;
    idleDue_ = true;
    return;
  }
  Settle();
  if (running_.size() == 1) {
    // A copy of the pointer, not a reference: callbacks may remove the entry from the list while
    // Step is still using it.
    const std::shared_ptr<Running> r = running_.front();
    if (r->stopped) return;
    r->time += dt;
    if (Step(*r)) Finish(r);
    WatchIdle();
    return;
  }
  auto snapshot = running_;
  for (const auto& r : snapshot) {
    // An earlier clip's callback may have stopped this one. Clips started by callbacks are not in
    // the snapshot; Play gave them their first step, and their time starts with the next advance.
    if (r->stopped) continue;
    r->time += dt;
    if (Step(*r)) Finish(r);
  }
  WatchIdle();
}

// --- Tweener ------------------------------------------------------------------

Tweener& Tweener::On(GameObject& go) {
  // Reuses the object's Tweener, so repeated calls do not pile up components.
  if (auto* t = go.GetComponent<Tweener>()) return *t;
  return *go.AddComponent<Tweener>();
}

void Tweener::Play(TweenTrack track) {
  TweenClip clip;
  clip.tracks.push_back(std::move(track));
  // Built by append, not "#" + to_string(...): GCC 12 at -O2 raises a false -Wrestrict on that.
  std::string channel(1, '#');
  // Each track gets a channel of its own ("#1", "#2"), so it never replaces an earlier one. Two
  // tracks on the same property therefore both run, and the one applied last in a frame wins.
  channel += std::to_string(++anonymous_);
  player_.Play(channel, clip);
  HoldForDraw();
}

void Tweener::Update() {
  // Uses the scaled clock, with no unscaled choice as the Animator has.
  player_.Advance(Time::deltaTime());
  HoldForDraw();  // a clip played through player()
}

// Drawn-only tracks wait for the draw: the player shows them then.
void Tweener::HoldForDraw() {
  if (drawPrepared_ || !player_.holds()) return;
  drawPrepared_ = true;
  Runtime::Current().AddDrawPreparation(this);
}

}  // namespace engine
