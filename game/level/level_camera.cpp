#include "game/level/level_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/pose_interpolation.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/level/checkpoint.h"
#include "game/level/checkpoint_tumo.h"
#include "game/level/quolt_level.h"
#include "game/objects/coin.h"
#include "game/objects/enemy_spike.h"
#include "game/ui/goal_final_object.h"

namespace game {

namespace {

// Drives the level camera instead of the plain follow: the same target, offset
// and damping as the follow camera on its object, plus a look-ahead in the
// direction the target travels, and the view kept inside the level's ground
// (the box around every collider tagged "Ground"), so it never shows the
// outside of the map. The follow camera stays on the object as the record of
// what is followed; it is disabled while the rig runs.
//
// The view also keeps the target and the ground just ahead of it out of the
// corners the on-screen controls take: where the plain framing would put them
// under the thumbs (at the map's ends and bottom, where the view stops), the
// view moves on just as far as needed, past the map's edge if it must. What a
// player looks for a little way ahead of a walking target (the goal and the
// gems not yet taken, checkpoints, hedgehogs, spike strips) is kept out of
// those corners too: the smoothed view makes room for it a little early, the
// placed view holds it clear. The target comes first: a sight is only cleared
// while the target stays whole on the screen.
class LevelCameraRig : public engine::Behaviour {
 public:
  engine::Handle<engine::FollowCamera> follow;
  float lookAhead = 1.6f;       // world units ahead of a target at full speed
  float lookAheadSpeed = 3.0f;  // target speed (units/s) that gives the full look-ahead
  float lookAheadDamping = 0.6f;
  float clearAhead = 1.0f;     // world units in front of a moving target kept clear of the controls
  float clearPixels = 6.0f;    // gap between the target and a control, screen pixels
  float controlsLift = 0.45f;  // share of the controls' height the view drops while they are shown
  float sightReach = 6.5f;     // world units ahead of the target's front in which its sights stay clear
  float sightLead = 2.0f;      // the smoothed view starts clearing them this much farther out
  bool snap = true;            // place the view on the target at once on the next frame

 protected:
  void LateUpdate() override {
    engine::FollowCamera* f = follow.get();
    engine::GameObject* t = f ? f->Target() : nullptr;
    if (!t) return;
    const float dt = engine::Time::deltaTime();
    // The view follows the target where it is drawn (between physics steps),
    // so the figure and the view move together in every frame.
    engine::PoseInterpolation* poses = engine::PoseInterpolation::current();
    const engine::Vec3 tp = poses ? poses->DrawnPosition(t->transform()) : t->transform().position();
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
    // The camera on this object, looked up once for the frame (nothing below adds or
    // removes components).
    cam_ = gameObject().GetComponent<engine::Camera>();
    // The controls' corners, the target's drawn box and its sights are the same for every
    // use below (nothing here moves the HUD or the target): found once for the frame.
    if (QuoltLevelHud* hud = QuoltLevel::HudCanvas())
      areas_ = hud->ControlAreasOnScreen();
    else
      areas_.clear();
    targetBoxFound_ = false;
    sightsCached_ = false;
    // The screen's size, read once for the frame too (nothing here resizes it).
    screenW_ = engine::Screen::width();
    screenH_ = engine::Screen::height();
    // While the on-screen controls are shown the figure sits higher on the
    // screen, so the floor ahead of it stays above the thumbs.
    if (const engine::Camera* cam = cam_)
      goal.y -= controlsLift * BottomControlsHeight(screenW_, screenH_, *cam, areas_);
    goal = KeepClearOfControls(Clamp(goal), *t, tp, sightLead);
    if (engine::Camera* cam = cam_; cam && hasBounds_) cam->SetViewLimits(min_, max_);
    if (snap) {
      // The first figure is shown where it stands, not flown to, on a still view:
      // whatever shook the view while the level was being set up is dropped.
      snap = false;
      velocity_ = {};
      if (engine::Camera* cam = cam_) cam->ClearImpulses();
      transform().SetPosition({goal.x, goal.y, p.z});
      return;
    }
    const float x = f->damping.x <= 0 ? goal.x : engine::SmoothDamp(p.x, goal.x, velocity_.x, f->damping.x, dt);
    const float y = f->damping.y <= 0 ? goal.y : engine::SmoothDamp(p.y, goal.y, velocity_.y, f->damping.y, dt);
    // The smoothed view may lag behind a quick figure: the controls' corners
    // are kept clear in every frame all the same.
    const engine::Vec2 placed = KeepClearOfControls(Clamp({x, y}), *t, tp, 0);
    transform().SetPosition({placed.x, placed.y, p.z});
  }

