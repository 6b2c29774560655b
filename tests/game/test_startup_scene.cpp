// The start-up scene: adverts first, then the language scene; and the whole flow to the menu.
#include "test_menu_fixture.h"

#include "engine/log.h"
#include "game/services/ads_manager.h"
#include "game/ui/init_scene.h"

TEST_F(MenuTest, StartupInitialisesAdvertsThenLoadsTheLanguageScene) {
  ASSERT_TRUE(runtime().LoadSceneNow("InitScene"));
  runtime().Frame();
  // The scene lets a frame go by before it calls the advert service, so a check straight after
  // loading must find no call yet.
  EXPECT_TRUE(adverts().initializeCalls().empty()) << "one frame passes first";
  runtime().RunFrames(2);
  ASSERT_EQ(adverts().initializeCalls().size(), 1u);
  EXPECT_EQ(adverts().initializeCalls()[0].gameId, game::InitScene::GetPlatformId());
  EXPECT_EQ(adverts().initializeCalls()[0].gameId, "0000000") << "the shipped setting";
  EXPECT_FALSE(adverts().initializeCalls()[0].testMode);
  EXPECT_EQ(scene(), "LanguageScene");
}

TEST_F(MenuTest, StartupWaitsForTheAdvertServiceWithoutALimit) {
  // The initialise call now leaves the service not ready, which holds the scene in its wait. The
  // 600 frames show that no timeout moves it on.
  adverts().SetInitializeMakesReady(false);
  ASSERT_TRUE(runtime().LoadSceneNow("InitScene"));
  runtime().RunFrames(600);
  EXPECT_EQ(scene(), "InitScene");
  // Readiness arrives from outside here, and the waiting scene notices it within two frames.
  adverts().SetInitialized(true);
  runtime().RunFrames(2);
  EXPECT_EQ(scene(), "LanguageScene");
}

TEST_F(MenuTest, FlowWithAStoredLanguageGoesFromStartupToTheTitleView) {
  // A record with a language has to exist before the scene loads, because that is what lets the
  // language scene pass without a click.
  StoreProgress(15, 1, 0, "es");
  ASSERT_TRUE(runtime().LoadSceneNow("InitScene"));
  ASSERT_TRUE(runtime().RunUntil([&] { return scene() == "LanguageScene"; }, 10));
  // No buttons: straight on to the main scene 0.8 s later.
  ASSERT_TRUE(runtime().RunUntil([&] { return scene() == "MainScene"; }, 60));
  runtime().RunFrames(2);
  EXPECT_EQ(game::Language::GetGameLanguage(), "es");
  auto* title = Title();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->activeSelf());
  EXPECT_FALSE(Selector()->gameObject().activeSelf());
}

TEST_F(MenuTest, FirstLaunchFlowAsksForTheLanguageAndSavesIt) {
  ASSERT_TRUE(runtime().LoadSceneNow("InitScene"));
  ASSERT_TRUE(runtime().RunUntil([&] { return scene() == "LanguageScene"; }, 10));
  // The 0.8 s that a stored language needs is 48 frames at 60 a second, so still being here after
  // 60 frames means the scene is waiting and not merely slow.
  runtime().RunFrames(60);
  EXPECT_EQ(scene(), "LanguageScene") << "waits for a choice";
  auto* ru = engine::GameObject::Find("Button_ru");
  ASSERT_NE(ru, nullptr);
  ru->GetComponent<engine::UIButton>()->Click();
  ASSERT_TRUE(runtime().RunUntil([&] { return scene() == "MainScene"; }, 60));
  runtime().RunFrames(2);
  // An unset language turns into an empty string, so a missing save fails the comparison instead
  // of reading an empty optional.
  EXPECT_EQ(game::GameManager::GetPersistenceData().gameLanguage.value_or(""), "ru");
  // The first start is reported once the record is made.
  ASSERT_FALSE(analytics().Events().empty());
  EXPECT_EQ(analytics().Events().back().name, "StartOnAndroid");
}

TEST_F(MenuTest, AdvertGameIdComesFromTheEnvironmentBeforeTheContentSetting) {
  ::setenv("QUOLT_ADVERT_GAME_ID", "1234567", 1);
  EXPECT_EQ(game::InitScene::GetPlatformId(), "1234567");
  ::unsetenv("QUOLT_ADVERT_GAME_ID");
  // With the variable gone the content setting returns at once, so the id is looked up on each
  // call and not kept from the first. Removing the variable also keeps it from later tests in the
  // same process.
  EXPECT_EQ(game::InitScene::GetPlatformId(), "0000000");
}
