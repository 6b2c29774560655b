// The level controller: the order of work at level start, figure cycling, the
// broadcasts and the checkpoint records of the figure table.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/core/game_manager.h"
#include "game/level_test_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using game::QuoltLevel;
using Color = game::Quolt::ColorCubeColor;
using leveltest::LevelTest;

namespace {
// Runs a level frame by frame and checks what reaches its figures, probe objects, HUD and log, and
// in which order. A test builds the level, fills the figure table and only then lets the start
// routine run, since that routine turns the table into the list the figures cycle through. After
// that the tests mostly act through the static operations of QuoltLevel, which work on the one
// current instance. Sounds are checked by counting how often a clip name occurs in the list of
// played level clips.
int Played(const std::string& clip) {
  const auto& p = game::PlayedLevelClips();
  return static_cast<int>(std::count(p.begin(), p.end(), clip));
}
}  // namespace

TEST_F(LevelTest, StartColorReachesObjectsBeforeTheFirstFigureIsFocused) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(3);
  level->startColor = Color::Red;
  auto* a = MakeFigure("Alba");
  auto* b = MakeFigure("Bruno");
  level->_levelFigures = {{a, nullptr}, {b, nullptr}};
  leveltest::Probe* probe = MakeProbe("Cube");
  // The manager is told 1 while the level is number 3. This mismatch is what the warning and the
  // corrected number further down depend on.
  game::GameManager::SetCurrentLevel(1);

  // The start routine begins in frame 1, waits for frame 2 and then for the next
  // physics step: frame 2's step came before frame 2's routines, so the next
  // one is frame 3's (a physics step is due in frames 2 and 3 at 60 frames a second).
  runtime().Frame();
  runtime().Frame();
  EXPECT_FALSE(level->GameIsRunning());
  EXPECT_FALSE(a->Player_isActive());
  runtime().Frame();
  ASSERT_TRUE(level->GameIsRunning());

  // The probe notes the state of the level at the moment it hears the color. No steered figure and
  // zero changes therefore prove that the color went out before the first focus, not merely in the
  // same frame.
  ASSERT_EQ(probe->colors.size(), 1u);
  EXPECT_EQ(probe->colors[0].color, Color::Red);
  EXPECT_FALSE(probe->colors[0].anyFigureSteered);
  EXPECT_EQ(probe->colors[0].totalChanges, 0);
  EXPECT_EQ(level->ActiveColor(), Color::Red);

  EXPECT_TRUE(a->Player_isActive());
  EXPECT_FALSE(b->Player_isActive());
  EXPECT_EQ(level->CurrentFigureIndex(), 0);
  // The first focus counts as a change and plays the change sound, so later totals start from 1
  // and not from 0.
  EXPECT_EQ(QuoltLevel::TotalChanges(), 1);
  EXPECT_EQ(Played("changeFigure"), 1);
  EXPECT_EQ(level->CameraTarget(), &a->gameObject());
  EXPECT_TRUE(QuoltLevel::CanChangeFigure());

  // Opened without the main menu: the game manager learns the level number.
  EXPECT_EQ(game::GameManager::CurrentLevel(), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Nivel de gamemanager no corresponde a la scena '3' fue reasignado, la scena se cargo sin el "
                      "main menu?"),
            1);
  // Both table entries lack a checkpoint, but the message ends with the figure's name, so just the
  // line for Alba is counted.
  EXPECT_EQ(log.Count(LogLevel::Info, "No se asigno en el isnpector un checkpoint inicial para pj Alba"), 1);

  // The clock starts with the level and runs through a pause.
  const float t0 = QuoltLevel::GetLevelTime();
  // The level began running in the frame just finished, so the clock can show at most one frame,
  // 1/60 s, plus a little rounding.
  EXPECT_LE(t0, 1.0f / 60 + 1e-6f);
  QuoltLevel::SetGameFreezeState(true);
  runtime().RunFrames(60);
  // Sixty frames at 60 a second add one second even though the game is frozen.
  EXPECT_NEAR(QuoltLevel::GetLevelTime() - t0, 1.0f, 1e-3f);
}