 private:
  // Keeps the view inside the ground's box; a box narrower (or lower) than
  // the view centres it.
  engine::Vec2 Clamp(engine::Vec2 c) {
    if (!boundsFound_) FindBounds();
    const engine::Camera* cam = cam_;
    if (!hasBounds_ || !cam) return c;
    const int w = std::max(1, screenW_), h = std::max(1, screenH_);
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
    auto axis = [](float v, float lo, float hi, float half) {
      if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
      return std::clamp(v, lo + half, hi - half);
    };
    // Levels are played towards the right: the view may run past the map's
    // right end by the width of the buttons' corner, so the goal and what lies
    // before it can come out from under the buttons.
    // And below the map's bottom by the controls' height, so the floor the
    // figure walks on can come up above the thumbs (the ground is drawn on
    // below the map).
    const float right = max_.x + RightControlsWidth(w, h, *cam, areas_);
    const float bottom = min_.y - BottomControlsHeight(w, h, *cam, areas_);
    return {axis(c.x, min_.x, right, halfW), axis(c.y, bottom, max_.y, halfH)};
  }

  // The world height of the on-screen controls from the screen's bottom edge (0 while hidden).
  static float BottomControlsHeight(int w, int h, const engine::Camera& cam, const std::vector<engine::Rect>& areas) {
    float px = 0;
    for (const engine::Rect& a : areas) px = std::max(px, static_cast<float>(h) - a.y);
    (void)w;
    const float ppu = cam.PixelsPerUnit(h);
    return ppu > 0 ? px / ppu : 0;
  }

  // The world width of the on-screen controls in the screen's right half
  // (0 while they are hidden).
  static float RightControlsWidth(int w, int h, const engine::Camera& cam, const std::vector<engine::Rect>& areas) {
    float px = 0;
    for (const engine::Rect& a : areas)
      if (a.x + a.width * 0.5f > w * 0.5f) px = std::max(px, static_cast<float>(w) - a.x);
    const float ppu = cam.PixelsPerUnit(h);
    return ppu > 0 ? px / ppu : 0;
  }

  // Moves the view centre c the least needed for the target's drawn box, and
  // `clearAhead` world units of ground in front of it, to stay out of every
  // area the on-screen controls cover; before that, as far as the target
  // allows, for the sights ahead of a walking target (SightsAhead, `lead`
  // farther out all round).
  engine::Vec2 KeepClearOfControls(engine::Vec2 c, const engine::GameObject& target, engine::Vec3 drawnPos,
                                   float lead) {
    const engine::Camera* cam = cam_;
    if (!cam) return c;
    const std::vector<engine::Rect>& areas = areas_;
    if (areas.empty()) return c;
    if (!targetBoxFound_) {
      targetBoxFound_ = true;
      engine::PoseInterpolation::Scope drawn(engine::PoseInterpolation::current());
      if (!DrawnFigureBounds(target, targetBox_))
        targetBox_ = {{drawnPos.x - 0.5f, drawnPos.y}, {drawnPos.x + 0.5f, drawnPos.y + 1}};
    }
    engine::Bounds2 box = targetBox_;
    const int w = std::max(1, screenW_), h = std::max(1, screenH_);
    const float ppu = cam->PixelsPerUnit(h);
    const float dir = ahead_ > 0.05f ? 1.0f : ahead_ < -0.05f ? -1.0f : 0.0f;
    if (dir != 0) {
      const engine::Bounds2 figure = box;
      for (const engine::Bounds2& sight : SightsAhead(figure, dir, lead)) {
        engine::Vec2 moved = c;
        for (const engine::Rect& a : areas) moved = ClearOf(sight, a, moved, w, h, ppu);
        if (OnScreen(figure, moved, w, h, ppu)) c = moved;
      }
    }
    if (dir > 0) box.max.x += clearAhead;
    if (dir < 0) box.min.x -= clearAhead;
    for (const engine::Rect& a : areas) c = ClearOf(box, a, c, w, h, ppu);
    return c;
  }

