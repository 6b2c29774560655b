// Adverts: the rewarded unlock, the death advert through the figure controller's seam, and
// the local stand-in advert.
#include "test_menu_fixture.h"

#include "engine/log.h"
#include "engine/random/random.h"
#include "engine/storage/key_value_store.h"
#include "game/services/ads_manager.h"
#include "player_test_world.h"

using engine::ShowResult;

namespace {

game::AdReward* Reward() { return engine::GameObject::FindObjectOfType<game::AdReward>(); }

}  // namespace

TEST_F(MenuTest, WatchedRewardedVideoOpensTheLevelStampsAndReloads) {
  engine::Clock::SetNowForTests(engine::DateTime::FromParts(2026, 5, 4, 23, 59, 0));
  StoreProgress(15, 4, 3);
  // The scene is opened by level number, counted from one, while progress, analytics and
  // selectedIndex count from zero: level 5 is index 4 below.
  OpenMainScene(5);
  game::MainLevels_Manager* m = Selector();
  ASSERT_TRUE(m->_adsButton->gameObject().activeSelf());
  // The result has to be chosen before the click, because the recording service reports it during
  // Show: the checks below run without a frame in between.
  adverts().SetShowResult(ShowResult::Finished);
  engine::LogCapture log;
  m->_adsButton->Click();
  EXPECT_EQ(adverts().shows(), std::vector<std::string>{"rewardedVideo"});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Video Termino"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "se procede a desbloquear el nivel: 4"), 1);
  EXPECT_EQ(game::GameManager::GetLevelJsonData(4), game::Quolt::QuoltLevelData(true));
  EXPECT_EQ(game::GameManager::GetLevelJsonData(3), game::Quolt::QuoltLevelData(true)) << "others untouched";
  EXPECT_EQ(engine::Prefs::GetString("AdsTimeCheck"), "2026-05-05 00:01:00") << "two minutes on, across midnight";
  ASSERT_FALSE(analytics().Events().empty());
  EXPECT_EQ(analytics().Events().back().name, "Level_Ad_Unlock");
  EXPECT_EQ(analytics().Events().back().values.at(0).second, engine::AnalyticsValue(4));
  runtime().Frame();
  // The main scene again, with level 5 now enterable.
  runtime().RunFrames(2);
  // Fetched anew, because the reload replaced the scene that the earlier pointer belonged to.
  m = Selector();
  ASSERT_EQ(m->selectedIndex(), 4);
  EXPECT_TRUE(m->_playButton->activeSelf());
  EXPECT_FALSE(m->_adsButton->gameObject().activeSelf());
}

TEST_F(MenuTest, SkippedOrFailedVideoChangesNothing) {
  StoreProgress(15, 4, 3);
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Failed}) {
    SCOPED_TRACE(engine::ShowResultName(result));
    OpenMainScene(5);
    adverts().SetShowResult(result);
    const std::string before = engine::Prefs::GetString("QuoltData");
    // Capturing starts after the scene is open, so only lines from the reward attempt are counted.
    engine::LogCapture log;
    Selector()->SendRewardByCurrentLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        result == ShowResult::Skipped
                            ? "Se skipeo el video"
                            : "The ad did not finish due to an error, but reward have been calculated if is in editor"),
              1);
    EXPECT_EQ(engine::Prefs::GetString("QuoltData"), before);
    EXPECT_FALSE(engine::Prefs::HasKey("AdsTimeCheck"));
    EXPECT_EQ(Reward()->targetLevelToUnlock(), 4) << "the target stays set";
    runtime().Frame();
    EXPECT_FALSE(runtime().sceneLoadPending());
  }
}

TEST_F(MenuTest, RewardButtonDoesNothingOnAnOpenLevelAndUnlockWithoutTargetIsANoOp) {
  StoreProgress(15, 4, 3);
  OpenMainScene(2);
  Selector()->SendRewardByCurrentLevel();
  EXPECT_TRUE(adverts().shows().empty());
  const std::string before = engine::Prefs::GetString("QuoltData");
  // The refused request above set no target, so this direct call runs without one.
  Reward()->UnlockTargetLevel();
  EXPECT_EQ(engine::Prefs::GetString("QuoltData"), before);
  EXPECT_FALSE(engine::Prefs::HasKey("AdsTimeCheck"));
}

TEST_F(MenuTest, RewardListenerLeavesWithItsScene) {
  OpenMainScene();
  EXPECT_EQ(adverts().listenerCount(), 1);
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  EXPECT_EQ(adverts().listenerCount(), 0);
  adverts().Finish("rewardedVideo", ShowResult::Finished);  // nobody left to reward
  EXPECT_FALSE(runtime().sceneLoadPending());
}

