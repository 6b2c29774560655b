// Service singletons, the asset registry's stand-by assets and the build flags.
#include "engine/scene/game_object.h"
#include "game/core/game_elements.h"
#include "game/core/game_manager.h"
#include "game/core/helper.h"
#include "game/localisation/language.h"
#include "game_core_fixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using game::GameElements;
using game::GameManager;

namespace {

class SingletonTest : public GameServicesTest {};

TEST_F(SingletonTest, FirstAccessCreatesANamedObjectThatSurvivesSceneLoads) {
  // The scene builds nothing, so whatever is found after loading it must have survived from
  // before.
  runtime().RegisterScene("MainScene", [] {});
  LogCapture log;
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject().name, "(singleton) GameManager");
  EXPECT_EQ(log.lines().size(), 0u);

  GameManager::SetCurrentLevel(3);
  ASSERT_TRUE(runtime().LoadSceneNow("MainScene"));
  EXPECT_EQ(GameManager::Instance(), gm);
  // The value set before the load is still there, so the state was kept along with the object.
  EXPECT_EQ(GameManager::CurrentLevel(), 3);
  EXPECT_EQ(GameObject::Find("(singleton) GameManager"), &gm->gameObject());
}

TEST_F(SingletonTest, EachServiceGetsItsOwnObject) {
  GameManager* gm = GameManager::Instance();
  GameElements* ge = GameElements::Instance();
  game::Language* lang = game::Language::Instance();
  ASSERT_TRUE(gm && ge && lang);
  EXPECT_EQ(ge->gameObject().name, "(singleton) GameElements");
  EXPECT_EQ(lang->gameObject().name, "(singleton) Language");
  EXPECT_NE(&gm->gameObject(), &ge->gameObject());
}

TEST_F(SingletonTest, SecondAccessReturnsTheSameInstanceAndLogsNothing) {
  GameManager* first = GameManager::Instance();
  LogCapture log;
  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_TRUE(log.lines().empty());
  // Counts the live components as well, because an equal pointer alone would not rule out a spare
  // second one.
  EXPECT_EQ(GameObject::FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(SingletonTest, TwoPlacedObjectsLogTheErrorAndOneIsUsed) {
  // Both objects are placed before the first access; Instance() searches for them only when it is
  // called.
  GameManager* a = GameObject::Create("GM A")->AddComponent<GameManager>();
  GameManager* b = GameObject::Create("GM B")->AddComponent<GameManager>();
  LogCapture log;
  GameManager* got = GameManager::Instance();
  // Which of the two is chosen is left open, so callers must not rely on either.
  EXPECT_TRUE(got == a || got == b);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                      "Reopening the scene might fix it."),
            1);
  EXPECT_EQ(GameObject::FindObjectsOfType<GameManager>().size(), 2u);  // none created
}

TEST_F(SingletonTest, OnePlacedObjectIsUsedAndDiesWithItsScene) {
  runtime().RegisterScene("Other", [] {});
  GameManager* placed = GameObject::Create("Placed GM")->AddComponent<GameManager>();
  LogCapture log;
  // A placed object is taken over as it is: it keeps its name and, unlike a created one, does not
  // outlive its scene.
  EXPECT_EQ(GameManager::Instance(), placed);
  EXPECT_EQ(log.Count(LogLevel::Info, "[Singleton] Using instance already created: Placed GM"), 1);
  EXPECT_EQ(placed->gameObject().name, "Placed GM");

  ASSERT_TRUE(runtime().LoadSceneNow("Other"));
  log.Clear();
  // The loss of the placed object counts as the end of the service, so no replacement is created
  // in the new scene.
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "[Singleton] Instance 'GameManager' already destroyed on application quit. Won't create again - "
                      "returning null."),
            1);
}

TEST_F(SingletonTest, AfterDestructionNothingIsHandedOutAndCallersCarryOn) {
  GameManager* gm = GameManager::Instance();
  GameObject::Destroy(&gm->gameObject());
  // Runs a frame so that the requested destruction has been carried out before the service is
  // asked for again.
  runtime().Frame();
  LogCapture log;
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "[Singleton] Instance 'GameManager' already destroyed on application quit. Won't create again - "
                      "returning null."),
            1);
  // With no instance to ask, the call falls back to -1, the same answer as before any level is
  // chosen.
  EXPECT_EQ(GameManager::CurrentLevel(), -1);  // static operations stay safe
  // Neither Instance() nor the static call may have brought the service back.
  EXPECT_TRUE(GameObject::FindObjectsOfType<GameManager>().empty());
  // Other services are unaffected.
  EXPECT_NE(GameElements::Instance(), nullptr);
}