  // The view centre c moved the least needed for `box` to stay out of area a.
  engine::Vec2 ClearOf(const engine::Bounds2& box, const engine::Rect& a, engine::Vec2 c, int w, int h,
                       float ppu) const {
    // The box on the screen for a view centred on c (y down).
    const float left = w * 0.5f + (box.min.x - c.x) * ppu - clearPixels;
    const float right = w * 0.5f + (box.max.x - c.x) * ppu + clearPixels;
    const float top = h * 0.5f - (box.max.y - c.y) * ppu - clearPixels;
    const float bottom = h * 0.5f - (box.min.y - c.y) * ppu + clearPixels;
    if (right <= a.x || left >= a.x + a.width || bottom <= a.y || top >= a.y + a.height) return c;
    // Lift the box above the area (the view moves down), or slide it
    // sideways away from the area's screen edge: whichever is shorter.
    const float lift = bottom - a.y;
    const bool areaOnRight = a.x + a.width * 0.5f > w * 0.5f;
    const float slide = areaOnRight ? right - a.x : a.x + a.width - left;
    if (lift <= slide) {
      c.y -= lift / ppu;
    } else {
      c.x += (areaOnRight ? slide : -slide) / ppu;
    }
    return c;
  }

  // Whether `box` lies whole on the screen for a view centred on c.
  static bool OnScreen(const engine::Bounds2& box, engine::Vec2 c, int w, int h, float ppu) {
    const float left = w * 0.5f + (box.min.x - c.x) * ppu, right = w * 0.5f + (box.max.x - c.x) * ppu;
    const float top = h * 0.5f - (box.max.y - c.y) * ppu, bottom = h * 0.5f - (box.min.y - c.y) * ppu;
    return left >= 0 && right <= static_cast<float>(w) && top >= 0 && bottom <= static_cast<float>(h);
  }

  // The drawn boxes of what a player looks for ahead (the goal and the gems
  // not yet taken, checkpoints, hedgehogs, spike strips) that begin within
  // `sightReach` of the figure's front in the direction dir and lie not far
  // below (2 units) or above (3) it; `lead` widens all of it.
  //
  // The frame's first call keeps what it found (with each object's position); a later
  // call in the same frame with a lead no wider picks from those by the same two tests,
  // since every test only narrows as the lead does.
  std::vector<engine::Bounds2> SightsAhead(const engine::Bounds2& figure, float dir, float lead) {
    const float reach = sightReach + lead, below = 2 + lead, above = 3 + lead;
    const float front = dir > 0 ? figure.max.x : figure.min.x;
    // A first cut by position, with room for the object's size.
    auto nearBy = [&](engine::Vec3 p) {
      const float ahead = (p.x - front) * dir;
      return !(ahead < -2 || ahead > reach + 2 || p.y < figure.min.y - below - 2 || p.y > figure.max.y + above + 2);
    };
    auto within = [&](const engine::Bounds2& b) {
      const float gap = dir > 0 ? b.min.x - front : front - b.max.x;
      const float cy = 0.5f * (b.min.y + b.max.y);
      return !(gap < -lead || gap > reach || cy < figure.min.y - below || cy > figure.max.y + above);
    };
    if (sightsCached_ && lead <= sightsLead_ && dir == sightsDir_ && SameBox(figure, sightsFigure_)) {
      std::vector<engine::Bounds2> out;
      for (const Sight& s : sights_)
        if (nearBy(s.position) && within(s.box)) out.push_back(s.box);
      return out;
    }
    if (!sightsFound_) {
      sightsFound_ = true;
      for (FinalObject* goal : engine::GameObject::FindObjectsOfType<FinalObject>()) goals_.emplace_back(goal);
      for (Coin* coin : engine::GameObject::FindObjectsOfType<Coin>()) coins_.emplace_back(coin);
      for (EnemySpike* e : engine::GameObject::FindObjectsOfType<EnemySpike>()) others_.emplace_back(&e->gameObject());
      for (Checkpoint* e : engine::GameObject::FindObjectsOfType<Checkpoint>()) others_.emplace_back(&e->gameObject());
      for (Checkpoint_Tumo* e : engine::GameObject::FindObjectsOfType<Checkpoint_Tumo>())
        others_.emplace_back(&e->gameObject());
      // Spike strips (the level's own "Harmful" objects, not the spikes of a box or a hedgehog).
      for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Harmful"))
        if (!go->transform().parent()) others_.emplace_back(go);
    }
    std::vector<std::pair<const engine::GameObject*, engine::Vec3>> near;
    auto consider = [&](const engine::GameObject& go) {
      const engine::Vec3 p = go.transform().position();
      if (nearBy(p)) near.emplace_back(&go, p);
    };
    for (const engine::Handle<FinalObject>& g : goals_)
      if (const FinalObject* goal = g.get(); goal && !goal->iscompleted && goal->gameObject().activeInHierarchy())
        consider(goal->gameObject());
    for (const engine::Handle<Coin>& k : coins_)
      if (const Coin* coin = k.get(); coin && !coin->IsUsed() && coin->gameObject().activeInHierarchy())
        consider(coin->gameObject());
    for (const engine::Handle<engine::GameObject>& o : others_)
      if (const engine::GameObject* go = o.get(); go && go->activeInHierarchy()) consider(*go);
    std::vector<engine::Bounds2> out;
    sights_.clear();
    engine::PoseInterpolation::Scope drawn(engine::PoseInterpolation::current());
    for (const auto& [go, p] : near) {
      engine::Bounds2 b;
      if (!DrawnFigureBounds(*go, b)) {
        // Drawn by shapes (a spike strip): the box of its area.
        const engine::Collider2D* area = go->GetComponent<engine::Collider2D>();
        if (!area) continue;
        const engine::Bounds2D ab = area->bounds();
        b = {ab.min(), ab.max()};
      }
      if (!within(b)) continue;
      out.push_back(b);
      sights_.push_back({p, b});
    }
    sightsCached_ = true;
    sightsLead_ = lead;
    sightsDir_ = dir;
    sightsFigure_ = figure;
    return out;
  }

