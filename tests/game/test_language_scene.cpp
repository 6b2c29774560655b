// The language scene: when it asks, when it goes straight on, and how a choice is taken.
#include "test_menu_fixture.h"

#include "engine/log.h"

namespace {

// Takes the language scene from its stored settings to the main scene. Each Opening row pairs what
// is stored and requested with whether the scene should ask; the other tests choose by click,
// keyboard or gamepad. Settings are made before the scene loads, and a frame then runs before its
// objects are examined. A valid stored language leads through the loading screen to the main
// scene, while a choice first stores the language and hides the buttons.
struct Opening {
  const char* name;
  const char* stored;  // nullptr: nothing stored
  bool changeRequested;
  bool asks;
};

}  // namespace

TEST_F(MenuTest, LanguageSceneAsksOnlyWithoutAValidLanguageOrOnRequest) {
  const Opening cases[] = {
      {"nothing stored", nullptr, false, true},
      {"stored es", "es", false, false},
      {"stored ru", "ru", false, false},
      {"stored fr", "fr", false, true},
      {"stored es, change asked", "es", true, true},
  };
  for (const Opening& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row stored. The change request is set for every row as well, since
    // it is static and would carry over.
    engine::Prefs::DeleteAll();
    if (c.stored) StoreProgress(15, 1, 0, c.stored);
    game::Language::SetCanChangeLanguage(c.changeRequested);
    engine::LogCapture log;
    ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
    runtime().Frame();
    // With nothing stored the message ends after the colon and space, and it must still appear
    // exactly once.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, std::string("El idioma actual es: ") + (c.stored ? c.stored : "")), 1);
    auto* hud = engine::GameObject::FindObjectOfType<game::Hud_Language>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->IsChoosing(), c.asks);
    // The argument includes inactive objects; without it the loading screen could not be found in
    // the rows where it is hidden.
    auto* loading = engine::GameObject::FindObjectOfType<game::LoadingBackground>(true);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->gameObject().activeSelf(), !c.asks) << "the loading screen hides for the buttons";
    EXPECT_EQ(hud->focusButtons.at(0)->activeSelf(), c.asks);
    // One second, past the 0.8 s wait, so a scene still open now is really waiting for a choice.
    runtime().RunFrames(60);
    EXPECT_EQ(scene(), c.asks ? "LanguageScene" : "MainScene");
    // Rows that do not ask all have a stored language, so the pointer is not null here.
    if (!c.asks) {
      EXPECT_EQ(game::Language::GetGameLanguage(), c.stored);
    }
  }
}

TEST_F(MenuTest, StoredLanguageLoadsTheMainSceneAfterEightTenthsOfASecond) {
  StoreProgress(15, 1, 0, "es");
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  runtime().RunFrames(46);  // 0.77 s
  EXPECT_EQ(scene(), "LanguageScene");
  // 50 frames in all are 0.83 s, so the change must fall between 0.77 s and 0.83 s.
  runtime().RunFrames(4);
  EXPECT_EQ(scene(), "MainScene");
}

TEST_F(MenuTest, PickingALanguageShowsTheLoadingTextInItAndHidesTheButtons) {
  game::Language::SetCanChangeLanguage(true);
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  runtime().Frame();
  engine::LogCapture log;
  engine::GameObject::Find("Button_ru")->GetComponent<engine::UIButton>()->Click();
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "El nuevo idioma es: ru"), 1);
  EXPECT_EQ(game::Language::GetGameLanguage(), "ru");
  // The choice uses up the request; otherwise the next visit would ask again.
  EXPECT_FALSE(game::Language::CanChangeLanguage());
  auto* loading = engine::GameObject::FindObjectOfType<game::LoadingBackground>(true);
  EXPECT_TRUE(loading->gameObject().activeSelf());
  EXPECT_EQ(loading->_loadingText->text, game::Language::GetREALLanString("loadingMessage"));
  // The comparison above holds for whatever the lookup returns, so the text must also not begin
  // with @NULL.
  EXPECT_EQ(loading->_loadingText->text.rfind("@NULL", 0), std::string::npos);
  auto* hud = engine::GameObject::FindObjectOfType<game::Hud_Language>();
  EXPECT_FALSE(hud->focusButtons.at(0)->activeSelf());
  // A second choice in the same visit is not taken.
  hud->focusButtons.at(1)->GetComponent<engine::UIButton>()->Click();
  // The button at index 1 is English, so a second choice that was taken would show as "en".
  EXPECT_EQ(game::Language::GetGameLanguage(), "ru");
  runtime().RunFrames(50);
  EXPECT_EQ(scene(), "MainScene");
}

TEST_F(MenuTest, LanguageButtonsShowFixedNamesAndFollowTheKeyboard) {
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  runtime().Frame();
  auto label = [](const char* button) {
    return engine::GameObject::Find(button)->GetComponentInChildren<engine::UIText>()->text;
  };
  EXPECT_EQ(label("Button_es"), "Español");
  EXPECT_EQ(label("Button_en"), "English");
  EXPECT_EQ(label("Button_ru"), "Русский");
  auto* hud = engine::GameObject::FindObjectOfType<game::Hud_Language>();
  EXPECT_EQ(hud->focusedIndex(), 1) << "English in the middle has the focus first";
  // Holding right moves once; a second push moves again but not past the end.
  Key("rightArrow", true);
  // The key stays down for ten frames, yet the focus may only go from 1 to 2.
  runtime().RunFrames(10);
  Key("rightArrow", false);
  runtime().Frame();
  EXPECT_EQ(hud->focusedIndex(), 2);
  Tap("d");
  EXPECT_EQ(hud->focusedIndex(), 2);
  // Two separate taps go from 2 to 0, the Spanish button, which enter then picks.
  Tap("a");
  Tap("a");
  EXPECT_EQ(hud->focusedIndex(), 0);
  Tap("enter");
  EXPECT_EQ(game::Language::GetGameLanguage(), "es");
}

TEST_F(MenuTest, LanguageButtonsFollowTheGamepadsDpad) {
  ASSERT_TRUE(runtime().LoadSceneNow("LanguageScene"));
  runtime().Frame();
  auto* hud = engine::GameObject::FindObjectOfType<game::Hud_Language>();
  ASSERT_EQ(hud->focusedIndex(), 1);
  input().OnGamepadConnected(true);
  // Holds the button for ten frames and releases it in a frame of its own, so that the next push
  // counts as new.
  auto push = [&](const char* button) {
    input().OnGamepadButton(button, true);
    runtime().RunFrames(10);
    input().OnGamepadButton(button, false);
    runtime().Frame();
  };
  push("dpad/right");
  EXPECT_EQ(hud->focusedIndex(), 2) << "held for ten frames, the d-pad steps once";
  push("dpad/left");
  push("dpad/left");
  EXPECT_EQ(hud->focusedIndex(), 0);
  // Confirms the focused button, just as enter does on the keyboard.
  push("buttonSouth");
  EXPECT_EQ(game::Language::GetGameLanguage(), "es");
}