TEST_F(SingletonTest, ResetStartsANewRun) {
  GameManager* gm = GameManager::Instance();
  GameObject::Destroy(&gm->gameObject());
  runtime().Frame();
  ASSERT_TRUE(GameManager::ApplicationIsQuitting());
  game::DrelmSingletons::ResetAll();
  // The reset clears the mark left by the destruction, which is what lets the next access create a
  // service again.
  EXPECT_FALSE(GameManager::ApplicationIsQuitting());
  EXPECT_NE(GameManager::Instance(), nullptr);
}

TEST_F(SingletonTest, ARegisteredTemplateIsSpawnedInPlaceOfAnEmptyObject) {
  // The key is the class name. The template must add the component itself, and its tag shows later
  // that it was really used.
  game::SingletonTemplates::Register("GameManager", engine::Prefab{"GameManagerTemplate", [](GameObject& root) {
                                                                     root.tag = "Service";
                                                                     root.AddComponent<GameManager>();
                                                                   }});
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject().tag, "Service");
  // The spawned object is renamed from GameManagerTemplate to the usual singleton name.
  EXPECT_EQ(gm->gameObject().name, "(singleton) GameManager");
  EXPECT_EQ(GameObject::FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(SingletonTest, BuildFlagsAreOffInTheDeviceBuild) {
  EXPECT_FALSE(game::Helper::IsEditor());
  EXPECT_FALSE(game::Helper::IsWebGL());
}

// --- asset registry ---

TEST_F(SingletonTest, MissingSoundSetsStandInWithOneWarningEach) {
  game::AssetOverrides::Hide("ObjSfx");
  game::AssetOverrides::Hide("UiSfx");
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    auto obj = GameElements::ObjSfx();
    ASSERT_NE(obj, nullptr);
    // The set itself can be used without a null check, but each sound taken from it may be null.
    EXPECT_EQ(obj->obj_Coin, nullptr);
    EXPECT_EQ(obj->uiError, nullptr);
    auto ui = GameElements::UiSfx();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->window_word, nullptr);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "ObjSfx No existe."), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "UiSfx No existe."), 1);
  EXPECT_EQ(log.lines().size(), 2u);

  // An explicit force-load looks again.
  GameElements::ForceObjSounds();
  EXPECT_EQ(log.Count(LogLevel::Warning, "ObjSfx No existe."), 2);
}

TEST_F(SingletonTest, MissingLanguageFileStandsInWithTheSentence) {
  game::AssetOverrides::Hide("Language");
  LogCapture log;
  auto a = GameElements::LanAsset();
  auto b = GameElements::LanAsset();
  EXPECT_EQ(a->text, "Archivo vacio creado al no encontrar el archivo real en resources");
  EXPECT_EQ(a, b);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Language No existe."), 1);
}

TEST_F(SingletonTest, SoundSetThatIsNotAnObjectStandsInToo) {
  // Valid JSON, but an array where an object with named sounds is needed.
  game::AssetOverrides::SetText("ObjSfx", "[1, 2]");
  LogCapture log;
  auto obj = GameElements::ObjSfx();
  EXPECT_EQ(obj->obj_Final, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "ObjSfx No existe."), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(SingletonTest, ForceLoadReplacesTheCachedAsset) {
  game::AssetOverrides::SetText("Language", R"({"en":{"k":"one"}})");
  auto first = GameElements::LanAsset();
  game::AssetOverrides::SetText("Language", R"({"en":{"k":"two"}})");
  // Changing the source does not touch the cache; only the forced call below picks up the new
  // text.
  EXPECT_EQ(GameElements::LanAsset(), first);  // cached
  auto second = GameElements::ForceLanAsset();
  EXPECT_EQ(second->text, R"({"en":{"k":"two"}})");
  EXPECT_EQ(GameElements::LanAsset(), second);
  // The cache is pointed at a new asset instead of the old one being changed in place.
  EXPECT_EQ(first->text, R"({"en":{"k":"one"}})");  // a holder of the old asset keeps it
}

}  // namespace
