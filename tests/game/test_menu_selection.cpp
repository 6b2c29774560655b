// The main menu: which view opens, the strip and its previews, entering levels and the advert
// button's two-minute window.
#include "test_menu_fixture.h"

#include <cmath>

#include "engine/log.h"
#include "engine/storage/key_value_store.h"
#include "game/services/ads_manager.h"

using game::LevelPreview;
using game::MainLevels_Manager;

namespace {

// Checks the main menu against a stored record: which view opens, what the previews show, and when
// a level may be entered. Most tests store progress, open the main scene with a current level and
// then read the selection manager directly. Levels count from 1 and strip indices from 0, so
// current level 4 means index 3. Frames last a sixtieth of a second, which turns the menu's delays
// into frame counts: 12 for the 0.2 s step lock and 48 for the 0.8 s wait before a level loads.
LevelPreview* PreviewAt(MainLevels_Manager* m, int i) {
  return m->LevelItemList().at(static_cast<std::size_t>(i)).get();
}

bool AdsShown(MainLevels_Manager* m) { return m->_adsButton->gameObject().activeSelf(); }
bool PlayShown(MainLevels_Manager* m) { return m->_playButton->activeSelf(); }

}  // namespace

TEST_F(MenuTest, FirstLaunchOpensOnTheTitleAndPlayOpensLevelOne) {
  OpenMainScene();
  EXPECT_TRUE(Title()->activeSelf());
  MainLevels_Manager* m = Selector();
  EXPECT_FALSE(m->gameObject().activeSelf());
  // The record was made for the fifteen known levels, the first open.
  auto data = game::GameManager::GetPersistenceData();
  ASSERT_TRUE(data.StagesArray);
  EXPECT_EQ(data.StagesArray->size(), 15u);
  EXPECT_TRUE(data.StagesArray->at(0).isAvaliable);

  // No frame runs between this click and the checks below, so the click itself must open the
  // selection and fill its list.
  engine::GameObject::Find("PlayButton")->GetComponent<engine::UIButton>()->Click();
  EXPECT_FALSE(Title()->activeSelf());
  EXPECT_TRUE(m->gameObject().activeSelf());
  EXPECT_TRUE(m->systemIsReady());
  EXPECT_EQ(m->selectedIndex(), 0);
  EXPECT_EQ(m->LevelItemList().size(), 15u);
  EXPECT_EQ(m->_titleText->text, game::Language::GetREALLanString("name_lvl_01"));
}

TEST_F(MenuTest, EnterOnTheTitleOpensTheSelectionWithoutEnteringALevel) {
  OpenMainScene();
  Tap("enter");
  MainLevels_Manager* m = Selector();
  EXPECT_TRUE(m->gameObject().activeSelf());
  EXPECT_FALSE(Title()->activeSelf());
  // Enter means play on the title and accept on the selection. One second is longer than the 0.8 s
  // entry delay, so a press that carried over would have changed the scene by now.
  runtime().RunFrames(60);
  EXPECT_EQ(scene(), "MainScene") << "the press that left the title does not enter level 1";
  EXPECT_TRUE(m->systemIsReady());
  Tap("enter");
  EXPECT_EQ(game::GameManager::CurrentLevel(), 1);
}

