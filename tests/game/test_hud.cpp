// The level's HUD: completion (saved result, one analytics event, the main menu 2.5 s later),
// pause and resume through the level's freeze, restart, the coin counter, the timer and the
// introduction of the on-screen buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/app_focus.h"
#include "engine/render/particle_system.h"
#include "engine/services/analytics.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/level/level_sound.h"
#include "game/level_test_fixture.h"
#include "game/localisation/language.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/color_prefabs.h"
#include "game/prefabs/goal_prefab.h"
#include "game/prefabs/hud_prefab.h"
#include "game/ui/goal_final_object.h"
#include "game/ui/hud_manager.h"
#include "game/ui/hud_widgets.h"

using engine::GameObject;
using game::GameManager;
using game::Hud_Manager;
using game::QuoltLevel;
using game::UIButtonController;

namespace {

// Tests a level together with its HUD by building both, starting the level and then stepping
// frames, clicking buttons, feeding input or calling the HUD directly. The fixture keeps a
// recording analytics service in the engine's static slot for the length of a test, and its
// helpers supply the level, the goal and the falling bodies that touch it. Ticker and the probes
// show whether a freeze reaches other objects of the level. Much of the state is static (level,
// progress, input, focus, sound volume), so tests that change it by hand also reset it by hand.
class HudTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The completion test calls SetUp again on the same fixture object, so events of its earlier
    // case would otherwise still be counted.
    analytics_.Clear();
    engine::Analytics::SetService(&analytics_);
  }
  void TearDown() override {
    // The engine was given a plain pointer to a member of this fixture, so it is taken back before
    // the fixture goes.
    engine::Analytics::SetService(nullptr);
    LevelTest::TearDown();
  }

  // A level with its HUD, started.
  Hud_Manager* StartLevelWithHud(int levelInt, game::HudButtonUnlocks unlocks = {}) {
    level_ = MakeLevel(levelInt);
    Hud_Manager* hud = game::BuildLevelHud(nullptr, unlocks);
    // The HUD is joined before the level starts. Callers read button states and the coin text
    // straight after this method, without running a frame of their own.
    level_->hudCanvas = hud;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(StartLevel(level_));
    return hud;
  }
  // The goal, built as a level file builds it.
  game::FinalObject* MakeGoal(engine::Vec3 at) {
    game::AuthoredObject obj;
    obj.file = "hud.tmj";
    obj.id = 9;
    obj.className = "FinalObject";
    obj.isPoint = true;
    obj.position = at;
    GameObject* go = game::BuildFinalObject(obj);
    // Activated here so that the goal can be touched whatever state the builder leaves it in.
    go->SetActive(true);
    return go->GetComponent<game::FinalObject>();
  }
  // A round body that falls onto what lies below it.
  GameObject* MakeBall(const std::string& tag, engine::Vec3 at) {
    GameObject* go = GameObject::Create("Ball");
    go->tag = tag;
    go->transform().SetPosition(at);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    go->AddComponent<engine::Rigidbody2D>();
    return go;
  }
  int CompletedEvents() const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so events with other names are ignored.
    for (const auto& e : analytics_.Events()) n += e.name == "Level_Completed";
    return n;
  }

  engine::RecordingAnalytics analytics_;
  QuoltLevel* level_ = nullptr;
};

