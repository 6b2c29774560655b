// The menu's backdrop is the levels' parallax backdrop with the menu flag: its layers come
// from ui/MenuBackdrop.json, stand where the file says on any screen shape, draw their own
// pictures (no stand-ins), and only the drifting ones move. The cloud strip drawn by blocks
// is the same picture as drawn pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/draw_device.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/objects/background_control.h"
#include "game/prefabs/menu_widgets.h"
#include "test_menu_fixture.h"

namespace {

// Opens the main scene at a given screen size and compares the backdrop's layers with the entries
// of the layout file, then compares two ways of drawing the cloud strip. The expected positions
// and movement are computed from the same file the scene uses, so a new layout needs no new
// numbers here. Entry i of the file is matched with background object i, which makes the order of
// the layers part of what is checked.
struct Screen {
  int w, h;
};

class MenuBackdropTest : public MenuTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(MenuBackdropTest, TheMenuLayersStandWhereTheFileSaysAndOnlyTheDriftingOnesMove) {
  const auto doc = engine::Resources::LoadJson("MenuBackdrop");
  ASSERT_TRUE(doc && doc->contains("layers"));
  const nlohmann::json& layers = (*doc)["layers"];
  ASSERT_GE(layers.size(), 3u);
  const Screen s = GetParam();
  {
    // The offscreen device gives the screen its size, and the layer rectangles below are measured
    // in its pixels.
    runtime().AddSystem<engine::Renderer>(engine::CreateOffscreenDevice(s.w, s.h));
    StoreProgress(15, 3, 1);
    OpenMainScene();
    auto* bg = engine::GameObject::FindObjectOfType<game::BackgroundControl>();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isMainMenuBackground);
    // The loops below use one index for both lists, so their sizes must agree first.
    ASSERT_EQ(bg->backgroundObjects.size(), layers.size());
    std::vector<float> uvBefore;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE("layer " + std::to_string(i));
      const nlohmann::json& l = layers[i];
      const auto& layer = bg->backgroundObjects[i];
      ASSERT_TRUE(layer.imageComponent && layer.imageComponent->sprite);
      EXPECT_NE(layer.imageComponent->sprite->image.get(), engine::Images::StandIn().get());
      // "y" from the middle and "height" in units of 1080 to the screen's height.
      const engine::Rect r = layer.rectTransform->GetScreenRect();
      const float y = l.value("y", 0.0f), height = l.value("height", 1080.0f);
      EXPECT_NEAR(r.height, height / 1080 * s.h, 1.0f);
      // The file's y grows upwards and the screen's downwards, hence the minus sign. On a 720
      // pixel high screen, y = 270 puts the middle of the layer at (0.5 - 0.25) * 720 = 180 from
      // the top, and a height of 540 becomes 360.
      EXPECT_NEAR(r.y + r.height / 2, (0.5f - y / 1080) * s.h, 1.0f);
      EXPECT_NEAR(r.x, 0, 1.0f);
      EXPECT_NEAR(r.width, s.w, 1.0f);
      uvBefore.push_back(layer.imageComponent->uvRect.x);
    }
    runtime().RunFrames(60);
    int drifting = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const bool moves = layers[i].value("moves", false);
      drifting += moves;
      // Drift shows in the part of the picture that is drawn, not in the layer's rectangle. The
      // offset must have grown: one that ran the other way, or wrapped round within these 60
      // frames, would fail.
      const float now = bg->backgroundObjects[i].imageComponent->uvRect.x;
      if (moves)
        EXPECT_GT(now, uvBefore[i]) << "layer " << i;
      else
        EXPECT_FLOAT_EQ(now, uvBefore[i]) << "layer " << i;
    }
    EXPECT_GE(drifting, 1) << "the clouds drift";
  }
}

INSTANTIATE_TEST_SUITE_P(DesktopAndPhone, MenuBackdropTest, ::testing::Values(Screen{1280, 720}, Screen{844, 390}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                           // Test names may hold only letters, digits and underscores, so the
                           // sizes are joined by a letter, as in 1280x720.
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST(MenuBackdropPictures, TheCloudStripDrawnByBlocksIsThePictureDrawnPixelByPixel) {
  const engine::Image fast = game::menu::CloudStrip();
  const engine::Image slow = game::menu::CloudStrip(/*everyPixel=*/true);
  // The loops take their bounds from the fast picture but read both, so the sizes must match
  // before any pixel is compared.
  ASSERT_EQ(fast.width(), slow.width());
  ASSERT_EQ(fast.height(), slow.height());
  int differ = 0, coloured = 0;
  for (int y = 0; y < fast.height(); ++y)
    for (int x = 0; x < fast.width(); ++x) {
      differ += !(fast.GetPixel(x, y) == slow.GetPixel(x, y));
      coloured += slow.GetPixel(x, y).a > 0;
    }
  EXPECT_EQ(differ, 0);
  // Two blank strips would also be equal, so more than a tenth of the pixels must not be fully
  // transparent.
  EXPECT_GT(coloured, fast.width() * fast.height() / 10) << "there are clouds on the strip";
}

}  // namespace
