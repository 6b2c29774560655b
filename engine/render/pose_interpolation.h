#pragma once
// Drawn poses between physics steps. Bodies move in fixed steps of 0.02 s
// while frames come at their own rate (60 Hz and up), so a body drawn at its
// simulated pose stands still in the frames that run no step. Each moving
// body is drawn at its pose blended between the last two steps instead, by
// how far the frame clock has run into the next step (the usual fixed-step
// interpolation; the drawn pose lags the simulation by less than one step).
//
// Only drawing sees the blend: for the draw, body transforms take their
// blended local pose and get their exact values back right after, so the
// simulation, queries, game code and replays never see it.
//
// A body moved by code (a respawn, a tween, a new parent) is drawn where code
// put it, and blends again from there after the next steps; a jump longer
// than `maxBlendTravel` within one step is taken as a teleport, not blended.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;

class PoseInterpolation {
 public:
  bool enabled = true;
  float maxBlendTravel = 1.0f;  // world units per step

  // Frame-loop hooks, around each physics step.
  void BeginStep();
  void EndStep();
  // How far the frame clock has run into the next step, 0 to 1.
  void SetFraction(float fraction) { fraction_ = fraction; }
  float fraction() const { return fraction_; }

  // Puts the blended poses on the body transforms until Restore (or the
  // scope's end). Nested applies count; only the outermost one acts.
  void Apply();
  void Restore();
  struct Scope {
    explicit Scope(PoseInterpolation* p) : poses(p) {
      if (poses) poses->Apply();
    }
    ~Scope() {
      if (poses) poses->Restore();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    PoseInterpolation* poses;
  };

  // Where the object's transform is drawn this frame (its own position when
  // nothing on its chain blends).
  Vec3 DrawnPosition(const Transform& t);

  // The running runtime's, if any.
  static PoseInterpolation* current();

  int trackedBodies() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    Handle<GameObject> object;
    const GameObject* key = nullptr;  // the object when the entry was made (compared, never used)
    Transform* parent = nullptr;
    Vec3 prev{}, curr{};
    float prevRot = 0, currRot = 0;
    bool hasPrev = false;
    // While applied: the exact values to put back.
    Vec3 savedPos{};
    float savedRot = 0;
    std::uint64_t savedVersion = 0;
    bool applied = false;
  };
  // The entry of `go` among the last step's (moved out of there), or nullptr.
  Entry* Previous(const GameObject* go, std::size_t& cursor);
  void Blend(const Transform* chain);

  std::vector<Entry> entries_;
  std::vector<Entry> spare_;  // the last step's entries while the next ones are made
  std::unordered_map<const GameObject*, std::size_t> index_;  // of spare_, made on a miss
  bool indexed_ = false;
  std::vector<class Rigidbody2D*> bodies_;
  float fraction_ = 0;
  int applyDepth_ = 0;
  std::uint64_t applyClock_ = 0;  // Transform::clock() before the outermost Apply wrote
  // Transform::bodyClock() when the blend began, and the ticks the blend and its undoing
  // gave it themselves.
  std::uint64_t applyBodyClock_ = 0;
  std::uint64_t ownBodyTicks_ = 0;
};

}  // namespace engine
