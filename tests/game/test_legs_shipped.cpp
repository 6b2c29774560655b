// The shipped figures' legs in play: each figure, built by the figure prefab from its
// asset, drops onto a floor at every scale and must end up standing on it, feet put down
// and shoes on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "game/core/data_assets.h"
#include "game/player/player_legs.h"
#include "player_test_world.h"

namespace {

using game::QuoltPlayerData;
using Scale = QuoltPlayerData::BodyScales;

float At(const QuoltPlayerData::PlayerValue& v, int scale) {
  return v.min + (v.max - v.min) * static_cast<float>(scale) * 0.25f;
}

struct Landing {
  float feetR, feetL;  // height of each planted foot above the floor
  float shoeR, shoeL;  // bottom of each shoe image above the floor
  float shoeHeight;    // height of a shoe image
  float restHeight;    // height of the feet's rest points above the floor
  bool grounded, stepping;
};

// Drops the figure from `height` onto a floor whose top is at y = 0 and lets it settle.
Landing Drop(const game::Figure& figure, int scale, float height) {
  player_test::World w;
  w.Floor();
  game::FigureAuthoredValues values;
  values.layer = player_test::kPlayerLayer;
  values.currentBodyScale = static_cast<Scale>(scale);
  values.figure = std::make_shared<game::Figure>(figure);
  values.sounds = player_test::TestSounds();
  engine::GameObject* root = engine::GameObject::Instantiate(game::FigurePrefab(values), {0, height, 0});
  auto* controller = root->GetComponent<game::QuoltPlayerController>();
  w.level->_levelFigures.push_back({controller, nullptr});
  w.rt.RunFrames(200);
  const game::PlayerLegs* legs = controller->Component_Legs();
  const auto* shoeR = controller->feetR_Transform->GetComponent<engine::SpriteRenderer>();
  const auto* shoeL = controller->feetL_Transform->GetComponent<engine::SpriteRenderer>();
  return {legs->FeetRDinamicWorldPos().y,
          legs->FeetLDinamicWorldPos().y,
          shoeR->bounds().min.y,
          shoeL->bounds().min.y,
          shoeR->bounds().max.y - shoeR->bounds().min.y,
          controller->PlayerPos().y + At(figure.shoesGroundSeparation, scale),
          controller->Player_isGrounded(),
          legs->LegIsMoving()};
}

}  // namespace

// Just before a landing the feet hang in the air pose, 0.1 above the body; once on the
// floor the foot whose turn it is must be far enough from its rest point to step down,
// and the other one follows. The first foot's step is aimed while the body is still
// coming down (the ground test reaches ahead of the floor), so it may land a little
// high; what is left must stay small beside the leg.
TEST(ShippedFigureLegs, AfterALandingTheFeetArePutDownAndTheShoesStandOnTheFloor) {
  engine::Resources::SetContentRoot({});
  for (const std::string name : {"Quolt", "Stilts", "Pudding"}) {
    const std::optional<game::Figure> figure = game::LoadFigure("Figure_" + name);
    ASSERT_TRUE(figure) << name;
    for (int scale = 0; scale <= QuoltPlayerData::maxScaleInteger; ++scale) {
      const float hipHeight = At(figure->figureHeight, scale) + At(figure->legHeight, scale);
      for (float height : {0.2f, 0.6f, 1.5f}) {
        SCOPED_TRACE(testing::Message() << name << " at scale " << scale << " dropped from " << height);
        const Landing l = Drop(*figure, scale, height);
        ASSERT_TRUE(l.grounded);
        EXPECT_FALSE(l.stepping);
        EXPECT_LT(l.feetR, 0.15f * hipHeight);
        EXPECT_LT(l.feetL, 0.15f * hipHeight);
        // A foot on its rest point stands its shoe on the floor: the sole (the image's
        // lower quarter) neither above it nor sunk below it. The foot put down last
        // always is on its rest point.
        int onRest = 0;
        for (auto [foot, bottom] : {std::pair{l.feetR, l.shoeR}, std::pair{l.feetL, l.shoeL}}) {
          if (std::fabs(foot - l.restHeight) > 0.005f) continue;
          ++onRest;
          EXPECT_LT(bottom, 0.01f);
          EXPECT_GT(bottom, -0.25f * l.shoeHeight);
        }
        EXPECT_GE(onRest, 1);
      }
    }
  }
}
