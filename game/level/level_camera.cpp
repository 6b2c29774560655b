#include "game/level/level_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace game {

namespace {

// Drives the level camera instead of the plain follow: the same target, offset
// and damping as the follow camera on its object, plus a look-ahead in the
// direction the target travels, and the view kept inside the level's ground
// (the box around every collider tagged "Ground"), so it never shows the
// outside of the map. The follow camera stays on the object as the record of
// what is followed; it is disabled while the rig runs.
class LevelCameraRig : public engine::Behaviour {
 public:
  engine::Handle<engine::FollowCamera> follow;
  float lookAhead = 1.6f;       // world units ahead of a target at full speed
  float lookAheadSpeed = 3.0f;  // target speed (units/s) that gives the full look-ahead
  float lookAheadDamping = 0.6f;
  bool snap = true;  // place the view on the target at once on the next frame

 protected:
  void LateUpdate() override {
    engine::FollowCamera* f = follow.get();
    engine::GameObject* t = f ? f->Target() : nullptr;
    if (!t) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 tp = t->transform().position();
    if (t != lastTarget_) {
      // A new figure: look ahead from rest.
      lastTarget_ = t;
      lastTargetX_ = tp.x;
      ahead_ = aheadVelocity_ = 0;
    }
    if (dt > 0) {
      const float speed = (tp.x - lastTargetX_) / dt;
      const float wanted = lookAhead * std::clamp(speed / lookAheadSpeed, -1.0f, 1.0f);
      ahead_ = engine::SmoothDamp(ahead_, wanted, aheadVelocity_, lookAheadDamping, dt);
    }
    lastTargetX_ = tp.x;

    const engine::Vec3 p = transform().position();
    engine::Vec2 goal{tp.x + f->offset.x + ahead_, tp.y + f->offset.y};
    goal = Clamp(goal);
    if (snap) {
      // The first figure is shown where it stands, not flown to.
      snap = false;
      velocity_ = {};
      transform().SetPosition({goal.x, goal.y, p.z});
      return;
    }
    const float x = f->damping.x <= 0 ? goal.x : engine::SmoothDamp(p.x, goal.x, velocity_.x, f->damping.x, dt);
    const float y = f->damping.y <= 0 ? goal.y : engine::SmoothDamp(p.y, goal.y, velocity_.y, f->damping.y, dt);
    const engine::Vec2 placed = Clamp({x, y});
    transform().SetPosition({placed.x, placed.y, p.z});
  }

 private:
  // Keeps the view inside the ground's box; a box narrower (or lower) than
  // the view centres it.
  engine::Vec2 Clamp(engine::Vec2 c) {
    if (!boundsFound_) FindBounds();
    const engine::Camera* cam = gameObject().GetComponent<engine::Camera>();
    if (!hasBounds_ || !cam) return c;
    const int w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
    auto axis = [](float v, float lo, float hi, float half) {
      if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
      return std::clamp(v, lo + half, hi - half);
    };
    return {axis(c.x, min_.x, max_.x, halfW), axis(c.y, min_.y, max_.y, halfH)};
  }

  void FindBounds() {
    boundsFound_ = true;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Ground"))
      for (engine::Collider2D* c : go->GetComponents<engine::Collider2D>()) {
        const engine::Bounds2D b = c->bounds();
        if (b.size.x <= 0 && b.size.y <= 0) continue;
        if (!hasBounds_) {
          min_ = b.min();
          max_ = b.max();
          hasBounds_ = true;
        } else {
          min_ = {std::min(min_.x, b.min().x), std::min(min_.y, b.min().y)};
          max_ = {std::max(max_.x, b.max().x), std::max(max_.y, b.max().y)};
        }
      }
  }

  engine::GameObject* lastTarget_ = nullptr;
  float lastTargetX_ = 0;
  float ahead_ = 0, aheadVelocity_ = 0;
  engine::Vec2 velocity_{};
  bool boundsFound_ = false, hasBounds_ = false;
  engine::Vec2 min_{}, max_{};
};

}  // namespace

void FollowLevelCamera(engine::FollowCamera* camera, engine::GameObject* target) {
  if (!camera) return;
  camera->SetTarget(target);
  engine::GameObject& go = camera->gameObject();
  LevelCameraRig* rig = go.GetComponent<LevelCameraRig>();
  if (!rig) {
    rig = go.AddComponent<LevelCameraRig>();
    rig->follow = camera;
    camera->SetEnabled(false);
  }
}

}  // namespace game