// Both cases collect 4 coins in level 3. With 0 stored the record becomes 4; with 7 stored it
// stays 7, because a worse run must not lower the saved result.
TEST_F(HudTest, FigureAtTheGoalRecordsTheLevelSendsOneEventAndGoesToTheMenuLater) {
  struct Case {
    int storedCoins;
    int expectedCoins;
  };
  for (Case c : {Case{0, 4}, Case{7, 7}}) {
    SCOPED_TRACE(c.storedCoins);
    // Each case needs a fresh runtime. The first pass tears down what the framework set up, and
    // the last SetUp is left for the framework to tear down, so the calls stay paired.
    TearDown();
    SetUp();
    // Brings the record into shape for 12 levels first, so that StagesArray can be dereferenced
    // and entry 2, which is level 3, exists.
    GameManager::FixPersistenceData(12);
    auto record = GameManager::GetPersistenceData();
    (*record.StagesArray)[2] = game::Quolt::QuoltLevelData(3, c.storedCoins);
    GameManager::SavePersistenceData(record);
    bool menuLoaded = false;
    runtime().RegisterScene("MainScene", [&] { menuLoaded = true; });

    Hud_Manager* hud = StartLevelWithHud(3);
    QuoltLevel::AddCoinsToPlayer(4);
    game::FinalObject* goal = MakeGoal({0, 0, 0});
    // Capturing starts before any touch, so the warning written on completion is among the lines
    // searched below.
    engine::LogCapture log;

    // Something that is no figure touches it first: nothing happens.
    GameObject* stone = MakeBall("Untagged", {0, 1.2f, 0});
    // The stone starts 1.2 above the goal, and 40 frames give it about two thirds of a second to
    // fall.
    runtime().RunFrames(40);
    EXPECT_TRUE(goal->gameObject().activeSelf());
    EXPECT_FALSE(goal->iscompleted);
    EXPECT_EQ(CompletedEvents(), 0);

    GameObject::Destroy(stone);
    // Emptied so that the list compared below holds only what is played from here on, which must
    // be the goal's sound and nothing else.
    game::ClearPlayedLevelClips();
    GameObject* figure = MakeBall("Player", {0.2f, 3.0f, 0});
    // Stops at the frame of the touch, so the checks that follow see the state right after it.
    // ASSERT ends the test if the figure does not arrive within 120 frames, as the rest depends on
    // it.
    ASSERT_TRUE(runtime().RunUntil([&] { return goal->iscompleted; }, 120));
    EXPECT_FALSE(goal->gameObject().activeSelf());
    EXPECT_EQ(game::PlayedLevelClips(), std::vector<std::string>{"obj_Final"});
    // Reached again (it is gone, but a late report must not count twice).
    goal->Touched(figure);
    EXPECT_EQ(CompletedEvents(), 1);

    GameObject& panel = hud->completedHudAnimator->gameObject();
    EXPECT_TRUE(panel.activeInHierarchy());
    // Still one trigger after the second report, so the panel's animation is not started again
    // either.
    EXPECT_EQ(hud->completedHudAnimator->GetTriggerCount("Show"), 1);

    // The lookup counts from zero: index 2 is level 3, just won, index 3 is level 4, now unlocked,
    // and index 4 is level 5, which must stay locked.
    EXPECT_EQ(GameManager::GetLevelJsonData(2), game::Quolt::QuoltLevelData(3, c.expectedCoins));
    EXPECT_TRUE(GameManager::GetLevelJsonData(3).isAvaliable);
    EXPECT_FALSE(GameManager::GetLevelJsonData(4).isAvaliable);
    const auto& event = analytics_.Events().back();
    ASSERT_EQ(event.name, "Level_Completed");
    EXPECT_EQ(event.values[0], (std::pair<std::string, engine::AnalyticsValue>{"Level", 3}));
    // The event carries the coins of this run, 4 in both cases, even where the saved record keeps
    // the better 7.
    EXPECT_EQ(event.values[3], (std::pair<std::string, engine::AnalyticsValue>{"Coins", 4}));
    bool textLogged = false;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The time that follows differs from run to run and is not compared.
    for (const auto& line : log.lines())
      textLogged = textLogged || (line.level == engine::LogLevel::Warning &&
                                  line.text.rfind("Analitics Data for level 3\n time: ", 0) == 0);
    EXPECT_TRUE(textLogged);

    // Not frozen while waiting, and the menu comes 2.5 s after the touch.
    EXPECT_FALSE(QuoltLevel::GameIsFreezed());
    const float touchedAt = QuoltLevel::GetLevelTime();
    // Brackets the wait: no menu yet once 2.35 s have passed, then at most 30 more frames, half a
    // second, for it to load.
    ASSERT_TRUE(runtime().RunUntil([&] { return QuoltLevel::GetLevelTime() - touchedAt > 2.35f; }, 400));
    EXPECT_FALSE(menuLoaded);
    ASSERT_TRUE(runtime().RunUntil([&] { return menuLoaded; }, 30));
    EXPECT_EQ(runtime().activeSceneName(), "MainScene");
  }
}

// A level object with a timed sequence: counts how often its seconds wait comes round.
class Ticker : public engine::Behaviour {
 public:
  int ticks = 0;

 protected:
  void Start() override { StartCoroutine(Tick()); }
  engine::Routine Tick() {
    while (true) {
      // Each wait hands control back to the engine, so the endless loop does not block a frame. At
      // 60 frames a second it comes round about every sixth frame.
      co_await engine::WaitForSeconds{0.1f};
      ++ticks;
    }
  }
};

