// Language lookups, the shipped language file and the text overwrite.
#include <set>

#include "engine/render/text_mesh.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/core/game_elements.h"
#include "game/core/game_manager.h"
#include "game/localisation/language.h"
#include "game/localisation/text_overwrite.h"
#include "game_core_fixture.h"
#include "nlohmann/json.hpp"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using game::Language;

namespace {

// Checks how a key and a language become a text, and how that text reaches a label in the scene.
// The lookup reads an asset called Language, which a test can replace with its own text, hide, or
// leave as shipped. The chosen language is shared static state, so a test that needs a certain
// text sets up the file and the language before the lookup or the frame that uses them. The text
// overwrite then joins both halves: in the first frame it looks up its key and hands the answer to
// a text component on its own object.
class LanguageTest : public GameServicesTest {
 protected:
  void UseFile(const std::string& text) { game::AssetOverrides::SetText("Language", text); }
};

// The gaps are deliberate: "ru" has no greeting, "blank" is present but empty, "number" is not a
// string and "xx" is not an object. Each of them serves a row in the table of cases.
const char* kSmallFile = R"({
  "es": {"coming_soon": "Próximamente", "greeting": "Hola", "blank": ""},
  "en": {"coming_soon": "Coming soon", "greeting": "Hello", "blank": "", "number": 7},
  "ru": {"coming_soon": "Скоро"},
  "xx": "not an object"
})";

TEST_F(LanguageTest, LookupAnswers) {
  UseFile(kSmallFile);
  struct Case {
    const char* language;
    const char* key;
    const char* answer;
  };
  // Two answers look alike but differ: a key that is present with an empty text gives a bare
  // "@NULL", while a key or language that is not found gives "@NULL-> " and the key. An empty key
  // has its own message.
  const Case cases[] = {
      {"en", "coming_soon", "Coming soon"},
      {"es", "coming_soon", "Próximamente"},
      {"ru", "coming_soon", "Скоро"},
      {"ru", "greeting", "@NULL-> greeting"},  // present in es and en only
      {"en", "blank", "@NULL"},
      {"en", "", "@NULL-> Key String Vacio"},
      {"", "greeting", "@NULL-> greeting"},  // no language chosen yet
      {"fr", "greeting", "@NULL-> greeting"},
      {"xx", "greeting", "@NULL-> greeting"},  // member is not an object
      {"en", "number", "7"},
  };
  LogCapture log;
  for (const Case& c : cases) {
    Language::SetGameLanguage(c.language);
    EXPECT_EQ(Language::GetREALLanString(c.key), c.answer) << c.language << " / " << c.key;
  }
  EXPECT_TRUE(log.lines().empty());  // missing texts are not logged
}

TEST_F(LanguageTest, MissingFileAnswersTheKeyWithOnlyTheRegistryWarning) {
  game::AssetOverrides::Hide("Language");
  Language::SetGameLanguage("en");
  LogCapture log;
  EXPECT_EQ(Language::GetREALLanString("coming_soon"), "@NULL-> coming_soon");
  EXPECT_EQ(Language::GetREALLanString(""), "@NULL-> Key String Vacio");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Language No existe."), 1);
  // Two lookups leave a single line in the log, so the missing file is reported once and not on
  // every call.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LanguageTest, MalformedFileAnswersTheKeyWithOneErrorLine) {
  // The comma before the brace and the missing last brace make this invalid JSON, so even the
  // complete "coming_soon" entry in it must not be found.
  UseFile(R"({"en": {"coming_soon": "Coming soon",})");
  Language::SetGameLanguage("en");
  LogCapture log;
  EXPECT_EQ(Language::GetREALLanString("coming_soon"), "@NULL-> coming_soon");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LanguageTest, ServiceStartsWithTheStoredLanguage) {
  game::Quolt::QuoltGamePersistence record(2);
  record.gameLanguage = "ru";
  // The record is stored before this test first asks for the language, so that the stored value is
  // there to be picked up.
  game::GameManager::SavePersistenceData(record);
  EXPECT_EQ(Language::GetGameLanguage(), "ru");
  EXPECT_EQ(Language::DefaultLanguage(), "en");
  EXPECT_FALSE(Language::CanChangeLanguage());
  Language::SetCanChangeLanguage(true);
  EXPECT_TRUE(Language::CanChangeLanguage());
  Language::SetGameLanguage("es");
  EXPECT_EQ(game::GameManager::GetLanguageJsonData(), "ru");  // changing does not save
  // This call answers with the key itself behind "LAN: ", not with a text from the language file.
  EXPECT_EQ(Language::GetLanString("menu_play"), "LAN: menu_play");
}

