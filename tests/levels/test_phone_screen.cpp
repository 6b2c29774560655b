// Every shipped level played along its track on a phone-sized and a desktop screen: the
// on-screen controls never cover the steered figure, nor what lies just ahead of it as it
// walks (the goal, gems, checkpoints, hedgehogs, spike strips), the shaken view never shows more of
// the outside of the map than the view itself was placed to show, and no scenery draws in
// front of a figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/runner.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/pose_interpolation.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/rect_transform.h"
#include "game/core/drelm_singleton.h"
#include "game/core/game_manager.h"
#include "game/core/quolt_settings.h"
#include "game/level/checkpoint.h"
#include "game/level/checkpoint_tumo.h"
#include "game/level/level_camera.h"
#include "game/level/quolt_level.h"
#include "game/localisation/language.h"
#include "game/objects/coin.h"
#include "game/objects/enemy_spike.h"
#include "game/objects/wooden_sign.h"
#include "game/player/quolt_player_controller.h"
#include "game/prefabs/prefab_registry.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/goal_final_object.h"
#include "game/ui/on_screen_controls_policy.h"
#include "tests/levels/shipped_tracks.h"

namespace {

namespace fs = std::filesystem;

using shipped::LastTrackFrame;

struct Findings {
  int framesLooked = 0;
  int framesWithControls = 0;
  std::vector<std::string> covered;       // frames where a control covers the figure
  std::vector<std::string> aheadCovered;  // frames where a control covers a sight just ahead
  int aheadSeen = 0;                      // sightings just ahead of a walking figure
  std::vector<std::string> outside;       // frames where the shake shows beyond the map
  std::vector<std::string> inFront;       // scenery drawn in front of a figure
  std::vector<std::string> boardsOff;     // frames where an open sign board runs off the screen
  std::vector<std::string> shakenAtStart;
  int boardsSeen = 0;
  int figureParts = 0;
};

// Looks at every `every`-th frame as it would be drawn.
class ScreenWatch : public engine::RuntimeSystem {
 public:
  ScreenWatch(Findings& out, int every) : out_(out), every_(every) {}
  void OnDraw() override {
    ++frame_;
    if (frame_ % every_ != 0 || !game::QuoltLevel::instance()) return;
    engine::Camera* cam = engine::Camera::main();
    engine::FollowCamera* follow = game::QuoltLevel::VirtualCameraComponent();
    engine::GameObject* figure = follow ? follow->Target() : nullptr;
    game::QuoltLevelHud* hud = game::QuoltLevel::HudCanvas();
    if (!cam || !figure || !hud) return;
    ++out_.framesLooked;
    if (out_.framesLooked == 1) CheckDrawOrder();
    // A level starts on a still view.
    if (frame_ <= 6 && cam->shakeOffset() != engine::Vec2{})
      out_.shakenAtStart.push_back("frame " + std::to_string(frame_));
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const std::string at = "frame " + std::to_string(frame_);

    // The figure as drawn, shake included.
    engine::Bounds2 box;
    {
      engine::PoseInterpolation::Scope drawn(engine::PoseInterpolation::current());
      if (!game::DrawnFigureBounds(*figure, box)) return;
    }
    const engine::Affine2 view = cam->WorldToScreenMatrix(w, h, true);
    const engine::Vec3 a = view.Apply({box.min.x, box.max.y, 0}), b = view.Apply({box.max.x, box.min.y, 0});
    const std::vector<engine::Rect> areas = hud->ControlAreasOnScreen();
    if (!areas.empty()) ++out_.framesWithControls;
    for (const engine::Rect& r : areas) {
      const bool overlap = a.x < r.x + r.width && b.x > r.x && a.y < r.y + r.height && b.y > r.y;
      if (overlap && a.x < w && b.x > 0 && a.y < h && b.y > 0) out_.covered.push_back(at);
    }

    // What lies just ahead of a walking figure (up to kAhead beyond its front, not far below
    // or above it), as drawn.
    if (auto* pj = figure->GetComponent<game::QuoltPlayerController>()) {
      const engine::Rigidbody2D* body = pj->Component_Rigidbody();
      const float vx = body ? body->velocity().x : 0;
      if (std::fabs(vx) > 1.0f) {
        const float dir = vx > 0 ? 1.0f : -1.0f;
        const float fx = dir > 0 ? box.max.x : box.min.x;
        for (const Sight& sight : Sights()) {
          const float near = dir > 0 ? sight.box.min.x - fx : fx - sight.box.max.x;
          const float cy = 0.5f * (sight.box.min.y + sight.box.max.y);
          if (near < 0 || near > kAhead || cy < box.min.y - 2 || cy > box.max.y + 3) continue;
          ++out_.aheadSeen;
          const engine::Vec3 p = view.Apply({sight.box.min.x, sight.box.max.y, 0}),
                             q = view.Apply({sight.box.max.x, sight.box.min.y, 0});
          for (const engine::Rect& r : areas)
            if (p.x < r.x + r.width && q.x > r.x && p.y < r.y + r.height && q.y > r.y)
              out_.aheadCovered.push_back(at + " " + sight.name);
        }
      }
    }

    // Open sign boards inside the view.
    {
      const engine::Bounds2 seen = engine::Bounds2::Of(cam->WorldToScreenMatrix(w, h, false).Inverse(), {0, 0},
                                                       {static_cast<float>(w), static_cast<float>(h)});
      for (game::WoodenSign* sign : engine::GameObject::FindObjectsOfType<game::WoodenSign>()) {
        const engine::RectTransform* rect = sign->_canvasRect.get();
        if (!rect || !rect->gameObject().activeInHierarchy()) continue;
        const engine::Transform& t = rect->transform();
        if (t.lossyScale().x < 0.99f) continue;  // closed, or still opening
        ++out_.boardsSeen;
        const float half = 0.5f * rect->sizeDelta.x * t.lossyScale().x, x = t.position().x;
        if (x - half < seen.min.x - 1e-3f || x + half > seen.max.x + 1e-3f)
          out_.boardsOff.push_back(at + " " + sign->gameObject().name);
      }
    }

    // The shaken view inside the map's ground box and the unshaken view together.
    if (!groundFound_) FindGround();
    const engine::Bounds2 placed = engine::Bounds2::Of(cam->WorldToScreenMatrix(w, h, false).Inverse(), {0, 0},
                                                       {static_cast<float>(w), static_cast<float>(h)});
    const engine::Bounds2 shaken = cam->ViewBounds(w, h);
    const float tol = 1e-3f;
    if (shaken.min.x < std::min(ground_.min.x, placed.min.x) - tol ||
        shaken.max.x > std::max(ground_.max.x, placed.max.x) + tol ||
        shaken.min.y < std::min(ground_.min.y, placed.min.y) - tol ||
        shaken.max.y > std::max(ground_.max.y, placed.max.y) + tol)
      out_.outside.push_back(at);
  }

