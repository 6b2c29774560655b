#pragma once
// Tweens: a value moved from one end to another over time with an easing,
// through any setter. Tracks are grouped into clips; clips play on named
// channels (a new clip on a channel replaces the one running there).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class CanvasGroup;
class RectTransform;
class SpriteRenderer;
class Graphic;
class UIImage;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce
};
float EaseValue(Ease ease, float t);  // t in 0..1; Back/Elastic may leave 0..1

enum class TweenLoop { None, Restart, PingPong };

struct TweenTrack {
  std::function<void()> begin;       // when the track starts (after its delay)
  std::function<void(float)> apply;  // eased progress
  std::function<bool()> alive;       // false once the target is gone
  float duration = 0.25f;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  TweenLoop loop = TweenLoop::None;
  int loops = 1;  // plays (each way of a ping-pong counts one); -1 forever
  // Its apply only changes what is drawn and sets the whole value from the
  // progress alone; no other clip sets the same target, and nothing reads it
  // but drawing and the clip that replaces this one on its channel. A player
  // then keeps the latest progress and applies it only when a frame is drawn
  // (TweenPlayer::ApplyHeld), the clip stops, or the track ends.
  bool drawnOnly = false;

  TweenTrack& Delay(float seconds) {
    delay = seconds;
    return *this;
  }
  TweenTrack& Easing(Ease e) {
    ease = e;
    return *this;
  }
  TweenTrack& Loop(TweenLoop mode, int count = -1) {
    loop = mode;
    loops = count;
    return *this;
  }
  TweenTrack& DrawnOnly() {
    drawnOnly = true;
    return *this;
  }
  // Seconds until it ends (infinite loops: a large number).
  float length() const;
};

// Track builders. "To" tracks start from the value the target has when the
// track begins; "FromTo" tracks from the given value.
class Tween {
 public:
  static TweenTrack Float(std::function<void(float)> set, float from, float to, float duration,
                          Ease ease = Ease::OutQuad);
  static TweenTrack FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                            Ease ease = Ease::OutQuad);
  static TweenTrack LocalPosition(GameObject* target, Vec3 to, float duration, Ease ease = Ease::OutQuad);
  static TweenTrack LocalPositionFromTo(GameObject* target, Vec3 from, Vec3 to, float duration,
                                        Ease ease = Ease::OutQuad);
  static TweenTrack LocalScale(GameObject* target, Vec3 to, float duration, Ease ease = Ease::OutQuad);
  static TweenTrack LocalScaleFromTo(GameObject* target, Vec3 from, Vec3 to, float duration, Ease ease = Ease::OutQuad);
  static TweenTrack LocalRotation(GameObject* target, float toDegrees, float duration, Ease ease = Ease::OutQuad);
  static TweenTrack AnchoredPosition(RectTransform* target, Vec2 to, float duration, Ease ease = Ease::OutQuad);
  static TweenTrack Alpha(CanvasGroup* target, float to, float duration, Ease ease = Ease::Linear);
  static TweenTrack Tint(SpriteRenderer* target, Color to, float duration, Ease ease = Ease::Linear);
  static TweenTrack Tint(Graphic* target, Color to, float duration, Ease ease = Ease::Linear);
  static TweenTrack FillAmount(UIImage* target, float to, float duration, Ease ease = Ease::Linear);
  // A call at a point in time (a zero-length track).
  static TweenTrack Call(std::function<void()> fn, float delay = 0);
  static TweenTrack SetActive(GameObject* target, bool active, float delay = 0);
};

struct TweenClip {
  std::string name;
  std::vector<TweenTrack> tracks;
  std::function<void()> onComplete;

  TweenClip() = default;
  TweenClip(std::initializer_list<TweenTrack> t) : tracks(t) {}
  TweenClip& Add(TweenTrack t) {
    tracks.push_back(std::move(t));
    return *this;
  }
  bool empty() const { return tracks.empty(); }
  float length() const;
};

class TweenPlayer {
 public:
  void Play(const std::string& channel, const TweenClip& clip);
  // The same clip played again and again (an animator's bindings): shared, not copied.
  // Its tracks' callbacks hold no state of their own between plays (none of the builders'
  // do: a "To" track's start is shared by its copies anyway).
  void Play(const std::string& channel, std::shared_ptr<const TweenClip> clip);
  void Stop(const std::string& channel);
  void StopAll();
  bool IsPlaying(const std::string& channel) const;
  bool IsPlayingAny() const { return !running_.empty(); }
  void Advance(float dt);
  // Applies what drawn-only tracks hold back (see TweenTrack::drawnOnly); the
  // owner calls it before a frame is drawn. True while some track may hold.
  bool ApplyHeld();
  bool holds() const { return holds_; }

 private:
  struct Running {
    std::string channel;
    std::shared_ptr<const TweenClip> clip;
    float time = 0;
    struct TrackState {
      bool begun = false, done = false;
      bool held = false;  // a drawn-only track's latest progress, not yet applied
      float heldValue = 0;
    };
    std::vector<TrackState> tracks;  // one per track of the clip
    bool stopped = false;
  };
  static void ApplyHeld(Running& r);
  // A lone clip of drawn-only tracks looping forever, all begun, shows nothing
  // until drawn: Advance only adds up its time (the same sums) in `idleTime_`,
  // and the clip steps once when it is drawn or the clips change (Settle).
  static bool Idles(const Running& r);
  void Settle();
  void WatchIdle();
  // Advances one clip; true when it is over. Callbacks may start and stop
  // clips meanwhile: entries are shared so that a stopped one outlives its step.
  bool Step(Running& r);
  void Finish(const std::shared_ptr<Running>& r);
  std::vector<std::shared_ptr<Running>> running_;
  std::uint64_t serial_ = 0;
  bool holds_ = false;  // some clip has played a drawn-only track
  Running* idle_ = nullptr;  // the lone idling clip, see Idles
  float idleTime_ = 0;       // its time
  bool idleDue_ = false;     // it has not stepped at idleTime_
};

// Plays tweens on its object once a frame; they end with the object.
class Tweener : public Behaviour {
 public:
  static Tweener& On(GameObject& go);
  void Play(const std::string& channel, const TweenClip& clip) {
    player_.Play(channel, clip);
    HoldForDraw();
  }
  void Play(TweenTrack track);  // on its own channel
  TweenPlayer& player() { return player_; }

 protected:
  void Update() override;
  void OnPrepareDraw() override { player_.ApplyHeld(); }

 private:
  void HoldForDraw();
  TweenPlayer player_;
  int anonymous_ = 0;
  bool drawPrepared_ = false;
};

}  // namespace engine
