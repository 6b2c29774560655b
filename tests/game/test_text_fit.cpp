// Every text on the menus, the level selection (every level's name, the advert button), the
// language choice and the level's HUD, in every shipped language, at a phone's and a desktop's
// screen size: no text draws outside its box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/draw_device.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/prefabs/hud_prefab.h"
#include "game/ui/hud_manager.h"
#include "test_menu_fixture.h"

namespace {

class TextFitTest : public MenuTest {
 protected:
  // Draws a frame and checks every drawn text against its box; answers how many it checked.
  int DrawAndCheck(const std::string& where, std::vector<std::string>& spills) {
    renderer_->DrawFrame();
    int checked = 0;
    for (engine::UIText* t : engine::GameObject::FindObjectsOfType<engine::UIText>()) {
      if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
      const engine::Rect ink = t->lastDrawnBox();
      if (ink.width <= 0 || ink.height <= 0) continue;
      const auto* rt = t->gameObject().GetComponent<engine::RectTransform>();
      if (!rt) continue;
      const engine::Rect box = rt->GetScreenRect();
      if (box.width <= 0 || box.height <= 0) continue;
      ++checked;
      const float tol = 1.0f;  // the whole-pixel snap of the text image
      if (ink.x < box.x - tol || ink.y < box.y - tol || ink.x + ink.width > box.x + box.width + tol ||
          ink.y + ink.height > box.y + box.height + tol)
        spills.push_back(where + ": \"" + t->text + "\" (" + t->gameObject().name + ")");
    }
    return checked;
  }

  void CheckEverySceneText(int w, int h) {
    renderer_ = runtime().AddSystem<engine::Renderer>(engine::CreateOffscreenDevice(w, h));
    std::vector<std::string> spills;
    for (const char* lang : {"es", "en", "ru"}) {
      SCOPED_TRACE(lang);
      StoreProgress(15, 5, 4, lang);
      game::Language::SetGameLanguage(lang);
      ASSERT_TRUE(runtime().LoadSceneNow(std::string(game::Hud_Language::kSceneName)));
      runtime().RunFrames(2);
      EXPECT_GT(DrawAndCheck(std::string(lang) + " language choice", spills), 0);

      OpenMainScene();
      EXPECT_GT(DrawAndCheck(std::string(lang) + " title", spills), 0);
      Tap("enter");
      runtime().RunFrames(30);
      game::MainLevels_Manager* m = Selector();
      ASSERT_TRUE(m);
      std::set<std::string> titles;
      for (int i = 0; i < 15; ++i) {
        m->SelectNewIndex(i);
        // The advert button shows on some locked levels; show it on every one to try its text.
        if (engine::UIButton* ads = m->_adsButton.get()) ads->gameObject().SetActive(true);
        runtime().RunFrames(3);
        EXPECT_GT(DrawAndCheck(std::string(lang) + " level card " + std::to_string(i + 1), spills), 1);
        if (i == 6) SaveShot(std::string("text_fit_select_") + lang, w, h);
        if (m->_titleText) titles.insert(m->_titleText->text);
      }
      EXPECT_GE(titles.size(), 12u) << "every level's name was tried";

      // The level's HUD with its pause and completion panels up.
      game::Hud_Manager* hud = game::BuildLevelHud(nullptr, {0, 0, 0, 0});
      runtime().RunFrames(2);
      hud->pauseCanvas->gameObject().SetActive(true);
      if (engine::Animator* done = hud->completedHudAnimator.get()) done->gameObject().SetActive(true);
      runtime().RunFrames(40);
      EXPECT_GT(DrawAndCheck(std::string(lang) + " level HUD", spills), 3);
      SaveShot(std::string("text_fit_hud_") + lang, w, h);
    }
    EXPECT_TRUE(spills.empty()) << [&] {
      std::string s;
      for (const std::string& x : spills) s += x + "\n";
      return s;
    }();
  }

  void SaveShot(const std::string& name, int w, int h) {
    engine::Image img;
    if (renderer_->ReadLastFrame(img))
      img.SavePNG(std::string(QUOLT_TEST_OUTPUT_DIR) + "/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) +
                  ".png");
  }

  engine::Renderer* renderer_ = nullptr;
};

TEST_F(TextFitTest, EveryTextFitsItsBoxInEveryLanguageOnAPhone) { CheckEverySceneText(844, 390); }
TEST_F(TextFitTest, EveryTextFitsItsBoxInEveryLanguageOnADesktop) { CheckEverySceneText(1280, 720); }

}  // namespace
