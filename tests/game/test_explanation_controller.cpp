// Tutorial explanation panels: the opening, text steps typed word by word with
// a tick each, picture steps from the streaming folder, one Accept press per
// step, and the closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/input/input_system.h"
#include "engine/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "game/core/asset_loading.h"
#include "game/level/level_sound.h"
#include "game/level_test_fixture.h"
#include "game/localisation/language.h"
#include "game/objects/explanation_controller.h"
#include "game/prefabs/authored_object.h"
#include "game/prefabs/explanation_prefab.h"

using game::Explanation_Controller;
using game::ExplanationGroup;
using game::Quolt;

namespace {

// Plays explanation panels through their whole sequence and checks what is shown, when, and which
// key press moves it on. Group, Text and Picture build the steps; MakePanel or BuildFromLevel
// turns them into a panel, and Frame and Until advance the runtime while a condition is watched. A
// panel opens its window, opens the sub-panel of the current step, waits until canContinueBool is
// true, and closes that sub-panel on a fresh Enter; after the last step the window closes. The
// animators' IsOpen flags and Reset trigger counts show the progress, and times are compared to
// within a frame.
ExplanationGroup Group(std::vector<Quolt::Explanation> steps) { return ExplanationGroup{std::move(steps)}; }
Quolt::Explanation Text(std::string key) { return {Quolt::ExplanationEnum::Texto, std::move(key), ""}; }
Quolt::Explanation Picture() { return {Quolt::ExplanationEnum::Imagen, "", "ignored.png"}; }

// The played clips pile up in one shared list, so a test that plays more than one panel has to
// clear it between them.
int WordTicks() {
  const auto& p = game::PlayedLevelClips();
  return static_cast<int>(std::count(p.begin(), p.end(), std::string("window_word")));
}

class ExplanationTest : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    leveltest::LevelTest::SetUp();
    // The input system is a single shared instance, so a key left down by one test is cleared
    // before the next. The texts go in before the language is chosen; es and ru are empty, so the
    // keys can be answered from en alone.
    engine::InputSystem::Reset();
    game::AssetOverrides::SetText(
        "Language", R"({"es": {}, "en": {"three": "Jump over gaps", "two": "Press Enter", "gap": "a  b"}, "ru": {}})");
    game::Language::SetGameLanguage("en");
  }

  // A panel (window animator on it) with a text sub-panel and a picture sub-panel,
  // each an animator on the parent of its graphic.
  Explanation_Controller* MakePanel(ExplanationGroup group) {
    auto* panel = engine::GameObject::Create("Explanation");
    mainAnim = panel->AddComponent<engine::Animator>();
    auto* textPanel = engine::GameObject::Create("TextPanel", &panel->transform());
    textAnim = textPanel->AddComponent<engine::Animator>();
    text = engine::GameObject::Create("Text", &textPanel->transform())->AddComponent<engine::UIText>();
    auto* imagePanel = engine::GameObject::Create("ImagePanel", &panel->transform());
    imageAnim = imagePanel->AddComponent<engine::Animator>();
    image = engine::GameObject::Create("Image", &imagePanel->transform())->AddComponent<engine::UIImage>();
    debug = engine::GameObject::Create("Debug", &panel->transform())->AddComponent<engine::UIText>();
    // The steps are handed over in _debugExplanation, which the panel plays by itself;
    // ShowInfoText is needed just to start another group.
    return panel->AddComponentWith<Explanation_Controller>([&](Explanation_Controller& c) {
      c._textComponent = text;
      c._imageComponent = image;
      c._mainAnimator = mainAnim;
      c._textDebugComponent = debug;
      c._debugExplanation = std::move(group);
    });
  }

  // One frame; `press` puts Enter down at its start, `hold` keeps it down.
  void Frame(bool press = false) {
    // Input has to be advanced before the key goes down, so that the press counts as new in the
    // frame that runs next. Enter stays down over later calls until Release, which runs no frame
    // itself.
    engine::InputSystem::Instance().BeginFrame();
    if (press) engine::InputSystem::Instance().OnKey("enter", true);
    runtime().Frame();
  }
  void Release() { engine::InputSystem::Instance().OnKey("enter", false); }
  // Frames until the condition holds; answers the time it held at (-1 if it never did).
  float Until(const std::function<bool()>& done, int maxFrames = 600) {
    // A frame runs before each test of the condition, so even one that already holds costs a
    // frame, and the answer is the time of the frame in which it was first seen. 600 frames are 10
    // s.
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return engine::Time::time();
    }
    return -1;
  }

  engine::Animator* mainAnim = nullptr;
  engine::Animator* textAnim = nullptr;
  engine::Animator* imageAnim = nullptr;
  engine::UIText* text = nullptr;
  engine::UIText* debug = nullptr;
  engine::UIImage* image = nullptr;
};