 private:
  struct Sight {
    std::string name;
    engine::Bounds2 box;
  };
  // How far ahead of the figure's front (world units) the sights must be clear.
  static constexpr float kAhead = 6.0f;
  // What a player looks for ahead, by drawn boxes: the goal and the gems not yet taken,
  // checkpoints, hedgehogs and spike strips.
  std::vector<Sight> Sights() const {
    std::vector<Sight> out;
    auto add = [&out](const engine::GameObject& go, const char* what) {
      engine::Bounds2 b;
      bool any = false;
      for (const engine::SpriteRenderer* r : go.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite || r->color.a <= 0.01f) continue;
        const engine::Bounds2 rb = r->bounds();
        b = any ? engine::Bounds2{{std::min(b.min.x, rb.min.x), std::min(b.min.y, rb.min.y)},
                                  {std::max(b.max.x, rb.max.x), std::max(b.max.y, rb.max.y)}}
                : rb;
        any = true;
      }
      if (const engine::Collider2D* area = go.GetComponent<engine::Collider2D>(); !any && area) {
        b = {area->bounds().min(), area->bounds().max()};  // drawn by shapes: its area
        any = true;
      }
      if (any) out.push_back({std::string(what) + " " + go.name, b});
    };
    for (game::FinalObject* goal : engine::GameObject::FindObjectsOfType<game::FinalObject>())
      if (!goal->iscompleted) add(goal->gameObject(), "goal");
    for (game::Coin* coin : engine::GameObject::FindObjectsOfType<game::Coin>())
      if (!coin->IsUsed()) add(coin->gameObject(), "gem");
    for (game::EnemySpike* e : engine::GameObject::FindObjectsOfType<game::EnemySpike>()) add(e->gameObject(), "enemy");
    for (game::Checkpoint* e : engine::GameObject::FindObjectsOfType<game::Checkpoint>())
      add(e->gameObject(), "checkpoint");
    for (game::Checkpoint_Tumo* e : engine::GameObject::FindObjectsOfType<game::Checkpoint_Tumo>())
      add(e->gameObject(), "timed checkpoint");
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Harmful"))
      if (!go->transform().parent()) add(*go, "strip");
    return out;
  }

