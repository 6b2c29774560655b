// A sign's `_buttonToActivate` in a level file links it to one of the HUD's
// on-screen buttons: the first time the board opens for the steered figure the
// button is shown and remembered in the saved progress; a sign nobody reaches
// introduces nothing, and an unknown button word is one error line.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/core/game_manager.h"
#include "game/level/quolt_level.h"
#include "game/objects/wooden_sign.h"
#include "game/prefabs/level_loader.h"
#include "game/prefabs/level_map.h"
#include "game/prefabs/sign_prefabs.h"
#include "game/ui/hud_manager.h"
#include "levels/built_level_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using game::UIButtonController;

namespace {

// Quolt stands at the grow sign; the shrink sign and the unknown-word sign are far away.
const char* kMap = R"({"width": 40, "height": 6, "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "_levelInt", "type": "int", "value": 1},
                 {"name": "_levelFigures[0].pj", "type": "object", "value": 1},
                 {"name": "_levelFigures[0].startCheckpoint", "type": "object", "value": 2}],
  "layers": [
  {"type": "tilelayer", "name": "Ground", "width": 40, "height": 6, "data": [
   0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
   0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
   0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
   0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
   0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
   1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]},
  {"type": "objectgroup", "name": "O", "objects": [
  {"id": 1, "name": "Quolt", "type": "QuoltPlayerController", "x": 96, "y": 160, "point": true,
   "properties": [{"name": "data_Figure", "type": "string", "value": "Figure_Quolt"}]},
  {"id": 2, "name": "Start", "type": "Checkpoint", "x": 64, "y": 160, "point": true},
  {"id": 3, "name": "GrowSign", "type": "WoodenSign", "x": 96, "y": 160, "point": true,
   "properties": [{"name": "_langString", "type": "string", "value": "sign_grow"},
                  {"name": "_buttonToActivate", "type": "string", "value": "Grow"}]},
  {"id": 4, "name": "ShrinkSign", "type": "WoodenSign", "x": 1120, "y": 160, "point": true,
   "properties": [{"name": "_langString", "type": "string", "value": "sign_shrink"},
                  {"name": "_buttonToActivate", "type": "string", "value": "Shrink"}]},
  {"id": 5, "name": "OddSign", "type": "WoodenSign", "x": 800, "y": 160, "point": true,
   "properties": [{"name": "_buttonToActivate", "type": "string", "value": "Fly"}]}
  ]}]})";

// Adds nothing of its own: it gives these tests a suite name, while StartLevel() and runtime()
// come from BuiltLevelTest.
class SignButtonLinkTest : public leveltest::BuiltLevelTest {};

}  // namespace

// Two spellings reach the same button: the level-file word "Grow" and the enumerator's own name
// "zButton" both give zButton. Matching is case-sensitive, so "grow" names nothing, just like an
// empty word.
TEST_F(SignButtonLinkTest, ButtonWordsNameTheFourHudButtons) {
  using B = UIButtonController::UIButton;
  struct Case {
    const char* word;
    // nullopt stands for a word that names no button.
    std::optional<B> button;
  };
  const Case cases[] = {{"Jump", B::jumpButton}, {"Grow", B::zButton},   {"Shrink", B::xButton}, {"Change", B::cButton},
                        {"zButton", B::zButton}, {"grow", std::nullopt}, {"", std::nullopt},     {"Fly", std::nullopt}};
  // The word is streamed into the message because EXPECT_EQ lets the loop go on, so several cases
  // can fail in one run.
  for (const Case& c : cases) EXPECT_EQ(game::SignButtonNamed(c.word), c.button) << c.word;
}

// Builds the whole map, then checks the buttons at three moments: after the build, after the level
// starts and after ten frames. Only the last step may show the Grow button, which ties its
// appearance to the opened board.
TEST_F(SignButtonLinkTest, OpeningALinkedSignShowsItsButtonOnceAndOnlyThatOne) {
  // Must exist before the parse and the build, so that an error line from either one is counted.
  LogCapture log;
  auto map = game::ParseTiledMap(kMap, "signs.tmj");
  ASSERT_TRUE(map);
  game::LevelLoadResult r = game::BuildLevel(*map);
  ASSERT_TRUE(r.level);
  // The bad word costs one error line but not the level: r.level was already asserted to be set,
  // and OddSign stays a sign without a button.
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "signs.tmj: object 5 'OddSign' (WoodenSign): _buttonToActivate 'Fly' is not Jump, Grow, Shrink "
                      "or Change; the sign introduces no button"),
            1);
  // The cast gives access to the button getters; the assert after it stops the test before a null
  // HUD is dereferenced.
  auto* hud = dynamic_cast<game::Hud_Manager*>(r.level->hudCanvas.get());
  ASSERT_TRUE(hud);
  // Level 1 introduces neither button at its start.
  EXPECT_FALSE(hud->GrowButton()->gameObject().activeSelf());
  EXPECT_FALSE(hud->ShrinkButton()->gameObject().activeSelf());
  ASSERT_TRUE(StartLevel(r.level));
  // Checked again after the start, so a button switched on by the start itself can't pass for one
  // shown by the sign.
  EXPECT_FALSE(hud->GrowButton()->gameObject().activeSelf());

  // Quolt and GrowSign share the point (96, 160), so no input is needed to reach the sign, only
  // frames to run.
  runtime().RunFrames(10);
  auto* sign = engine::GameObject::Find("GrowSign")->GetComponent<game::WoodenSign>();
  // Proves the board did open; without this a missing button could simply mean that the sign never
  // noticed the figure.
  ASSERT_TRUE(sign->ActiveAnimator());
  EXPECT_TRUE(hud->GrowButton()->gameObject().activeSelf());
  // Progress is stored under the button name "zButton", not under the level file's word "Grow".
  EXPECT_TRUE(game::GameManager::GetUIButtonSetState("zButton"));
  // ShrinkSign stands at x 1120, which is (1120 - 96) / 32 = 32 tiles from Quolt, so its board has
  // no visitor and its button stays hidden and unsaved.
  EXPECT_FALSE(hud->ShrinkButton()->gameObject().activeSelf());
  EXPECT_FALSE(game::GameManager::GetUIButtonSetState("xButton"));
}