// A timed wait ends on a frame boundary, so it can miss its nominal length by one frame; the 1e-4
// covers float rounding.
constexpr float kFrame = 1.0f / 60.0f + 1e-4f;

}  // namespace

TEST_F(ExplanationTest, ATextStepTypesItsWordsApartWaitsForAcceptAndTheWindowCloses) {
  engine::LogCapture log;
  Explanation_Controller* c = MakePanel(Group({Text("three")}));
  const float opened = Until([&] { return mainAnim->GetBool("IsOpen"); });
  ASSERT_GE(opened, 0);
  EXPECT_EQ(mainAnim->GetTriggerCount("Reset"), 1);

  std::vector<float> typedAt;
  std::vector<std::string> shown;
  const float waiting = Until([&] {
    if (!text->text.empty() && (shown.empty() || shown.back() != text->text)) {
      shown.push_back(text->text);
      typedAt.push_back(engine::Time::time());
    }
    return c->canContinueBool();
  });
  ASSERT_GE(waiting, 0);
  EXPECT_TRUE(textAnim->GetBool("IsOpen"));
  EXPECT_FALSE(imageAnim->GetBool("IsOpen"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Jump ", "Jump over ", "Jump over gaps "}));
  EXPECT_EQ(WordTicks(), 3);
  ASSERT_EQ(typedAt.size(), 3u);
  // Counted from the opening, the words come at 0.5, 0.6 and 0.7 s, and Accept is taken from 1.0
  // s.
  EXPECT_NEAR(typedAt[0] - opened, 0.5f, kFrame);
  EXPECT_NEAR(typedAt[1] - typedAt[0], 0.1f, kFrame);
  EXPECT_NEAR(typedAt[2] - typedAt[1], 0.1f, kFrame);
  // The last word's 0.1 s, then the 0.2 s cooldown before Accept is taken.
  EXPECT_NEAR(waiting - typedAt[2], 0.3f, kFrame);

  // Nothing happens without Accept.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(textAnim->GetBool("IsOpen"));
  EXPECT_TRUE(mainAnim->GetBool("IsOpen"));

  Frame(/*press=*/true);
  Release();
  const float pressedAt = engine::Time::time();
  EXPECT_FALSE(textAnim->GetBool("IsOpen"));
  const float windowClosed = Until([&] { return !mainAnim->GetBool("IsOpen"); });
  // The sub-panel closes in the frame of the press, the window 0.1 s later, and the routine ends
  // 0.5 s after that without switching the object off.
  EXPECT_NEAR(windowClosed - pressedAt, 0.1f, kFrame);
  const float finished = Until([&] { return log.Contains("Fin de rutina de explicacion"); });
  EXPECT_NEAR(finished - windowClosed, 0.5f, kFrame);
  EXPECT_TRUE(c->gameObject().activeSelf());
}

TEST_F(ExplanationTest, OnePressAdvancesOneStepAndEarlyPressesAreIgnored) {
  Explanation_Controller* c = MakePanel(Group({Text("two"), Text("three")}));
  // Held down from the first frame on: a press before the panel waits counts for nothing.
  Frame(/*press=*/true);
  // Enter is still down when the panel starts to wait, but a held key gives no new press, so the
  // step stays open.
  ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(text->text, "Press Enter ");
  EXPECT_TRUE(c->canContinueBool());
  Release();

  // One press, then held for a second: only the first step ends.
  Frame(/*press=*/true);
  // canContinueBool alone does not tell which step is waiting, so the text is tested with it.
  // Enter is still held from the press that ended the first step.
  ASSERT_GE(Until([&] { return text->text == "Jump over gaps " && c->canContinueBool(); }), 0);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(c->canContinueBool());
  EXPECT_TRUE(mainAnim->GetBool("IsOpen"));
  // Each step began with a reset of both sub-panels.
  EXPECT_EQ(textAnim->GetTriggerCount("Reset"), 2);
  EXPECT_EQ(imageAnim->GetTriggerCount("Reset"), 2);
  Release();
  Frame(/*press=*/true);
  Release();
  EXPECT_GE(Until([&] { return !mainAnim->GetBool("IsOpen"); }), 0);
}

TEST_F(ExplanationTest, APressWhileTheWordsAreTypedDoesNotEndTheStep) {
  Explanation_Controller* c = MakePanel(Group({Text("three")}));
  ASSERT_GE(Until([&] { return text->text == "Jump "; }), 0);
  Frame(/*press=*/true);  // typing: the panel does not wait for Accept yet
  Release();
  ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
  // Half a second of frames shows that the early press was not kept and applied once waiting
  // began.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(c->canContinueBool());
  EXPECT_TRUE(textAnim->GetBool("IsOpen"));
  Frame(/*press=*/true);
  Release();
  EXPECT_FALSE(textAnim->GetBool("IsOpen"));
}

TEST_F(ExplanationTest, WordsSplitAtEveryBlankAndAMissingKeyIsTypedAsItsAnswer) {
  struct Case {
    const char* key;
    std::string typed;
    int ticks;
  };
  // Each piece is typed with a blank after it and ticks once, even an empty one: the two blanks in
  // the gap text split it into a, nothing and b, which gives three ticks and a blank at the end.
  // The answer for a missing key has one blank inside, hence two ticks.
  for (const Case& k : {Case{"gap", "a  b ", 3}, Case{"no_such_key", "@NULL-> no_such_key ", 2}}) {
    SCOPED_TRACE(k.key);
    game::ClearPlayedLevelClips();
    Explanation_Controller* c = MakePanel(Group({Text(k.key)}));
    ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
    EXPECT_EQ(text->text, k.typed);
    EXPECT_EQ(WordTicks(), k.ticks);
    engine::GameObject::Destroy(&c->gameObject());
    Frame();
  }
}

TEST_F(ExplanationTest, APictureStepShowsTheStreamingPictureAsAWholeTextureSprite) {
  engine::LogCapture log;
  Explanation_Controller* c = MakePanel(Group({Picture()}));
  const float opened = Until([&] { return mainAnim->GetBool("IsOpen"); });
  const float shown = Until([&] { return imageAnim->GetBool("IsOpen"); });
  EXPECT_NEAR(shown - opened, 0.5f, kFrame);
  EXPECT_EQ(debug->text, "Exist: True");
  ASSERT_TRUE(image->sprite);
  ASSERT_TRUE(image->sprite->image);
  EXPECT_EQ(image->sprite->rect.width, image->sprite->image->width());
  EXPECT_EQ(image->sprite->rect.height, image->sprite->image->height());
  EXPECT_GT(image->sprite->rect.width, 0);
  EXPECT_FLOAT_EQ(image->sprite->pixelsPerUnit, 100);
  EXPECT_FLOAT_EQ(image->sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(image->sprite->pivot.y, 0.5f);
  EXPECT_FALSE(log.Contains("Imagen no cargada"));
  const float waiting = Until([&] { return c->canContinueBool(); });
  // No words are typed, so just the 0.2 s cooldown is left, against 0.3 s after the last word of a
  // text.
  EXPECT_NEAR(waiting - shown, 0.2f, kFrame);
  Frame(/*press=*/true);
  Release();
  EXPECT_FALSE(imageAnim->GetBool("IsOpen"));
  // A group without text may never have set IsOpen on the text animator, so a missing parameter
  // counts as closed.
  EXPECT_TRUE(textAnim->HasParameter("IsOpen") ? !textAnim->GetBool("IsOpen") : true);
}

TEST_F(ExplanationTest, AMissingPictureFileIsLoggedAndTheSubPanelOpensWithItsOldPicture) {
  const auto root = engine::Resources::ContentRoot();
  const auto empty = std::filesystem::path(QUOLT_TEST_OUTPUT_DIR) / "explanation_empty_content";
  std::filesystem::create_directories(empty / "streaming");
  engine::Resources::SetContentRoot(empty);
  engine::LogCapture log;
  Explanation_Controller* c = MakePanel(Group({Picture()}));
  auto before = engine::Sprite::Create(std::make_shared<engine::Image>(4, 4));
  image->sprite = before;
  // The outcome is stored instead of asserted, because a failing ASSERT would leave the test here
  // while the content root, which is shared, still pointed at the empty folder.
  const bool opened = Until([&] { return imageAnim->GetBool("IsOpen"); }) >= 0;
  engine::Resources::SetContentRoot(root);
  EXPECT_TRUE(opened);
  EXPECT_EQ(debug->text, "Exist: False");
  EXPECT_TRUE(log.Contains("Imagen no cargada"));
  EXPECT_EQ(image->sprite, before);
  EXPECT_GE(Until([&] { return c->canContinueBool(); }), 0);
}

TEST_F(ExplanationTest, ShowInfoTextAgainRestartsFromTheOpeningWithTheNewGroup) {
  Explanation_Controller* c = MakePanel(Group({Text("three")}));
  ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
  c->ShowInfoText(Group({Text("two")}));
  Frame();
  EXPECT_FALSE(mainAnim->GetBool("IsOpen") && text->text == "Press Enter ");
  EXPECT_GE(Until([&] { return text->text == "Press Enter " && c->canContinueBool(); }), 0);
  EXPECT_EQ(mainAnim->GetTriggerCount("Reset"), 2);
}

// ---- built from a level file ----

namespace {
// Packs the steps as a level file would carry them, a JSON text inside a string property, and
// switches the built object on. A null result is passed back for the caller to assert on.
engine::GameObject* BuildFromLevel(const std::string& steps) {
  game::AuthoredObject obj;
  obj.file = "tutorial.tmj";
  obj.id = 4;
  obj.className = "Explanation";
  obj.isPoint = true;
  obj.properties["steps"] = {{"type", "string"}, {"value", steps}};
  engine::GameObject* go = game::BuildExplanation(obj);
  if (go) go->SetActive(true);
  return go;
}
}  // namespace

TEST_F(ExplanationTest, ALevelPanelOpensItsWindowAndSubPanelsAsItsStepsPlay) {
  engine::GameObject* go =
      BuildFromLevel(R"([{"eventClass": 0, "textString": "two", "imageUrl": ""}, {"eventClass": 1}])");
  ASSERT_NE(go, nullptr);
  auto* c = go->GetComponent<Explanation_Controller>();
  ASSERT_NE(c, nullptr);
  auto* window = c->_mainAnimator->gameObject().transform().Find("Window");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->gameObject().activeSelf());
  ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
  EXPECT_TRUE(window->gameObject().activeSelf());
  EXPECT_EQ(c->_textComponent->text, "Press Enter ");
  EXPECT_TRUE(c->_textComponent->gameObject().activeInHierarchy());
  EXPECT_FALSE(c->_imageComponent->gameObject().activeInHierarchy());
  Frame(/*press=*/true);
  Release();
  ASSERT_GE(Until([&] { return c->_imageComponent->gameObject().activeInHierarchy(); }), 0);
  EXPECT_FALSE(c->_textComponent->gameObject().activeInHierarchy());
  // The second step gave no imageUrl, and a picture is found all the same.
  EXPECT_TRUE(c->_imageComponent->sprite != nullptr);
  ASSERT_GE(Until([&] { return c->canContinueBool(); }), 0);
  Frame(/*press=*/true);
  Release();
  ASSERT_GE(Until([&] { return !window->gameObject().activeSelf(); }), 0);
}

TEST_F(ExplanationTest, StepsThatAreNotAnArrayAreAnErrorLineAndThePanelHasNone) {
  engine::LogCapture log;
  engine::GameObject* go = BuildFromLevel(R"({"eventClass": 0})");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(log.Contains("tutorial.tmj"));
  EXPECT_TRUE(log.Contains("steps"));
  auto* c = go->GetComponent<Explanation_Controller>();
  EXPECT_TRUE(c->_debugExplanation._eventsArray.empty());
  // With no steps the panel still runs its routine to the end, so a bad property neither crashes
  // nor hangs it.
  EXPECT_GE(Until([&] { return log.Contains("Fin de rutina de explicacion"); }), 0);
}