  // Every figure part draws after (in front of) everything else of the level drawn in the world.
  void CheckDrawOrder() {
    auto ofFigure = [](const engine::GameObject& go) {
      for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().tag == "Player") return true;
      return false;
    };
    std::pair<int, int> figureBack{1 << 30, 1 << 30};
    struct Other {
      std::pair<int, int> key;
      std::string name;
    };
    std::vector<Other> others;
    for (engine::Scene* scene :
         {&engine::Runtime::Current().activeScene(), &engine::Runtime::Current().persistentScene()})
      for (const auto& goPtr : scene->objects())
        for (const auto& c : goPtr->components()) {
          std::pair<int, int> key;
          if (auto* d = dynamic_cast<engine::Drawable*>(c.get())) {
            key = {d->sortingLayer, d->sortingOrder};
          } else if (auto* cv = dynamic_cast<engine::Canvas*>(c.get())) {
            if (cv->renderMode == engine::CanvasRenderMode::ScreenSpaceOverlay || !cv->isRootCanvas()) continue;
            key = {cv->sortingLayer, cv->sortingOrder};
          } else {
            continue;
          }
          if (ofFigure(*goPtr)) {
            ++out_.figureParts;
            figureBack = std::min(figureBack, key);
          } else {
            others.push_back({key, goPtr->name});
          }
        }
    for (const Other& o : others)
      if (!(o.key < figureBack)) out_.inFront.push_back(o.name);
  }

  void FindGround() {
    groundFound_ = true;
    bool any = false;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Ground"))
      for (engine::Collider2D* c : go->GetComponents<engine::Collider2D>()) {
        const engine::Bounds2D b = c->bounds();
        if (b.size.x <= 0 && b.size.y <= 0) continue;
        if (!any) ground_ = {b.min(), b.max()};
        ground_.min = {std::min(ground_.min.x, b.min().x), std::min(ground_.min.y, b.min().y)};
        ground_.max = {std::max(ground_.max.x, b.max().x), std::max(ground_.max.y, b.max().y)};
        any = true;
      }
  }
  Findings& out_;
  int every_;
  int frame_ = 0;
  bool groundFound_ = false;
  engine::Bounds2 ground_{};
};

std::string FirstFew(const std::vector<std::string>& frames) {
  std::string s;
  for (std::size_t i = 0; i < frames.size() && i < 6; ++i) s += frames[i] + "; ";
  return s + "(" + std::to_string(frames.size()) + " in all)";
}

}  // namespace

TEST(PhoneScreen, AlongEveryTrackTheControlsNeverCoverTheFigureAndTheShakeStaysInTheMap) {
  const std::vector<int> levels = shipped::Levels();
  ASSERT_FALSE(levels.empty());
  struct Size {
    int w, h;
  };
  int boardsSeen = 0, aheadSeen = 0;
  for (Size size : {Size{844, 390}, Size{1280, 720}}) {
    for (int n : levels) {
      SCOPED_TRACE("Level_" + std::to_string(n) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      const fs::path track = shipped::Track(n);
      ASSERT_TRUE(fs::exists(track));
      engine::InputSystem::Reset();
      game::DrelmSingletons::ResetAll();
      game::QuoltLevel::ResetStatics();
      engine::RunOptions options;
      options.headless = true;
      options.frames = LastTrackFrame(track) + 60;
      options.scene = "Level_" + std::to_string(n);
      options.seed = 1;
      options.width = size.w;
      options.height = size.h;
      options.dataDir = std::string(QUOLT_TEST_OUTPUT_DIR) + "/phone-screen-data";
      options.replay = track.string();
      Findings found;
      engine::RunReport report = engine::Run(options, [&](engine::RunContext& ctx) {
        game::RegisterGameScenes(ctx.runtime);
        // Every button introduced, as for a player who has come this far.
        game::GameManager::FixPersistenceData(12);
        // The longest sign texts on the small screen.
        game::Language::SetGameLanguage(size.w < 1000 ? "ru" : "es");
        for (const char* b : {"jumpButton", "zButton", "xButton", "cButton"}) game::GameManager::ActivateUIButton(b);
        // A phone's player who keeps the controls up while the track's keys play.
        game::QuoltSettings settings;
        settings.onScreenControls = game::OnScreenControlsMode::always;
        engine::Prefs::SetString(game::QuoltSettings::kKey, settings.ToJson());
        ctx.runtime.AddSystem<ScreenWatch>(found, 3);
      });
      game::PrefabRegistry::Clear();
      game::QuoltLevel::ResetStatics();
      game::OnScreenControlsPolicy::ResetRunState();
      engine::InputSystem::Reset();
      EXPECT_EQ(report.exitCode, 0) << report.error;
      EXPECT_GT(found.framesLooked, 100);
      EXPECT_EQ(found.framesWithControls, found.framesLooked) << "the controls are shown all along";
      EXPECT_TRUE(found.covered.empty()) << "a control covers the figure at " << FirstFew(found.covered);
      EXPECT_TRUE(found.aheadCovered.empty())
          << "a control covers what lies just ahead at " << FirstFew(found.aheadCovered);
      aheadSeen += found.aheadSeen;
      EXPECT_TRUE(found.outside.empty()) << "the shaken view shows beyond the map at " << FirstFew(found.outside);
      EXPECT_GT(found.figureParts, 5);
      EXPECT_TRUE(found.shakenAtStart.empty())
          << "the view shakes as the level starts at " << FirstFew(found.shakenAtStart);
      EXPECT_TRUE(found.boardsOff.empty()) << "a sign board runs off the screen at " << FirstFew(found.boardsOff);
      boardsSeen += found.boardsSeen;
      EXPECT_TRUE(found.inFront.empty()) << "drawn in front of the figures: " << FirstFew(found.inFront);
    }
  }
  EXPECT_GT(boardsSeen, 20) << "the tracks open sign boards";
  EXPECT_GT(aheadSeen, 1000) << "the tracks walk up to gems, flags, hazards and the goal";
}