TEST_F(MenuTest, ReturningFromLevelFourOpensTheSelectionCentredOnIt) {
  StoreProgress(15, 5, 4);
  OpenMainScene(4);
  MainLevels_Manager* m = Selector();
  ASSERT_TRUE(m->gameObject().activeSelf());
  EXPECT_FALSE(Title()->activeSelf());
  EXPECT_EQ(m->selectedIndex(), 3);
  for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(PreviewAt(m, i)->_canvasComponent->alpha, i == 3 ? 1.0f : 0.3f);
  // Preview contents: stars, coins and locks from the record.
  EXPECT_TRUE(PreviewAt(m, 3)->_star3->IsLit());
  EXPECT_EQ(PreviewAt(m, 3)->_gemsText->text, "2");
  EXPECT_FALSE(PreviewAt(m, 4)->_star1->IsLit());
  EXPECT_FALSE(PreviewAt(m, 4)->_lockGameobject->activeSelf());
  EXPECT_TRUE(PreviewAt(m, 5)->_lockGameobject->activeSelf());
  // The record has five open levels, four of them completed. Index 3 therefore shows a result,
  // index 4 is unlocked but has no stars, and index 5 is locked with its coin holder hidden.
  EXPECT_FALSE(PreviewAt(m, 5)->_gemsHolder->activeSelf());
  // The strip glides to centre level 4: half the viewport minus 3 × 310 + 150.
  EXPECT_FLOAT_EQ(m->CalculateMinAnchor(), 1500.0f / 2 - (3 * 310.0f + 150));
  // The target is 750 - 1080 = -330. Each step is a 300 wide preview plus a 10 gap, and the 150
  // reaches the middle of the fourth preview.
  runtime().RunFrames(120);
  EXPECT_NEAR(m->_contentTransform->anchoredPosition.x, m->CalculateMinAnchor(), 0.05f);
  EXPECT_FLOAT_EQ(m->_contentTransform->sizeDelta.x, 15 * 300.0f + 14 * 10.0f);
}

TEST_F(MenuTest, StarsLightOnlyForCountsOneToThree) {
  StoreProgress(15, 1, 0);
  OpenMainScene(1);
  LevelPreview* p = PreviewAt(Selector(), 0);
  const struct {
    int count;
    bool lit[3];
  } cases[] = {{0, {false, false, false}}, {1, {true, false, false}},  {2, {true, true, false}},
               {3, {true, true, true}},    {4, {false, false, false}}, {-1, {false, false, false}}};
  // All counts go through the same preview, so stars lit by one count must be put out by the next.
  // The step from 3 to 4 shows that a count above three lights none, instead of being held at
  // three.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    p->SetStarsByCount(c.count);
    EXPECT_EQ(p->_star1->IsLit(), c.lit[0]);
    EXPECT_EQ(p->_star2->IsLit(), c.lit[1]);
    EXPECT_EQ(p->_star3->IsLit(), c.lit[2]);
  }
}

TEST_F(MenuTest, AcceptOnALockedLevelOnlyRefuses) {
  StoreProgress(15, 4, 3);
  OpenMainScene(5);
  MainLevels_Manager* m = Selector();
  ASSERT_EQ(m->selectedIndex(), 4);
  EXPECT_FALSE(PlayShown(m));
  Tap("enter");
  // A full second outlasts the entry delay, so a refused press and one that is merely waiting can
  // be told apart. An accepted press would also have cleared systemIsReady.
  runtime().RunFrames(60);
  EXPECT_EQ(scene(), "MainScene");
  EXPECT_EQ(game::GameManager::CurrentLevel(), 5) << "unchanged";
  EXPECT_TRUE(m->systemIsReady());
}

TEST_F(MenuTest, AcceptOnAnAvailableLevelEntersItEightTenthsOfASecondLater) {
  StoreProgress(15, 4, 3);
  OpenMainScene(2);
  MainLevels_Manager* m = Selector();
  ASSERT_EQ(m->selectedIndex(), 1);
  ASSERT_TRUE(PlayShown(m));
  // The capture must exist before the press, because the message is logged in the very frame that
  // accepts it.
  engine::LogCapture log;
  Key("enter", true);
  runtime().Frame();
  Key("enter", false);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Ingreso a un nuevo nivel!"), 1);
  // The current level changes at once and only the scene load waits. Clearing systemIsReady is
  // what shuts out further input in between.
  EXPECT_EQ(game::GameManager::CurrentLevel(), 2);
  EXPECT_FALSE(m->systemIsReady());
  // Input after that is ignored.
  Key("rightArrow", true);
  runtime().RunFrames(44);  // 0.75 s
  EXPECT_EQ(m->selectedIndex(), 1);
  EXPECT_EQ(scene(), "MainScene");
  // With the accepting frame this makes 1 + 44 + 5 = 50 frames, just past the 48 of the delay. The
  // check before it stood at 45.
  runtime().RunFrames(5);
  EXPECT_EQ(scene(), "Level_2");
}