// The death advert: one chance in two, at most once a minute, shown as the service's default.
TEST(DeathAdvert, InstalledHookShowsTheDefaultAdvertWithinTheLimits) {
  engine::Prefs::DeleteAll();
  engine::Clock::SetNowForTests(engine::DateTime::FromParts(2026, 3, 1, 12, 0, 0));
  engine::RecordingAdverts adverts;
  // The service is a local of this test and is held by pointer, so it must be taken out again
  // before the test returns.
  engine::Adverts::SetService(&adverts);
  game::AdsManager::InstallDeathAdvert();
  // Finds the first seed whose first draw falls on the wanted side of 0.5. Reseeding with it later
  // repeats that draw, which works only while the advert's draw is the first one taken after
  // InitState.
  auto seedFor = [](bool pass) {
    for (std::uint64_t s = 1;; ++s) {
      engine::Random::InitState(s);
      if ((engine::Random::Value() >= 0.5f) == pass) return s;
    }
  };
  const std::uint64_t pass = seedFor(true), miss = seedFor(false);
  {
    player_test::World w;
    w.Floor();
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
    w.Settle();
    auto die = [&](std::uint64_t seed) {
      engine::Random::InitState(seed);
      figure->DestroyQuoltPlayerLife();
      w.rt.RunFrames(220);
    };
    // No advert has been shown yet, so the draw alone can account for the empty list.
    die(miss);
    EXPECT_TRUE(adverts.shows().empty()) << "the draw said no";
    die(pass);
    EXPECT_EQ(adverts.shows(), std::vector<std::string>{engine::AdvertService::kDefaultPlacement});
    engine::Clock::AdvanceForTests(30);
    // The draw says yes this time, which leaves the time limit as the only thing holding the
    // advert back.
    die(pass);
    EXPECT_EQ(adverts.shows().size(), 1u) << "within the minute";
    // 30 and 31 seconds make 61 since the advert that was shown, just past the minute.
    engine::Clock::AdvanceForTests(31);
    die(pass);
    EXPECT_EQ(adverts.shows().size(), 2u);
  }
  // The hook is shared by all figure controllers, so leaving it set would let later tests in this
  // process ask for adverts.
  game::QuoltPlayerController::AdvertShowHook() = nullptr;
  engine::Adverts::SetService(nullptr);
  engine::Clock::SetNowForTests(std::nullopt);
}

// The local stand-in: watched to the end it finishes; its Skip button skips.
class StandInListener : public engine::AdvertListener {
 public:
  // One line of text per callback, in the order they arrive, so a test can check the sequence as
  // well as the result.
  std::vector<std::string> seen;
  void OnAdvertReady(const std::string& p) override { seen.push_back("ready " + p); }
  void OnAdvertError(const std::string& m) override { seen.push_back("error " + m); }
  void OnAdvertStarted(const std::string& p) override { seen.push_back("started " + p); }
  void OnAdvertFinished(const std::string& p, ShowResult r) override {
    seen.push_back(std::string("finished ") + p + " " + engine::ShowResultName(r));
  }
};

TEST_F(MenuTest, LocalStandInFinishesWhenWatchedAndSkipsOnItsButton) {
  engine::LocalAdvertService local;
  StandInListener listener;
  local.AddListener(&listener);
  // Adding the same listener twice registers it once; otherwise each callback would be written
  // down twice.
  local.AddListener(&listener);
  EXPECT_EQ(local.listenerCount(), 1);
  EXPECT_FALSE(local.IsReady("rewardedVideo"));
  // Showing before Initialize still reports back, so a caller waiting for the finish is not left
  // hanging.
  local.Show("rewardedVideo");
  EXPECT_EQ(listener.seen.back(), "finished rewardedVideo Failed") << "not initialised";
  local.Initialize("0000000", false);
  EXPECT_TRUE(local.IsInitialized());
  EXPECT_TRUE(local.IsReady("rewardedVideo"));

  // Emptied before each run so that entry 0 is the start and entry 1 the finish.
  listener.seen.clear();
  local.Show("rewardedVideo");
  EXPECT_EQ(listener.seen, std::vector<std::string>{"started rewardedVideo"});
  EXPECT_FALSE(local.IsReady("rewardedVideo")) << "one advert at a time";
  ASSERT_NE(engine::GameObject::Find(engine::LocalAdvertService::kStandInName), nullptr);
  // The end must fall after frame 240 and no later than frame 302.
  runtime().RunFrames(60 * 4);
  EXPECT_TRUE(local.IsShowing());
  runtime().RunFrames(62);
  EXPECT_FALSE(local.IsShowing());
  EXPECT_EQ(listener.seen.at(1), "finished rewardedVideo Finished");
  // IsShowing has already turned false; the object itself is given one more frame to go.
  runtime().Frame();
  EXPECT_EQ(engine::GameObject::Find(engine::LocalAdvertService::kStandInName), nullptr);

  // The stand-in survives a scene change and the Skip button skips.
  listener.seen.clear();
  local.Show(engine::AdvertService::kDefaultPlacement);
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  runtime().RunFrames(30);
  auto* skip = engine::GameObject::Find("SkipButton");
  ASSERT_NE(skip, nullptr);
  skip->GetComponent<engine::UIButton>()->Click();
  EXPECT_EQ(listener.seen.at(1), std::string("finished ") + engine::AdvertService::kDefaultPlacement + " Skipped");
  EXPECT_TRUE(local.IsReady("rewardedVideo"));

  // Back (Escape) skips as well, after the same half second.
  listener.seen.clear();
  local.Show("rewardedVideo");
  runtime().RunFrames(40);
  EXPECT_NE(engine::GameObject::Find("FocusRing"), nullptr) << "the Skip button shows it has the focus";
  Tap("escape");
  EXPECT_FALSE(local.IsShowing());
  EXPECT_EQ(listener.seen.at(1), "finished rewardedVideo Skipped");

  // Enter skips too, once the first half second has passed.
  listener.seen.clear();
  local.Show("rewardedVideo");
  Tap("enter");
  EXPECT_TRUE(local.IsShowing()) << "too soon";
  // The early Enter must not have ended or queued anything; the same key works once these frames
  // have passed.
  runtime().RunFrames(30);
  Tap("enter");
  EXPECT_FALSE(local.IsShowing());
  EXPECT_EQ(listener.seen.at(1), "finished rewardedVideo Skipped");
  // The listener is declared after the service and so is destroyed first; removing it keeps the
  // service from holding a dead pointer.
  local.RemoveListener(&listener);
}