TEST_F(LanguageTest, NothingStoredMeansNoLanguage) {
  EXPECT_EQ(Language::GetGameLanguage(), "");
  EXPECT_EQ(Language::GetREALLanString("coming_soon"), "@NULL-> coming_soon");
}

TEST_F(LanguageTest, ShippedFileHasEveryKeyInEveryLanguage) {
  auto text = engine::Resources::LoadText("Language");
  ASSERT_TRUE(text.has_value());
  // With exceptions turned off, a broken file gives a discarded value, which is not an object, so
  // the next assertion fails instead of the parser throwing.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  ASSERT_TRUE(doc.contains("en"));
  std::set<std::string> enKeys;
  for (const auto& [k, v] : doc["en"].items()) enKeys.insert(k);

  std::vector<std::string> required = {"loadingMessage", "coming_soon", "backup"};
  // The zero is a fixed part of the name and not padding: n = 1 gives name_lvl_01 and n = 12 gives
  // name_lvl_012.
  for (int n = 1; n <= 15; ++n) required.push_back("name_lvl_0" + std::to_string(n));
  for (const char* lang : {"es", "en", "ru"}) {
    ASSERT_TRUE(doc.contains(lang) && doc[lang].is_object()) << lang;
    std::set<std::string> keys;
    for (const auto& [k, v] : doc[lang].items()) {
      keys.insert(k);
      EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << lang << "." << k;
    }
    // Comparing whole sets catches both a key missing from a language and an extra one that
    // English lacks.
    EXPECT_EQ(keys, enKeys) << lang;
    Language::SetGameLanguage(lang);
    for (const std::string& key : required) {
      std::string answer = Language::GetREALLanString(key);
      // Searching backwards from position 0 can match only at the very start, so the result is 0
      // exactly when the answer begins with the marker for a missing text.
      EXPECT_NE(answer.rfind("@NULL", 0), 0u) << lang << "." << key << " -> " << answer;
    }
  }
  // A fourth language in the file would fail here, as the loop above checks just these three.
  EXPECT_EQ(doc.size(), 3u);
  Language::SetGameLanguage("ru");
  EXPECT_EQ(Language::GetREALLanString("loadingMessage"), "Загрузка...");
  Language::SetGameLanguage("es");
  EXPECT_EQ(Language::GetREALLanString("name_lvl_012"), "12. Todo junto");
}

// --- text overwrite ---

struct FakeText : engine::Component, game::ITextTarget {
  // The starting value shows whether anything has been written yet.
  std::string text = "before";
  void SetText(const std::string& t) override { text = t; }
};

TEST_F(LanguageTest, TextOverwriteSetsTheLookedUpTextAtSceneStart) {
  UseFile(kSmallFile);
  Language::SetGameLanguage("es");
  GameObject* go = GameObject::Create("Title");
  auto* label = go->AddComponent<FakeText>();
  go->AddComponentWith<game::TextOverwrite>([](game::TextOverwrite& t) { t.langString = "greeting"; });
  // Adding the overwrite changes nothing by itself; the text is set in the first frame.
  EXPECT_EQ(label->text, "before");
  runtime().Frame();
  EXPECT_EQ(label->text, "Hola");
}