TEST_F(MenuTest, TheSixteenthLevelCannotBeEnteredEvenWhenOpen) {
  StoreProgress(16, 16, 0);
  game::GameManager::SetCurrentLevel(16);
  ASSERT_TRUE(runtime().LoadSceneNow("MainScene"));
  auto* controller = engine::GameObject::FindObjectOfType<game::MainScene_Controller>();
  // The extra reference has to be added after the load and before the first frames, when the strip
  // is built from the list. OpenMainScene runs those frames itself, so its steps are written out
  // here.
  controller->_levelsReferences.push_back(game::QuoltLevelRef{"LevelPreview_16", false});
  runtime().RunFrames(2);
  MainLevels_Manager* m = Selector();
  ASSERT_EQ(m->selectedIndex(), 15);
  // The preview counts the level as open, so the refusal below does not come from a lock in the
  // record.
  ASSERT_TRUE(PreviewAt(m, 15)->LevelIsAvaliable());
  Tap("enter");
  runtime().RunFrames(60);
  EXPECT_EQ(scene(), "MainScene");
  EXPECT_TRUE(m->systemIsReady());
}

TEST_F(MenuTest, HeldInputStepsEveryTwoTenthsAndStopsAtTheEnds) {
  StoreProgress(15, 15, 0);
  OpenMainScene(1);
  MainLevels_Manager* m = Selector();
  Key("rightArrow", true);
  // The first step comes in the frame of the press. The lock then holds the next one back for 12
  // frames: 10 more frames change nothing, and 3 more pass the limit.
  runtime().Frame();
  EXPECT_EQ(m->selectedIndex(), 1);
  runtime().RunFrames(10);  // inside the 0.2 s lock
  EXPECT_EQ(m->selectedIndex(), 1);
  runtime().RunFrames(3);
  EXPECT_EQ(m->selectedIndex(), 2);
  Key("rightArrow", false);
  runtime().RunFrames(20);
  EXPECT_EQ(m->selectedIndex(), 2);
  // A small stick push inside the dead zone does nothing.
  input().OnGamepadConnected(true);
  input().OnGamepadStick("leftStick", {0.3f, 0});
  runtime().RunFrames(20);
  EXPECT_EQ(m->selectedIndex(), 2);
  input().OnGamepadStick("leftStick", {0, 0});
  // Holding left runs to the first level and stays there.
  Key("leftArrow", true);
  // Two steps lead from index 2 to the start, and one second has room for more, so the extra ones
  // must stop at 0.
  runtime().RunFrames(60);
  EXPECT_EQ(m->selectedIndex(), 0);
  Key("leftArrow", false);
  // At the last level, holding right moves nothing.
  m->SelectNewIndex(14);
  Key("d", true);
  runtime().RunFrames(30);
  EXPECT_EQ(m->selectedIndex(), 14);
}

TEST_F(MenuTest, TheDpadStepsTheLevelStripLikeTheStick) {
  StoreProgress(15, 15, 0);
  OpenMainScene(1);
  MainLevels_Manager* m = Selector();
  input().OnGamepadConnected(true);
  input().OnGamepadButton("dpad/right", true);
  runtime().Frame();
  EXPECT_EQ(m->selectedIndex(), 1);
  runtime().RunFrames(13);
  EXPECT_EQ(m->selectedIndex(), 2) << "held, it steps again after the lock";
  input().OnGamepadButton("dpad/right", false);
  // Lets the step lock run out, so that the press to the left is not swallowed by it.
  runtime().RunFrames(20);
  input().OnGamepadButton("dpad/left", true);
  runtime().Frame();
  input().OnGamepadButton("dpad/left", false);
  runtime().RunFrames(20);
  EXPECT_EQ(m->selectedIndex(), 1);
}

