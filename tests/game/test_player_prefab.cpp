// The figure prefab with the shipped figures: every part is wired, and at every
// scale the figure stands, lands and walks without its body box touching the floor,
// and a growth under a low ceiling is undone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/player/player_face.h"
#include "game/player/player_legs.h"
#include "game/player/player_particles.h"
#include "game/player/player_sound.h"
#include "game/player/player_spring.h"
#include "player_test_world.h"

using namespace player_test;
using BodyScales = game::QuoltPlayerData::BodyScales;

namespace {

game::QuoltPlayerController* Shipped(World& w, const std::string& figure, BodyScales scale, engine::Vec3 at) {
  game::FigureAuthoredValues values;
  values.name = figure;
  values.figureAsset = "Figure_" + figure;
  values.soundsAsset = "PlayerSounds_" + figure;
  values.layer = kPlayerLayer;
  values.currentBodyScale = scale;
  engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), at);
  auto* c = root->GetComponent<game::QuoltPlayerController>();
  w.level->_levelFigures.push_back({c, nullptr});
  return c;
}

}  // namespace

TEST(FigurePrefab, WiresEveryPartOfTheFigure) {
  World w;
  w.Floor();
  game::QuoltPlayerController* c = Shipped(w, "Quolt", BodyScales::Normal, {0, 0, 0});
  EXPECT_EQ(c->gameObject().tag, "Player");
  EXPECT_EQ(c->gameObject().layer, kPlayerLayer);
  ASSERT_NE(c->Data_Figure(), nullptr);
  EXPECT_GT(c->Data_Figure()->jumpForce.max, 0.0f);  // the shipped asset, not an empty one
  ASSERT_NE(c->Data_Sounds(), nullptr);
  EXPECT_FALSE(c->Data_Sounds()->jumpSound.empty());
  EXPECT_NE(c->Component_AudioSource(), nullptr);
  EXPECT_NE(c->Component_Collider(), nullptr);
  EXPECT_NE(c->Component_Rigidbody(), nullptr);
  EXPECT_NE(c->Component_Animator(), nullptr);
  EXPECT_NE(c->Component_ImpulseSource(), nullptr);
  EXPECT_NE(c->Component_Input(), nullptr);
  EXPECT_NE(c->Component_DamageDetector(), nullptr);
  EXPECT_NE(c->MainFigureRenderer(), nullptr);
  EXPECT_NE(c->C_PlayerFace(), nullptr);
  EXPECT_NE(c->PelvisBone(), nullptr);
  EXPECT_NE(c->LegR_LineRenderer.get(), nullptr);
  EXPECT_NE(c->LegL_LineRenderer.get(), nullptr);
  EXPECT_NE(c->feetR_Transform.get(), nullptr);
  EXPECT_NE(c->feetL_Transform.get(), nullptr);
  EXPECT_NE(c->arrowAnimator.get(), nullptr);
  for (engine::ParticleSystem* p :
       {c->Particle_change(), c->Particle_dead(), c->Particle_smokeGround(), c->Particle_dashSmoke()})
    EXPECT_NE(p, nullptr);
  EXPECT_EQ(c->Component_DamageDetector()->playerComponent.get(), c);
  // Every added component and the input know their controller.
  for (game::QuoltPlayerComponent* part : std::initializer_list<game::QuoltPlayerComponent*>{
           c->Component_Legs(), c->Component_Sound(), c->Component_Move(), c->Component_Particles(),
           c->Component_PlayerCollision(), c->Component_PlayerSize(), c->Component_PlayerSpring(),
           c->Component_Input()})
    EXPECT_EQ(part->Player_MainController(), c);
  w.Settle();
  // The face shows its images; the legs have their points.
  EXPECT_NE(c->C_PlayerFace()->eyeComponents.eyeBase->sprite, nullptr);
  EXPECT_EQ(c->LegR_LineRenderer->positionCount(), 11);
}

TEST(FigurePrefab, ShippedFiguresStandLandAndWalkClearOfTheFloorAtEveryScale) {
  for (const char* name : {"Quolt", "Stilts", "Pudding"}) {
    for (int s = 0; s <= 4; ++s) {
      World w;
      w.Floor();
      game::QuoltPlayerController* c = Shipped(w, name, static_cast<BodyScales>(s), {0, 0.3f, 0});  // a short drop
      bool touched = false;
      for (int i = 0; i < 90; ++i) {
        w.rt.RunFrames(1);
        touched |= c->Component_DamageDetector()->BonesHaveCollision();
      }
      EXPECT_TRUE(c->Player_isGrounded()) << name << " " << s;
      EXPECT_GE(c->Component_PlayerCollision()->LandingsReported(), 1) << name << " " << s;
      World::Key("d", true);
      for (int i = 0; i < 60; ++i) {
        w.rt.RunFrames(1);
        touched |= c->Component_DamageDetector()->BonesHaveCollision();
      }
      World::Key("d", false);
      EXPECT_FALSE(touched) << name << " " << s;
      EXPECT_GT(c->PlayerPos().x, 0.5f) << name << " " << s;
    }
  }
}

TEST(FigurePrefab, ShippedFiguresGrownUnderALowCeilingAreShrunkBack) {
  for (const char* name : {"Quolt", "Stilts", "Pudding"}) {
    for (int s = 0; s <= 3; ++s) {
      World w;
      w.Floor();
      game::QuoltPlayerController* c = Shipped(w, name, static_cast<BodyScales>(s), {0, 0, 0});
      w.Settle(60);
      // A "Ground" ceiling a little above the body circle: the next scale does not fit.
      const float top = 2 * c->Component_Collider()->radius() + 0.05f;
      w.Box("Ceiling", {0, top + 0.5f}, {6, 1});
      w.rt.RunFrames(30);
      ASSERT_TRUE(c->Component_PlayerSize()->CanChangeSizeHability()) << name << " " << s;
      engine::Animator* animator = c->Component_Animator();
      animator->ClearHistory();
      w.Tap("z");
      w.rt.RunFrames(40);
      std::vector<std::string> triggers;
      for (const engine::AnimatorChange& change : animator->history())
        if (change.type == engine::AnimatorParameterType::Trigger && change.value == 1) triggers.push_back(change.name);
      // One step up and one back: the push of the undo does not bring a second one.
      EXPECT_EQ(triggers, (std::vector<std::string>{"Grow", "Shrink"})) << name << " " << s;
      EXPECT_EQ(static_cast<int>(c->CurrentBodyScale()), s) << name << " " << s;
      EXPECT_GT(c->PlayerPos().y, -0.02f) << name << " " << s;  // not left squeezed into the floor
    }
  }
}