  static bool SameBox(const engine::Bounds2& a, const engine::Bounds2& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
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

  engine::Camera* cam_ = nullptr;  // this frame's (set at the top of LateUpdate)
  std::vector<engine::Rect> areas_;  // this frame's control areas
  bool targetBoxFound_ = false;
  int screenW_ = 0, screenH_ = 0;  // Screen::width() and height(), read once a frame
  engine::Bounds2 targetBox_{};
  struct Sight {
    engine::Vec3 position;
    engine::Bounds2 box;
  };
  bool sightsCached_ = false;
  float sightsLead_ = 0, sightsDir_ = 0;
  engine::Bounds2 sightsFigure_{};
  std::vector<Sight> sights_;  // this frame's sights, with their objects' positions
  engine::GameObject* lastTarget_ = nullptr;
  float lastTargetX_ = 0;
  float ahead_ = 0, aheadVelocity_ = 0;
  engine::Vec2 velocity_{};
  bool boundsFound_ = false, hasBounds_ = false;
  bool sightsFound_ = false;
  std::vector<engine::Handle<FinalObject>> goals_;
  std::vector<engine::Handle<Coin>> coins_;
  std::vector<engine::Handle<engine::GameObject>> others_;
  engine::Vec2 min_{}, max_{};
};

}  // namespace

bool DrawnFigureBounds(const engine::GameObject& figure, engine::Bounds2& out) {
  bool any = false;
  // The figure's own sprites: body, face, shoes (not the marker arrow above it,
  // nor its puffs of smoke).
  std::vector<const engine::Transform*> stack{&figure.transform()};
  while (!stack.empty()) {
    const engine::Transform* t = stack.back();
    stack.pop_back();
    const engine::GameObject& go = t->gameObject();
    if (!go.activeInHierarchy() || go.name == "Arrow") continue;
    // (GetComponents' walk, without building its list.)
    for (const auto& c : go.components()) {
      if (c->destroyRequested()) continue;
      const auto* r = dynamic_cast<const engine::SpriteRenderer*>(c.get());
      if (!r || !r->enabled() || !r->sprite || r->color.a <= 0.01f) continue;
      const engine::Bounds2 b = r->bounds();
      if (!any) {
        out = b;
        any = true;
      } else {
        out.min = {std::min(out.min.x, b.min.x), std::min(out.min.y, b.min.y)};
        out.max = {std::max(out.max.x, b.max.x), std::max(out.max.y, b.max.y)};
      }
    }
    for (const engine::Transform* c : t->children()) stack.push_back(c);
  }
  return any;
}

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