TEST_F(MenuTest, TappingPreviewsSelectsThenEnters) {
  StoreProgress(15, 3, 2);
  OpenMainScene(1);
  MainLevels_Manager* m = Selector();
  PreviewAt(m, 2)->gameObject().GetComponentInChildren<engine::UIButton>()->Click();
  EXPECT_EQ(m->selectedIndex(), 2);
  // Leaves 0.25 s between the two taps, more than the 0.2 s step lock. The first tap only selected
  // the preview; the second one lands on the selected preview and enters it.
  runtime().RunFrames(15);
  PreviewAt(m, 2)->gameObject().GetComponentInChildren<engine::UIButton>()->Click();
  EXPECT_EQ(game::GameManager::CurrentLevel(), 3);
  runtime().RunFrames(50);
  EXPECT_EQ(scene(), "Level_3");
}

TEST_F(MenuTest, AdsButtonIsOfferedOnlyOutsideTheTwoMinuteWindow) {
  engine::Clock::SetNowForTests(engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0));
  StoreProgress(15, 4, 3);  // level 4 open but not completed, level 5 locked
  struct Case {
    const char* name;
    const char* stamp;  // nullptr: none stored
    bool ready;
    bool shown;
  };
  const Case cases[] = {
      {"no stamp, placement ready", nullptr, true, true},
      {"no stamp, placement not ready", nullptr, false, true},
      {"stamp two minutes ahead", "10:02:00", true, false},
      {"stamp just passed", "09:59:59", true, true},
      {"stamp now", "10:00:00", true, true},
      {"unreadable stamp counts as now", "soon", true, true},
      {"dated stamp two minutes ahead", "2026-05-04 10:02:00", true, false},
      {"yesterday's stamp, later in the day", "2026-05-03 10:02:00", true, true},
      {"stamp written before midnight, read the day after", "2026-05-04 00:01:00", true, true},
  };
  // The stamp is the moment the advert may be offered again, so the button shows once the clock
  // has reached it. At 10:00:00, a stamp of 10:02:00 hides the button and one of 10:00:00 does
  // not. A stamp without a date is taken as a time of the current day, while a dated one is
  // compared with its date.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The preferences outlive a scene load, so the previous case's stamp has to be removed before
    // a case that stores none.
    engine::Prefs::Store().DeleteKey(game::AdReward::kAdsTimeCheck);
    if (c.stamp) engine::Prefs::SetString(game::AdReward::kAdsTimeCheck, c.stamp);
    // The stamp and the readiness are set before the scene opens, because opening it selects level
    // 5 and that decides the button.
    adverts().SetReady(c.ready);
    OpenMainScene(5);
    MainLevels_Manager* m = Selector();
    ASSERT_EQ(m->selectedIndex(), 4);
    EXPECT_FALSE(PlayShown(m));
    EXPECT_EQ(AdsShown(m), c.shown);
    if (c.shown) {
      // Readiness does not hide the button; it only decides whether it can be pressed.
      EXPECT_EQ(m->_adsButton->interactable, c.ready);
      EXPECT_EQ(adverts().readyQueries().back(), "rewardedVideo");
    }
  }
}