TEST_F(HudTest, PauseStopsTheLevelsTimeBehindThePanelWhileTheHudRunsAndResumeLetsItGoOn) {
  // With every unlock level at 0, level 1 lies above them all and the HUD starts with its buttons
  // introduced.
  Hud_Manager* hud = StartLevelWithHud(1, {0, 0, 0, 0});
  leveltest::Probe* probe = MakeProbe("Probe");  // registers when it starts
  auto* ticker = GameObject::Create("Ticker")->AddComponent<Ticker>();
  auto* sparks = GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
  // One frame lets the probe and the ticker start; a probe that has not started would miss the
  // freeze.
  runtime().Frame();
  GameObject* ball = MakeBall("Untagged", {0, 5, 0});
  // Gets the ball falling and the clocks running, so that standing still later differs from never
  // having started.
  runtime().RunFrames(6);
  GameObject& panel = hud->pauseCanvas->gameObject();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(hud->IsPaused());

  hud->PauseStatusIgniter();
  EXPECT_TRUE(QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_TRUE(hud->IsPaused());
  EXPECT_EQ(probe->freezes, std::vector<bool>{true});
  // The reference values are read after the freeze and before the next frame, so even one frame of
  // progress would show up below.
  const float time = QuoltLevel::GetLevelTime();
  const float y = ball->transform().position().y;
  auto* timer = GameObject::Find("Cronometer")->GetComponent<game::Cronometer>();
  const float timerSeconds = timer->secondsCount;
  const int ticks = ticker->ticks;
  const float sparksTime = sparks->time();
  // A HUD button introduced behind the panel still plays its animation.
  hud->JumpButton()->gameObject().SetActive(false);
  // Hiding the button first makes this a new introduction. Its animation has to finish within the
  // 30 frames during which level time stands still.
  hud->JumpButton()->SetActiveUIButton();
  runtime().RunFrames(30);
  EXPECT_FLOAT_EQ(QuoltLevel::GetLevelTime(), time);                        // the level clock stands
  EXPECT_FLOAT_EQ(ball->transform().position().y, y);                       // no physics
  EXPECT_FLOAT_EQ(timer->secondsCount, timerSeconds);                       // the shown time stands too
  EXPECT_EQ(ticker->ticks, ticks);                                          // timed sequences wait
  EXPECT_FLOAT_EQ(sparks->time(), sparksTime);                              // particles hold still
  EXPECT_FALSE(hud->JumpButton()->_buttonAnimator->IsPlaying("Activate"));  // played to its end

  // The resume button of the panel.
  GameObject::Find("ResumeButton")->GetComponent<engine::UIButton>()->Click();
  EXPECT_FALSE(QuoltLevel::GameIsFreezed());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(hud->IsPaused());
  // The probe is told exactly once about each change, first the freeze and then its end.
  EXPECT_EQ(probe->freezes, (std::vector<bool>{true, false}));
  runtime().RunFrames(30);
  // 30 frames are 0.5 s. The tolerance of 0.02 s is slightly more than one frame, so time spent
  // frozen must not be added on resuming.
  EXPECT_NEAR(QuoltLevel::GetLevelTime() - time, 0.5f, 0.02f);
  EXPECT_LT(ball->transform().position().y, y - 0.5f);
  EXPECT_NEAR(timer->secondsCount - timerSeconds, 0.5f, 0.02f);
  // Half a second holds five waits of 0.1 s. Four are asked for because a wait ends on a frame and
  // part of one may already have passed.
  EXPECT_GE(ticker->ticks, ticks + 4);
  EXPECT_GT(sparks->time(), sparksTime);
}

TEST_F(HudTest, CompletionStillGoesToTheMenuWhenThePausePanelIsOpenedDuringItsWait) {
  bool menuLoaded = false;
  runtime().RegisterScene("MainScene", [&] { menuLoaded = true; });
  Hud_Manager* hud = StartLevelWithHud(1);
  hud->ShowCompletedHud();
  hud->PauseStatusIgniter();  // the on-screen pause button is still there
  // 160 frames are about 2.67 s, little more than the 2.5 s wait, so the wait has to keep its pace
  // although the pause panel was opened.
  ASSERT_TRUE(runtime().RunUntil([&] { return menuLoaded; }, 160));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // the menu does not stay stopped
}

TEST_F(HudTest, RestartReloadsTheLevelSceneAndHomeLoadsTheMenu) {
  int levelBuilds = 0;
  // The builder runs at every load of the scene, so the counter is 1 after the first load and 2
  // after the restart.
  runtime().RegisterScene("Level_4", [&] {
    ++levelBuilds;
    QuoltLevel* l = MakeLevel(4);
    l->hudCanvas = game::BuildLevelHud(nullptr);
  });
  bool menuLoaded = false;
  runtime().RegisterScene("MainScene", [&] { menuLoaded = true; });
  ASSERT_TRUE(runtime().LoadSceneNow("Level_4"));
  ASSERT_TRUE(StartLevel(QuoltLevel::instance()));
  // A handle can be asked whether its object still lives. A plain pointer to the destroyed level
  // could not be checked.
  engine::Handle<QuoltLevel> first(QuoltLevel::instance());
  auto* hud = static_cast<Hud_Manager*>(QuoltLevel::HudCanvas());
  // Restarting from a frozen level also tests that the freeze is not carried into the new one.
  hud->PauseStatusIgniter();

  GameObject::Find("RestartButton")->GetComponent<engine::UIButton>()->Click();
  runtime().Frame();
  EXPECT_EQ(levelBuilds, 2);
  EXPECT_EQ(runtime().activeSceneName(), "Level_4");
  EXPECT_FALSE(first.alive());
  ASSERT_NE(QuoltLevel::instance(), nullptr);
  EXPECT_FALSE(QuoltLevel::GameIsFreezed());  // a new, unfrozen level

  // The HUD is looked up again because the earlier pointer belonged to the scene that was
  // replaced.
  static_cast<Hud_Manager*>(QuoltLevel::HudCanvas())->PauseStatusIgniter();
  GameObject::Find("HomeButton")->GetComponent<engine::UIButton>()->Click();
  runtime().Frame();
  EXPECT_TRUE(menuLoaded);
}

TEST_F(HudTest, CoinCounterStartsAtZeroAndCountsEachCoinsValue) {
  Hud_Manager* hud = StartLevelWithHud(1);
  EXPECT_EQ(hud->coinsTextComponent->text, "0");
  // The text changes within the call, as no frame is run in between: 0 + 1 gives 1, then 1 + 5
  // gives 6.
  QuoltLevel::AddCoinsToPlayer(1);
  EXPECT_EQ(hud->coinsTextComponent->text, "1");
  QuoltLevel::AddCoinsToPlayer(5);
  EXPECT_EQ(hud->coinsTextComponent->text, "6");
}

TEST_F(HudTest, TimerShowsSixtyForOneFrameBeforeTheMinuteAndStopsWhenCancelled) {
  GameObject* go = GameObject::Create("Timer");
  auto* text = go->AddComponent<engine::UIText>();
  auto* timer = go->AddComponent<game::Cronometer>();
  timer->timerText = text;
  // Time is passed in by hand to hit exact values. Seconds are cut, not rounded, so 59.5 shows as
  // 59.
  timer->Tick(59.5f);
  EXPECT_EQ(text->text, "00:59");
  // 59.5 + 0.6 is 60.1. The text is written before the minute rolls over, so it reads 00:60 while
  // minuteCount is already 1; the next tick shows 01:00.
  timer->Tick(0.6f);
  EXPECT_EQ(text->text, "00:60");
  EXPECT_EQ(timer->minuteCount, 1);
  timer->Tick(0.1f);
  EXPECT_EQ(text->text, "01:00");
  timer->minuteCount = 123;  // past two digits (shown before the hour rolls over)
  timer->secondsCount = 5.2f;
  // A tick of zero seconds only redraws the values set by hand: 5.2 seconds show as 05.
  timer->Tick(0);
  EXPECT_EQ(text->text, "123:05");
  timer->minuteCount = 7;
  timer->secondsCount = 5.2f;
  timer->Tick(0);
  EXPECT_EQ(text->text, "07:05");
  timer->CancelTimer();
  runtime().RunFrames(10);
  EXPECT_EQ(text->text, "07:05");
}

TEST_F(HudTest, ButtonsStayHiddenUntilALevelAboveTheirUnlockLevelStarts) {
  // Fresh progress; jump and change unlock at 0, grow at 1 (equal to the level: not yet), shrink at 5.
  Hud_Manager* hud = StartLevelWithHud(1, {0, 1, 5, 0});
  auto shown = [](UIButtonController* b) { return b->gameObject().activeSelf(); };
  EXPECT_TRUE(shown(hud->JumpButton()));
  EXPECT_TRUE(shown(hud->ChangeButton()));
  EXPECT_FALSE(shown(hud->GrowButton()));
  EXPECT_FALSE(shown(hud->ShrinkButton()));
  EXPECT_EQ(hud->JumpButton()->_buttonAnimator->GetTriggerCount("Activate"), 1);
  // The introduction is also stored with the progress under the button's own key, which is how a
  // later level's HUD knows of it.
  EXPECT_TRUE(GameManager::GetUIButtonSetState("jumpButton"));
  EXPECT_TRUE(GameManager::GetUIButtonSetState("cButton"));
  EXPECT_FALSE(GameManager::GetUIButtonSetState("zButton"));

  // The next level's HUD shows the introduced buttons as soon as it is created.
  GameObject::Destroy(&hud->gameObject());
  GameObject::Destroy(&level_->gameObject());
  // A frame is run so that the destroyed HUD and level are gone before the statics are reset and
  // the next HUD is built.
  runtime().Frame();
  QuoltLevel::ResetStatics();
  // No level is started and the unlock levels are all 9, so a button shown here can only come from
  // the stored state.
  Hud_Manager* next = game::BuildLevelHud(nullptr, {9, 9, 9, 9});
  runtime().Frame();
  EXPECT_TRUE(shown(next->JumpButton()));
  EXPECT_TRUE(shown(next->ChangeButton()));
  EXPECT_FALSE(shown(next->GrowButton()));
  EXPECT_EQ(next->JumpButton()->_buttonAnimator->GetTriggerCount("Activate"), 1);

  // A sign may introduce one at any time.
  next->GrowButton()->SetActiveUIButton();
  EXPECT_TRUE(shown(next->GrowButton()));
  EXPECT_TRUE(next->GrowButton()->getButtonSetState());
}

}  // namespace