TEST_F(LevelTest, FiguresCycleInTableOrderSkippingEmptyEntries) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(1);
  auto* a = MakeFigure("A");
  auto* b = MakeFigure("B");
  auto* c = MakeFigure("C");
  level->_levelFigures = {{a, nullptr}, {nullptr, nullptr}, {b, nullptr}, {c, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(log.Count(LogLevel::Info, "No se asigno en el isnpector un pj"), 1);
  // Four table rows give three entries, because the empty row is dropped.
  ASSERT_EQ(level->PlayersDictionary().size(), 3u);

  game::QuoltPlayerController* figures[] = {a, b, c};
  // Indexes count the figures that are present, not the table rows: B stands in row 2 but has
  // index 1. From A at 0, four changes give 1, 2, then back to 0, then 1.
  const int expected[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    QuoltLevel::FigureCycle(false);
    EXPECT_EQ(level->CurrentFigureIndex(), expected[i]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(figures[k]->Player_isActive(), k == expected[i]) << "change " << i;
    EXPECT_EQ(level->CurrentFigure(), figures[expected[i]]);
    // The focus at level start was change 1, so the first cycle, with i = 0, makes it 2.
    EXPECT_EQ(QuoltLevel::TotalChanges(), 2 + i);
  }
  // One sound for the focus at level start and four for the cycles.
  EXPECT_EQ(Played("changeFigure"), 5);
}

TEST_F(LevelTest, ACycleReleasesTheOldFigureBeforeItFocusesTheNewOne) {
  // Both figures drive one marker arrow: released after the focus, the arrow would end up off.
  QuoltLevel* level = MakeLevel(1);
  auto* a = MakeFigure("A");
  auto* b = MakeFigure("B");
  auto* arrow = engine::GameObject::Create("Arrow")->AddComponent<engine::Animator>();
  a->arrowAnimator = arrow;
  b->arrowAnimator = arrow;
  level->_levelFigures = {{a, nullptr}, {b, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  ASSERT_TRUE(arrow->GetBool("isOn"));
  QuoltLevel::FigureCycle(false);
  EXPECT_TRUE(b->Player_isActive());
  EXPECT_TRUE(arrow->GetBool("isOn"));
  // The second cycle goes back from B to A, so the order of release and focus is checked in both
  // directions and cannot pass by the order of the table.
  QuoltLevel::FigureCycle(false);
  EXPECT_TRUE(a->Player_isActive());
  EXPECT_TRUE(arrow->GetBool("isOn"));
}

namespace {
// Notes what the level looks like when the start routine reaches the HUD.
class RecordingHud : public game::QuoltLevelHud {
 public:
  // Set by the test before the level starts; while it is null the coins entry reads "unfocused".
  game::QuoltPlayerController* figure = nullptr;
  std::vector<std::string> calls;
  void CheckButtonActivation(int actualLevel) override {
    calls.push_back("buttons " + std::to_string(actualLevel) + " manager " +
                    std::to_string(game::GameManager::CurrentLevel()));
  }
  // Notes two things at once: whether the figure already has the focus, and whether the level
  // already counts as running.
  void UpdateCoinsText() override {
    calls.push_back(std::string("coins ") + (figure && figure->Player_isActive() ? "focused" : "unfocused") +
                    (QuoltLevel::instance()->GameIsRunning() ? " running" : " starting"));
  }
};
}  // namespace

TEST_F(LevelTest, StartRoutineSetsTheButtonsBeforeFixingTheLevelNumberAndTheCoinsAfterTheFocus) {
  QuoltLevel* level = MakeLevel(4);
  auto* a = MakeFigure("A");
  level->_levelFigures = {{a, nullptr}};
  auto* hud = engine::GameObject::Create("Hud")->AddComponent<RecordingHud>();
  hud->figure = a;
  level->hudCanvas = hud;
  game::GameManager::SetCurrentLevel(2);
  ASSERT_TRUE(StartLevel(level));
  // In the first entry the HUD gets the level's own number, 4, while the manager still holds 2. In
  // the second the figure is focused, yet the level is not running, so the coins are written
  // before the running flag goes up.
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"buttons 4 manager 2", "coins focused starting"}));
  EXPECT_EQ(game::GameManager::CurrentLevel(), 4);
}

TEST_F(LevelTest, OneFigureCannotChange) {
  QuoltLevel* level = MakeLevel(1);
  auto* a = MakeFigure("A");
  level->_levelFigures = {{a, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  EXPECT_FALSE(QuoltLevel::CanChangeFigure());
  QuoltLevel::FigureCycle(false);
  // The total stays at the 1 from level start: a cycle with a single figure neither counts nor
  // plays the sound again.
  EXPECT_EQ(QuoltLevel::TotalChanges(), 1);
  EXPECT_EQ(Played("changeFigure"), 1);
  EXPECT_TRUE(a->Player_isActive());
}

TEST_F(LevelTest, LevelWithoutFiguresOrObjectsStillStarts) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(2);
  level->startColor = Color::Yellow;
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(level->ActiveColor(), Color::Yellow);
  EXPECT_EQ(log.Count(LogLevel::Info, "No hay objetos relacionados con el cambio de color"), 1);
  // An index of -1 means that no figure has the focus.
  EXPECT_EQ(level->CurrentFigureIndex(), -1);
  runtime().RunFrames(6);
  EXPECT_GT(QuoltLevel::GetLevelTime(), 0.0f);
  // Freezing with nobody to tell changes nothing.
  QuoltLevel::SetGameFreezeState(true);
  EXPECT_FALSE(QuoltLevel::GameIsFreezed());
}

TEST_F(LevelTest, BroadcastsReachObjectsInRegistrationOrder) {
  QuoltLevel* level = MakeLevel(1);
  std::vector<std::string> order;
  auto* first = MakeProbe("First");
  auto* a = MakeFigure("A");
  auto* second = MakeProbe("Second");
  first->order = &order;
  second->order = &order;
  level->_levelFigures = {{a, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  // Two probes and the figure: figures are registered as level objects too and hear the same
  // broadcasts.
  ASSERT_EQ(level->QuoltObjects().size(), 3u);

  QuoltLevel::SetGameFreezeState(true);
  EXPECT_TRUE(QuoltLevel::GameIsFreezed());
  EXPECT_EQ(order, (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(a->Player_isFreezed());
  QuoltLevel::SetGameFreezeState(false);
  EXPECT_FALSE(a->Player_isFreezed());
  EXPECT_EQ(second->freezes, (std::vector<bool>{true, false}));
  // The level's flag changes after everybody has heard the broadcast.
  EXPECT_EQ(second->flagAtFreeze, (std::vector<bool>{false, true}));

  QuoltLevel::SwitchTriggerEvent(Color::Null);
  EXPECT_EQ(level->ActiveColor(), Color::Null);
  EXPECT_EQ(first->colors.back().color, Color::Null);
  EXPECT_EQ(Played("obj_Switch"), 1);

  QuoltLevel::PlayerInteract();
  EXPECT_EQ(first->interacts + second->interacts, 2);

  // A destroyed object is skipped, the others still hear.
  engine::GameObject::Destroy(&first->gameObject());
  // Destruction takes effect during the frame, so it must run before the next broadcast. From here
  // on the pointer to the first probe must not be used.
  runtime().Frame();
  QuoltLevel::SwitchTriggerEvent(Color::Blue);
  EXPECT_EQ(second->colors.back().color, Color::Blue);
}

TEST_F(LevelTest, UnknownFiguresAndMissingMasksAreLoggedNotFatal) {
  LogCapture log;
  // The log capture has to exist before the level is made, because the missing masks are reported
  // during its creation and not at level start.
  QuoltLevel* level = MakeLevel(1, /*withMasks=*/false);
  EXPECT_EQ(log.Count(LogLevel::Error, "SE NECESITA REFERENCIAR EL OBJETO DE LAYERS MASK DENTRO DEL LEVEL"), 1);
  EXPECT_EQ(QuoltLevel::LevelPlayerLayerMask(), 0u);
  auto* stranger = MakeFigure("Stranger");
  ASSERT_TRUE(StartLevel(level));

  EXPECT_EQ(QuoltLevel::GetPlayerLevelData(stranger), nullptr);
  // The lookup and the checkpoint update below log the same text at different levels, an error
  // here and a warning there, so each count of 1 belongs to one call.
  EXPECT_EQ(log.Count(LogLevel::Error, "No existe el pj en el diccionario"), 1);
  QuoltLevel::UpdateCheckpoint(stranger, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No existe el pj en el diccionario"), 1);
}

TEST_F(LevelTest, SecondControllerInTheSceneGoes) {
  QuoltLevel* first = MakeLevel(1);
  QuoltLevel* second = MakeLevel(1);
  EXPECT_EQ(QuoltLevel::instance(), first);
  // The handle turns false once its object is gone, which a raw pointer could not show.
  engine::Handle<QuoltLevel> gone(second);
  runtime().Frame();
  EXPECT_FALSE(gone);
  EXPECT_EQ(QuoltLevel::instance(), first);
}

TEST_F(LevelTest, StatisticsCountThroughTheStaticOperations) {
  QuoltLevel* level = MakeLevel(1);
  ASSERT_TRUE(StartLevel(level));
  QuoltLevel::AddCoinsToPlayer(3);
  QuoltLevel::AddCoinsToPlayer(2);
  QuoltLevel::AddDead();
  EXPECT_EQ(QuoltLevel::CollectedCoins(), 5);
  EXPECT_EQ(QuoltLevel::TotalDeads(), 1);
  // Leaving the scene empties the hub.
  engine::GameObject::Destroy(&level->gameObject());
  runtime().Frame();
  EXPECT_EQ(QuoltLevel::instance(), nullptr);
  // With no level left the static query still answers, and gives 0 instead of the 5 counted
  // before.
  EXPECT_EQ(QuoltLevel::CollectedCoins(), 0);
}
