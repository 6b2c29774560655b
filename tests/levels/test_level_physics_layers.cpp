// The layer set-up of the levels: the layer file's exclusions reach the physics
// world, and the masks asset holds the layers its queries need.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "game/prefabs/physics_layers.h"

using game::PhysicsLayers;

// Applies the layer set-up inside a live runtime, then checks three views of it against each
// other: the collision pairs the physics world ignores, the numbers behind layer names, and the
// bit masks of the level queries.
TEST(LevelPhysicsLayers, LayerFileAndMasksAgree) {
  engine::Runtime runtime;
  ASSERT_TRUE(PhysicsLayers::Apply());
  EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(PhysicsLayers::Harmful, PhysicsLayers::Trigger));
  EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(PhysicsLayers::Player, PhysicsLayers::Ground));
  EXPECT_EQ(PhysicsLayers::FromName("Ground"), 9);
  EXPECT_EQ(PhysicsLayers::FromName("Player"), 10);
  // Digits stand for the layer number itself, while an unknown name gives -1, which must not be
  // used as a shift count.
  EXPECT_EQ(PhysicsLayers::FromName("12"), 12);
  EXPECT_EQ(PhysicsLayers::FromName("Nowhere"), -1);

  auto masks = game::LoadLevelMasks();
  ASSERT_TRUE(masks);
  // A mask has one bit per layer: layer 9 gives 1u << 9, which is 512.
  EXPECT_EQ(masks->levelPlayerLayerMask, 1u << PhysicsLayers::Player);
  EXPECT_EQ(masks->levelOnlyGroundLayerMask, 1u << PhysicsLayers::Ground);
  EXPECT_EQ(masks->levelPlatformLayerMask, 1u << PhysicsLayers::Platform);
  EXPECT_EQ(masks->levelGroundLayerMask,
            (1u << PhysicsLayers::Ground) | (1u << PhysicsLayers::Platform) | (1u << PhysicsLayers::Objects));

  engine::LogCapture log;
  EXPECT_FALSE(game::LoadLevelMasks("NoSuchMasks"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Layer masks asset \"NoSuchMasks\" is missing or unreadable"), 1);
}