namespace {

TEST_F(HudTest, EscapeOpensAndClosesThePausePanel) {
  Hud_Manager* hud = StartLevelWithHud(1);
  leveltest::Probe* probe = MakeProbe("Probe");
  runtime().Frame();
  (void)probe;
  auto& input = engine::InputSystem::Instance();
  // Press and release each get an input frame of their own. Without the release, the second press
  // would be no new push of the key.
  auto press = [&] {
    input.BeginFrame();
    input.OnKey("escape", true);
    runtime().Frame();
    input.BeginFrame();
    input.OnKey("escape", false);
    runtime().Frame();
  };
  press();
  EXPECT_TRUE(QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(hud->pauseCanvas->gameObject().activeSelf());
  press();
  EXPECT_FALSE(QuoltLevel::GameIsFreezed());
  EXPECT_FALSE(hud->pauseCanvas->gameObject().activeSelf());
  // The input system is shared by all tests, so its key state is cleared for the next one.
  engine::InputSystem::Reset();
}

TEST_F(HudTest, LosingTheFocusPausesTheLevelAndMutesTheSoundUntilItComesBack) {
  Hud_Manager* hud = StartLevelWithHud(1);
  leveltest::Probe* probe = MakeProbe("Probe");
  runtime().Frame();
  engine::AudioDevice& audio = engine::Audio::Device();
  // A volume other than full, so that restoring the old value can be told from simply setting it
  // to 1.
  audio.SetMasterVolume(0.7f);
  GameObject& panel = hud->pauseCanvas->gameObject();

  engine::AppFocus::Set(false);
  EXPECT_TRUE(QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(audio.masterVolume(), 0.0f);
  // Coming back: the sound returns as it was; the level waits for the player.
  engine::AppFocus::Set(true);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.7f);
  // A few frames in which an automatic resume would show itself.
  runtime().RunFrames(3);
  EXPECT_TRUE(QuoltLevel::GameIsFreezed());
  EXPECT_TRUE(panel.activeSelf());
  // Looking away again while paused pauses nothing twice.
  engine::AppFocus::Set(false);
  engine::AppFocus::Set(true);
  // Two losses of focus, but a single freeze report, because the level was already paused at the
  // second.
  EXPECT_EQ(probe->freezes, std::vector<bool>{true});

  // Resumed, then the HUD goes with its scene: a later focus change reaches nothing.
  hud->RestoreGameFromPauseMenu();
  // Focus is global and outlives the HUD, so a destroyed HUD must no longer react to it; otherwise
  // the loss below would freeze the level.
  GameObject::Destroy(&hud->gameObject());
  runtime().Frame();
  engine::AppFocus::Set(false);
  EXPECT_FALSE(QuoltLevel::GameIsFreezed());
  // Focus and volume are put back because both outlast this test.
  engine::AppFocus::Reset();
  audio.SetMasterVolume(1);
}

TEST_F(HudTest, LoadingBackgroundShowsTheLocalisedMessageAndHides) {
  game::Language::SetGameLanguage("es");
  GameObject* panel = GameObject::Create("Loading");
  auto* text = GameObject::Create("Text", &panel->transform())->AddComponent<engine::UIText>();
  auto* loading = panel->AddComponent<game::LoadingBackground>();
  loading->_loadingText = text;
  // Hidden first, so that the call below has to activate the panel itself as well as fill in the
  // text.
  panel->SetActive(false);
  loading->SetBlackBackground();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, "Cargando...");
  loading->DeactivateBackground();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

// The color badge by the coins shows the active color and that color's own symbol (the one its
// cubes and switches carry), follows every switch, and stays away in a level without colors.
TEST_F(HudTest, ColorBadgeStaysAwayInALevelWithoutColors) {
  Hud_Manager* hud = StartLevelWithHud(2);
  runtime().RunFrames(2);
  // The component is found and can be asked even though the badge object it controls is hidden.
  auto* badge = hud->gameObject().GetComponentInChildren<game::HudActiveColor>();
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->badge.get()->activeSelf()) << "no cube nor switch in this level";
  EXPECT_EQ(badge->Shown(), game::Quolt::ColorCubeColor::Null);
}

TEST_F(HudTest, ColorBadgeShowsTheActiveColorsSymbolAndFollowsTheSwitches) {
  using Color = game::Quolt::ColorCubeColor;
  game::ColorCubeValues cube;
  cube.cubeColor = Color::Red;
  // The cube is there before the level and the HUD are built, because a level without cubes or
  // switches gets no badge. The start color also has to be set before the start, so
  // StartLevelWithHud is not used here.
  GameObject::Instantiate(game::ColorCubePrefab(cube), engine::Vec3{3, 0, 0});
  level_ = MakeLevel(6);
  level_->startColor = Color::Yellow;
  Hud_Manager* hud = game::BuildLevelHud(nullptr);
  level_->hudCanvas = hud;
  ASSERT_TRUE(StartLevel(level_));
  runtime().RunFrames(1);
  auto* badge = hud->gameObject().GetComponentInChildren<game::HudActiveColor>();
  ASSERT_NE(badge, nullptr);
  ASSERT_TRUE(badge->badge.get()->activeInHierarchy());
  // Yellow is the start color and needs no switch. Null in the middle followed by Red checks that
  // the symbol goes away and comes back.
  for (Color c : {Color::Yellow, Color::Red, Color::Blue, Color::Null, Color::Red}) {
    SCOPED_TRACE(static_cast<int>(c));
    if (c != Color::Yellow) QuoltLevel::SwitchTriggerEvent(c);
    runtime().RunFrames(1);
    EXPECT_EQ(badge->Shown(), c);
    const engine::UIImage* symbol = badge->symbol.get();
    // Empty for Null, which selects the branch that expects the symbol to be switched off.
    const engine::SpriteRef expected = game::ColorSymbolSprite(c);
    if (expected) {
      ASSERT_TRUE(symbol->enabled() && symbol->sprite);
      EXPECT_EQ(symbol->sprite->image, expected->image) << "the color's own symbol";
    } else {
      EXPECT_FALSE(symbol->enabled()) << "no color, no symbol";
    }
    // The swatch is compared for Null too, so it has a set color even when no symbol is shown.
    const engine::Color art = game::ColorCubeArtColor(c);
    EXPECT_EQ(badge->swatch.get()->color, art);
  }
  // Each color a different symbol.
  EXPECT_NE(game::ColorSymbolSprite(Color::Red)->image, game::ColorSymbolSprite(Color::Blue)->image);
  EXPECT_NE(game::ColorSymbolSprite(Color::Red)->image, game::ColorSymbolSprite(Color::Yellow)->image);
  EXPECT_NE(game::ColorSymbolSprite(Color::Blue)->image, game::ColorSymbolSprite(Color::Yellow)->image);
}