TEST_F(LanguageTest, TextOverwriteFindsTheEnginesUITextAndWorldText) {
  UseFile(kSmallFile);
  Language::SetGameLanguage("es");
  auto* ui = GameObject::Create("Label")->AddComponent<engine::UIText>();
  ui->text = "before";
  ui->gameObject().AddComponentWith<game::TextOverwrite>([](game::TextOverwrite& t) { t.langString = "greeting"; });
  GameObject* world = GameObject::Create("WorldLabel");
  world->AddComponentWith<game::TextOverwrite>([](game::TextOverwrite& t) { t.langString = "greeting"; });
  auto* mesh = world->AddComponent<engine::TextMesh>();  // added after the overwrite
  mesh->text = "before";
  LogCapture log;
  runtime().Frame();
  EXPECT_EQ(ui->text, "Hola");
  EXPECT_EQ(mesh->text, "Hola");
  EXPECT_EQ(log.Count(LogLevel::Info, "No hay componente de texto"), 0);
}

TEST_F(LanguageTest, TextOverwriteFindsATextAddedAfterIt) {
  UseFile(kSmallFile);
  Language::SetGameLanguage("en");
  GameObject* go = GameObject::Create("Late");
  go->AddComponentWith<game::TextOverwrite>([](game::TextOverwrite& t) { t.langString = "missing_key"; });
  auto* label = go->AddComponent<FakeText>();
  runtime().Frame();
  // A failed lookup is still written to the label, so a missing key shows up on screen.
  EXPECT_EQ(label->text, "@NULL-> missing_key");
}

TEST_F(LanguageTest, TextOverwriteWithoutTextLogsAndChangesNothing) {
  UseFile(kSmallFile);
  GameObject* go = GameObject::Create("Bare");
  go->AddComponentWith<game::TextOverwrite>([](game::TextOverwrite& t) { t.langString = "greeting"; });
  LogCapture log;
  runtime().Frame();
  EXPECT_EQ(log.Count(LogLevel::Info, "No hay componente de texto"), 1);
}

TEST_F(LanguageTest, AnInstalledFinderBindsAnotherTextClass) {
  UseFile(kSmallFile);
  Language::SetGameLanguage("en");
  std::string shown;
  // An empty setter means that the finder knows no text on that object.
  game::TextTargets::SetFinder([&shown](GameObject& go) -> game::TextSetter {
    if (go.name != "Widget") return {};
    return [&shown](const std::string& s) { shown = s; };
  });
  GameObject::Create("Widget")->AddComponentWith<game::TextOverwrite>(
      [](game::TextOverwrite& t) { t.langString = "coming_soon"; });
  runtime().Frame();
  // The installed finder refers to a local string of this test, so it has to be removed before
  // that string goes out of scope.
  game::TextTargets::SetFinder({});
  EXPECT_EQ(shown, "Coming soon");
}

}  // namespace

#include "engine/input/input_system.h"
#include "game/localisation/node_json_test.h"

namespace {

// No language is chosen in this test, so the Spanish text does not depend on the current game
// language.
TEST_F(LanguageTest, NodeJsonTestLogsTheSpanishBackupTextOnEachPressOfP) {
  engine::InputSystem::Reset();
  GameObject::Create("Debug")->AddComponent<game::NodeJsonTest>();
  LogCapture log;
  // Each call is one input frame: the key goes down after the input frame begins and comes up
  // after the scene has run. Without the release, the second "p" would follow a key that is still
  // down.
  auto frameWithKey = [&](const char* key) {
    engine::InputSystem::Instance().BeginFrame();
    if (key) engine::InputSystem::Instance().OnKey(key, true);
    runtime().Frame();
    if (key) engine::InputSystem::Instance().OnKey(key, false);
  };
  frameWithKey("p");
  frameWithKey(nullptr);  // held or released: no new press
  frameWithKey("o");
  frameWithKey("p");
  EXPECT_EQ(log.Count(LogLevel::Info, "Copia de respaldo del archivo de idioma"), 2);
  engine::InputSystem::Reset();
}

}  // namespace