TEST_F(MenuTest, AdsButtonComesBackOnceTheClockPassesTheStamp) {
  engine::Clock::SetNowForTests(engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0));
  StoreProgress(15, 4, 3);
  engine::Prefs::SetString(game::AdReward::kAdsTimeCheck, "10:02:00");
  OpenMainScene(5);
  MainLevels_Manager* m = Selector();
  EXPECT_FALSE(AdsShown(m));
  // Moves the clock to 10:02:01, one second past the stamp.
  engine::Clock::AdvanceForTests(121);
  EXPECT_FALSE(AdsShown(m)) << "decided only when a level is selected";
  m->SelectNewIndex(3);
  EXPECT_FALSE(AdsShown(m)) << "an open level never offers the advert";
  // Index 4 qualifies because it is locked while the level before it is open. Selecting it again
  // makes the menu read the clock anew.
  m->SelectNewIndex(4);
  EXPECT_TRUE(AdsShown(m));
  // Two levels past the last open one: the predecessor is locked, no advert.
  m->SelectNewIndex(5);
  EXPECT_FALSE(AdsShown(m));
}

TEST_F(MenuTest, ComingSoonLevelIsBlackLockedAndTitledSo) {
  StoreProgress(15, 2, 1);
  game::GameManager::SetCurrentLevel(2);
  ASSERT_TRUE(runtime().LoadSceneNow("MainScene"));
  auto* controller = engine::GameObject::FindObjectOfType<game::MainScene_Controller>();
  // Set between the load and the first frames, so that the previews are built with the flag. Index
  // 1 is level 2, which the record has open, so the flag has to win over the record.
  controller->_levelsReferences.at(1)._isCommingSoon = true;
  runtime().RunFrames(2);
  MainLevels_Manager* m = Selector();
  LevelPreview* p = PreviewAt(m, 1);
  EXPECT_TRUE(p->IsCommingSoon());
  EXPECT_FALSE(p->LevelIsAvaliable()) << "stored open, but coming soon";
  EXPECT_TRUE(p->_lockGameobject->activeSelf());
  EXPECT_FALSE(p->_gemsHolder->activeSelf());
  EXPECT_EQ(p->_levelSprite->color.r, 0.0f);
  EXPECT_EQ(m->_titleText->text, game::Language::GetREALLanString("coming_soon"));
  Tap("enter");
  runtime().RunFrames(60);
  EXPECT_EQ(scene(), "MainScene");
}

TEST_F(MenuTest, LanguageButtonReopensTheLanguageChoice) {
  StoreProgress(15, 1, 0, "es");
  OpenMainScene(1);
  engine::GameObject::Find("LanguageButton")->GetComponent<engine::UIButton>()->Click();
  runtime().Frame();
  EXPECT_EQ(scene(), "LanguageScene");
  // The first frame changes the scene and the second lets its objects start. A language is already
  // stored here, yet the choice must still be offered.
  runtime().Frame();
  EXPECT_TRUE(engine::GameObject::FindObjectOfType<game::Hud_Language>()->IsChoosing());
}

TEST_F(MenuTest, PointerTapsReachTheMenuButtons) {
  StoreProgress(15, 3, 2);
  OpenMainScene();
  auto* events = runtime().GetSystem<engine::UIEventSystem>();
  // Taps the middle of an object's screen rectangle, with press and release in separate frames. A
  // failed ASSERT inside the lambda leaves only the lambda, so the test itself goes on.
  auto tapOn = [&](engine::GameObject* go) {
    const engine::Rect r = go->GetComponent<engine::RectTransform>()->GetScreenRect();
    ASSERT_GT(r.width, 0);
    events->InjectDown(r.center());
    runtime().Frame();
    events->InjectUp(r.center());
    runtime().Frame();
  };
  // Looked up below the title, so that the tap is aimed at this view's own play button.
  engine::Transform* titlePlay = Title()->transform().Find("PlayButton");
  ASSERT_NE(titlePlay, nullptr);
  tapOn(&titlePlay->gameObject());
  MainLevels_Manager* m = Selector();
  ASSERT_TRUE(m->gameObject().activeSelf()) << "the title's play button took the tap";
  tapOn(m->_rightArrow.get());
  EXPECT_EQ(m->selectedIndex(), 1);
  runtime().RunFrames(15);
  tapOn(m->_playButton.get());
  EXPECT_EQ(game::GameManager::CurrentLevel(), 2);
}
