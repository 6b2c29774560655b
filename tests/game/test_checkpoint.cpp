// Checkpoints: claiming by the steered figure in about 0.8 s, cancelling, the
// drain, the flags of up to two figures, and the timed checkpoint's slow fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/data_assets.h"
#include "game/level/checkpoint.h"
#include "game/level/checkpoint_tumo.h"
#include "game/level_test_fixture.h"
#include "game/prefabs/checkpoint_prefabs.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Vec3;
using game::Checkpoint;
using game::Checkpoint_Tumo;
using game::QuoltLevel;
using game::QuoltPlayerController;

namespace {

// The played-clip list only grows until ClearPlayedLevelClips empties it, so a count covers all
// that happened since the last clear and not just the latest step.
int Played(const std::string& clip) {
  const auto& p = game::PlayedLevelClips();
  return static_cast<int>(std::count(p.begin(), p.end(), clip));
}

const engine::Color kRed{1, 0.2f, 0.2f, 1};
const engine::Color kGreen{0.2f, 1, 0.3f, 1};

// Shared builders and readers for the checkpoint tests. The builders must run before StartLevel
// wherever the level needs the figure's colour or its checkpoint from the start; the readers look
// at the flags, the animator and the level's figure table, so that a test sees a claim from its
// visible effects as well as from the stored result.
class CheckpointTest : public leveltest::LevelTest {
 protected:
  // A figure with a body on the figures' layer, so the checkpoints find it.
  QuoltPlayerController* Figure(const std::string& name, Vec3 at, engine::Color color) {
    QuoltPlayerController* pj = MakeFigure(name, at);
    auto figure = std::make_shared<game::Figure>();
    figure->_playerColor = color;
    pj->data_Figure = figure;
    pj->gameObject().layer = 10;
    auto* rb = pj->gameObject().AddComponent<engine::Rigidbody2D>();
    // Kinematic, so gravity does not pull the figure away and it stays exactly where SetPosition
    // puts it. The distances in the tests rely on that.
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    // This radius adds to the trigger's reach: with the default area of 0.6 a figure is found up
    // to 0.9 from the checkpoint's centre.
    pj->gameObject().AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    return pj;
  }
  Checkpoint* MakeCheckpoint(Vec3 at, float triggerArea = 0.6f) {
    game::CheckpointValues v;
    v.triggerArea = triggerArea;
    return engine::GameObject::Instantiate(game::CheckpointPrefab(v), at)->GetComponent<Checkpoint>();
  }
  // The colour is compared exactly, which works because the flag is expected to take the figure's
  // colour unchanged. A handle that is not set, an inactive flag or a flag without a renderer
  // gives false instead of a crash.
  static bool FlagShows(engine::Handle<game::Checkpoint_Flag> flag, engine::Color c) {
    return flag && flag->gameObject().activeSelf() && flag->_flagRenderer && flag->_flagRenderer->color == c;
  }
  // The flag has to exist and be switched off. A missing flag gives false, so a checkpoint built
  // without flags cannot pass as one that hides them.
  static bool FlagHidden(engine::Handle<game::Checkpoint_Flag> flag) {
    return flag && !flag->gameObject().activeSelf();
  }
  static int TextTriggers(Checkpoint* cp) { return cp->GetComponent<engine::Animator>()->GetTriggerCount("Text"); }
  // Reads the level's own table, not the checkpoint, and dereferences the entry without a check,
  // so the figure must be known to the running level.
  static Checkpoint* Last(QuoltPlayerController* pj) { return QuoltLevel::GetPlayerLevelData(pj)->LastCheckpoint(); }
};

}  // namespace

TEST_F(CheckpointTest, SteeredFigureClaimsInAboutPointEightSeconds) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* next = MakeCheckpoint({10, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  // The first figure in this list is the one steered after StartLevel. The checkpoint paired with
  // it becomes its last checkpoint without any loading time.
  level->_levelFigures = {{a, start}};
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(Last(a), start);
  EXPECT_TRUE(FlagShows(start->_mainFlag, kRed));
  EXPECT_EQ(Played("obj_Checkpoint"), 0);  // the start claim is silent

  a->transform().SetPosition({10.2f, 0, 0});
  int frames = 0;
  float highest = 0;
  // The limit of 200 frames ends the loop if the claim never completes, and the frame check below
  // then fails instead of the test hanging.
  while (Last(a) != next && frames < 200) {
    runtime().Frame();
    ++frames;
    // The highest value has to be kept while the loop runs, since the range is back at 0 once the
    // claim completes. The circle fills by 1.25 a second, about 0.021 a frame, so the last reading
    // before completion lies near 0.98.
    highest = std::max(highest, next->CurrentLoadingRange());
  }
  // 0.8 s at 60 frames a second, give or take the frame of the overlap.
  EXPECT_GE(frames, 48);
  EXPECT_LE(frames, 50);
  EXPECT_GT(highest, 0.9f);
  EXPECT_FLOAT_EQ(next->CurrentLoadingRange(), 0.0f);
  EXPECT_FLOAT_EQ(next->loadingCircle->fillAmount(), 0.0f);
  EXPECT_EQ(Played("obj_Checkpoint"), 1);
  EXPECT_EQ(TextTriggers(next), 1);
  EXPECT_TRUE(FlagShows(next->_mainFlag, kRed));
  EXPECT_TRUE(FlagHidden(next->_secondFlag));
  EXPECT_TRUE(FlagHidden(start->_mainFlag));
  EXPECT_TRUE(start->VisualPlayersList().empty());

  // Standing on it longer never claims it again.
  runtime().RunFrames(120);
  EXPECT_EQ(Played("obj_Checkpoint"), 1);
  EXPECT_EQ(next->VisualPlayersList().size(), 1u);
}

TEST_F(CheckpointTest, NonSteeredFigureNeverClaims) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* other = MakeCheckpoint({10, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  QuoltPlayerController* b = Figure("B", {10, 0, 0}, kGreen);
  level->_levelFigures = {{a, start}, {b, start}};
  ASSERT_TRUE(StartLevel(level));
  // B stands on the checkpoint for 2 s, more than twice the time a claim needs, so a fill that
  // ignored who is steered would have finished by now.
  runtime().RunFrames(120);
  EXPECT_EQ(Last(b), start);
  EXPECT_FLOAT_EQ(other->CurrentLoadingRange(), 0.0f);
  EXPECT_FALSE(other->IsLoading());
}

TEST_F(CheckpointTest, LeavingBeyondTwiceTheRadiusOrSwitchingCancels) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* next = MakeCheckpoint({10, 0, 0}, 1.0f);
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  QuoltPlayerController* b = Figure("B", {-5, 0, 0}, kGreen);
  level->_levelFigures = {{a, start}, {b, start}};
  ASSERT_TRUE(StartLevel(level));

  // Between the radius and twice the radius the claim goes on.
  a->transform().SetPosition({10, 0, 0});
  runtime().RunFrames(20);
  // Now 1.5 from the centre with a body of 0.3, the figure's nearest edge is at 1.2, outside the
  // trigger circle of 1.0. Only the hold distance of 2.0 keeps the claim alive here.
  a->transform().SetPosition({11.5f, 0, 0});
  runtime().RunFrames(10);
  EXPECT_TRUE(next->IsLoading());
  const float part = next->CurrentLoadingRange();
  // 20 frames inside and 10 in the outer ring at 1.25 a second give 30 × 1.25 / 60 = 0.625. The
  // tolerance allows for about two frames of difference.
  EXPECT_NEAR(part, 30 * 1.25f / 60, 0.05f);

  // Beyond twice the radius it stops and drains at the fill rate.
  a->transform().SetPosition({12.5f, 0, 0});
  runtime().Frame();
  EXPECT_FALSE(next->IsLoading());
  EXPECT_EQ(next->NearestPlayer(), nullptr);
  runtime().RunFrames(12);
  const float drained = next->CurrentLoadingRange();
  // 12 frames take off 0.25, which leaves about 0.375. The margin of 0.03 covers the frame in
  // which the claim was cancelled, whether or not that frame drains too.
  EXPECT_NEAR(drained, part - 12 * 1.25f / 60, 0.03f);
  // Enough must be left in the circle here, or the check below for a fill under 0.05 could not
  // tell a restart from a resumed claim.
  ASSERT_GT(drained, 0.2f);

  // Coming back before the circle is empty starts a new claim from empty, not from what is left.
  a->transform().SetPosition({10, 0, 0});
  runtime().Frame();
  ASSERT_TRUE(next->IsLoading());
  EXPECT_LT(next->CurrentLoadingRange(), 0.05f);
  // Starts at 1 because the frame that began the new claim has already run.
  int frames = 1;
  while (Last(a) != next && frames < 200) {
    runtime().Frame();
    ++frames;
  }
  // A claim from empty takes 48 frames, while one that resumed from about 0.375 would be done
  // after 30. The lower bound tells the two apart.
  EXPECT_GE(frames, 47);

  // Back to the start checkpoint, then away from both: the circle drains to empty.
  a->transform().SetPosition({0, 0, 0});
  // The figure holds the second checkpoint at this point, and standing on a checkpoint it already
  // holds loads nothing. It has to claim the start again before another claim can be begun and
  // broken off.
  ASSERT_TRUE(runtime().RunUntil([&] { return Last(a) == start; }, 120));
  a->transform().SetPosition({10, 0, 0});
  runtime().RunFrames(20);
  a->transform().SetPosition({12.5f, 0, 0});
  // 20 frames filled about 0.42, which drains in another 20 or so. 40 frames leave time to spare
  // and also show that the value stops at 0 instead of going below it.
  runtime().RunFrames(40);
  EXPECT_FLOAT_EQ(next->CurrentLoadingRange(), 0.0f);
  EXPECT_EQ(Last(a), start);
  // The claims above have left their sounds in the list, so it is emptied for the count of 0 at
  // the end to speak of the switch alone.
  game::ClearPlayedLevelClips();

  // Switching to the other figure mid-claim cancels it too.
  a->transform().SetPosition({10, 0, 0});
  runtime().RunFrames(20);
  EXPECT_TRUE(next->IsLoading());
  QuoltLevel::FigureCycle(false);
  // A does not move from the checkpoint, and the claim had only about 28 frames to go. If the
  // switch had not cancelled it, it would have completed well within these 60 frames.
  runtime().RunFrames(60);
  EXPECT_EQ(Last(a), start);
  EXPECT_EQ(Played("obj_Checkpoint"), 0);
}

TEST_F(CheckpointTest, TwoFiguresShareFlagsInClaimOrder) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* next = MakeCheckpoint({10, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  QuoltPlayerController* b = Figure("B", {0, 0, 0}, kGreen);
  level->_levelFigures = {{a, start}, {b, start}};
  ASSERT_TRUE(StartLevel(level));
  // The flags follow the order in which the figures were added: A comes first in the list and gets
  // the main flag, B the second.
  EXPECT_TRUE(FlagShows(start->_mainFlag, kRed));
  EXPECT_TRUE(FlagShows(start->_secondFlag, kGreen));
  // The start claims skip the sound but still show the text, once for each figure.
  EXPECT_EQ(TextTriggers(start), 2);
  EXPECT_EQ(Played("obj_Checkpoint"), 0);

  a->transform().SetPosition({10, 0, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return Last(a) == next; }, 120));
  // When A leaves the list, B moves up to first place, so its colour goes to the main flag and the
  // second flag is switched off instead of staying on alone.
  EXPECT_TRUE(FlagShows(start->_mainFlag, kGreen));
  EXPECT_TRUE(FlagHidden(start->_secondFlag));
  EXPECT_TRUE(FlagShows(next->_mainFlag, kRed));
}

TEST_F(CheckpointTest, TwoClaimsOneAfterTheOtherShareTheFlagsAndAThirdFigureIsReported) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* next = MakeCheckpoint({10, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  QuoltPlayerController* b = Figure("B", {-5, 0, 0}, kGreen);
  // C gets a checkpoint of its own, so that the start holds only A and B and the error about a
  // third figure is not raised before the end of the test.
  Checkpoint* far = MakeCheckpoint({20, 0, 0});
  QuoltPlayerController* c = Figure("C", {20, 0, 0}, engine::Color::White());
  level->_levelFigures = {{a, start}, {b, start}, {c, far}};
  ASSERT_TRUE(StartLevel(level));

  a->transform().SetPosition({10, 0, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return Last(a) == next; }, 120));
  QuoltLevel::FigureCycle(false);  // B steered; A stays on the checkpoint
  b->transform().SetPosition({10, 0, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return Last(b) == next; }, 120));
  EXPECT_EQ(Played("obj_Checkpoint"), 2);
  EXPECT_TRUE(FlagShows(next->_mainFlag, kRed));
  EXPECT_TRUE(FlagShows(next->_secondFlag, kGreen));
  EXPECT_TRUE(FlagHidden(start->_mainFlag));
  EXPECT_TRUE(FlagHidden(start->_secondFlag));

  // A claims the start again: B's color moves to the main flag.
  QuoltLevel::FigureCycle(false);
  QuoltLevel::FigureCycle(false);  // past C, back to A
  // B walks away without losing its claim: a checkpoint keeps a figure until that figure claims
  // another one, which is why its green flag still shows below.
  b->transform().SetPosition({-5, 0, 0});
  a->transform().SetPosition({0, 0, 0});
  ASSERT_TRUE(runtime().RunUntil([&] { return Last(a) == start; }, 120));
  EXPECT_TRUE(FlagShows(next->_mainFlag, kGreen));
  EXPECT_TRUE(FlagHidden(next->_secondFlag));
  EXPECT_TRUE(FlagShows(start->_mainFlag, kRed));

  // A third figure on one checkpoint: only two flags, and the error says so.
  LogCapture log;
  // Calling this directly skips the loading. The checkpoint holds only B, so A makes two and C
  // three. The list takes all three, the flags keep the colours of the first two, and the error
  // comes once, for C.
  next->SetMainCheckpointValue(a);
  next->SetMainCheckpointValue(c);
  EXPECT_EQ(next->VisualPlayersList().size(), 3u);
  EXPECT_TRUE(FlagShows(next->_mainFlag, kGreen));
  EXPECT_TRUE(FlagShows(next->_secondFlag, kRed));
  EXPECT_EQ(log.Count(LogLevel::Error, "Bajo que ciscunstancia hay mas de 2 player relacionados en un checkpoint?"), 1);
}

TEST_F(CheckpointTest, BigFigureWhoseBodyCoversTheCheckpointClaimsIt) {
  // A body of radius 1.5 standing 1.6 from a 0.6 checkpoint: found by the trigger circle, its
  // centre beyond twice the radius. It finishes the claim like any other figure.
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* next = MakeCheckpoint({10, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  // At 1.6 from the centre, the edge of a body this large reaches to 0.1 from it, well inside the
  // trigger circle of 0.6, while the centre lies beyond the hold distance of 1.2.
  a->GetComponent<engine::CircleCollider2D>()->SetRadius(1.5f);
  level->_levelFigures = {{a, start}};
  ASSERT_TRUE(StartLevel(level));
  a->transform().SetPosition({11.6f, 0, 0});
  int frames = 0;
  while (Last(a) != next && frames < 200) {
    runtime().Frame();
    ++frames;
  }
  EXPECT_EQ(Last(a), next);
  // The same bound as for a small figure. A claim that was cancelled and begun anew on the way
  // would need more frames.
  EXPECT_LE(frames, 50);
  EXPECT_EQ(Played("obj_Checkpoint"), 1);
}

TEST_F(CheckpointTest, ZeroTriggerAreaWorksAsATenth) {
  QuoltLevel* level = MakeLevel(1);
  Checkpoint* start = MakeCheckpoint({0, 0, 0});
  Checkpoint* tiny = MakeCheckpoint({10, 0, 0}, 0.0f);
  EXPECT_FLOAT_EQ(tiny->TriggerRadius(), 0.1f);
  QuoltPlayerController* a = Figure("A", {0, 0, 0}, kRed);
  level->_levelFigures = {{a, start}};
  ASSERT_TRUE(StartLevel(level));
  a->transform().SetPosition({10.15f, 0, 0});  // within 0.1 (body edge) and 0.2 (hold distance)
  EXPECT_TRUE(runtime().RunUntil([&] { return Last(a) == tiny; }, 120));
}

// ---- timed checkpoint ----

namespace {

class TumoTest : public CheckpointTest {
 protected:
  // The figures are looked for in a column that rises from the checkpoint, so distance is its
  // height and the tests place their figures above it, not beside it.
  Checkpoint_Tumo* MakeTumo(Vec3 at, float distance = 3, bool showText = true) {
    game::CheckpointTumoValues v;
    v.circleCastDistance = distance;
    v.showTextDebug = showText;
    return engine::GameObject::Instantiate(game::CheckpointTumoPrefab(v), at)->GetComponent<Checkpoint_Tumo>();
  }
  static float Fill(Checkpoint_Tumo* t) { return t->loadingCircle->fillAmount(); }
  // Compares only the start of the line, because the time that follows differs from run to run.
  // The name is part of that start, so the figure in these tests has to be called A.
  static int InfoLines(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines())
      if (l.level == LogLevel::Info && l.text.rfind("El jugador: A estuvo en el checkpoint durante ", 0) == 0) ++n;
    return n;
  }
};

}  // namespace

TEST_F(TumoTest, FillsOverThirtyThreeSecondsThenIgnoresFigures) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(1);
  Checkpoint_Tumo* tumo = MakeTumo({0, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 2, 0}, kRed);  // inside the column
  level->_levelFigures = {{a, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  int frames = 0;
  // The fill grows by 0.03 a second and needs about 33.3 s, or 2000 frames. The limit of 3000
  // frames leaves room for that and still ends the loop if it never completes.
  while (!tumo->IsUsed() && frames < 3000) {
    runtime().Frame();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 1 / 0.03f, 0.2f);
  EXPECT_EQ(InfoLines(log), 1);
  EXPECT_NEAR(tumo->PlayerTimeInCheckpoint(), 33.3f, 0.2f);
  auto* anim = tumo->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->GetBool("isUsed"));
  EXPECT_EQ(anim->GetTriggerCount("Text"), 1);
  EXPECT_FALSE(tumo->loadingCircle->gameObject().activeSelf());
  // Nobody's checkpoint: the figure table does not know it.
  EXPECT_EQ(QuoltLevel::GetPlayerLevelData(a)->LastCheckpoint(), nullptr);
  runtime().RunFrames(60);
  // A still stands in the column, yet no second line is written: once used, the checkpoint stops
  // timing and reporting.
  EXPECT_EQ(InfoLines(log), 1);
}

TEST_F(TumoTest, LeavingDrainsPerFrameAndComingBackResumes) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(1);
  Checkpoint_Tumo* tumo = MakeTumo({0, 0, 0});
  QuoltPlayerController* a = Figure("A", {0, 1, 0}, kRed);
  ASSERT_TRUE(StartLevel(level));
  runtime().RunFrames(300);  // 5 s: 0.15
  const float half = Fill(tumo);
  EXPECT_NEAR(half, 0.15f, 0.01f);
  EXPECT_TRUE(tumo->IsPlayerInCheckpoint());

  a->transform().SetPosition({5, 1, 0});
  runtime().Frame();
  // The time is reported on leaving too, not only when the circle is full.
  EXPECT_EQ(InfoLines(log), 1);
  EXPECT_FALSE(tumo->IsPlayerInCheckpoint());
  // 0.03 a frame, whatever the frame's length: 0.15 is gone in 5 frames.
  EXPECT_NEAR(Fill(tumo), half - 0.03f, 1e-4f);
  runtime().Frame();
  runtime().Frame();
  const float mid = Fill(tumo);
  // Three frames outside have taken 0.09, so about 0.06 is left for the return to resume from.
  EXPECT_NEAR(mid, half - 0.09f, 1e-4f);

  a->transform().SetPosition({0, 1, 0});
  runtime().Frame();
  EXPECT_TRUE(tumo->IsPlayerInCheckpoint());
  // One frame of filling adds only 0.0005, so the tolerance of 0.002 accepts that step but not a
  // restart from 0.
  EXPECT_NEAR(Fill(tumo), mid, 0.002f);              // resumes from where it stood
  EXPECT_LT(tumo->PlayerTimeInCheckpoint(), 0.05f);  // the counter starts again
}

TEST_F(TumoTest, WithoutALoadingCircleItStillCompletes) {
  QuoltLevel* level = MakeLevel(1);
  // Built by hand instead of from the prefab, so no loading circle is attached. Progress has to be
  // kept apart from the picture that shows it, and Fill cannot be used here because it
  // dereferences that circle.
  auto* tumo = engine::GameObject::Create("Tumo")->AddComponentWith<Checkpoint_Tumo>(
      [](Checkpoint_Tumo& t) { t.circleCastDistance = 3; });
  QuoltPlayerController* a = Figure("A", {0, 2, 0}, kRed);
  level->_levelFigures = {{a, nullptr}};
  ASSERT_TRUE(StartLevel(level));
  runtime().RunFrames(2100);  // 35 s
  EXPECT_TRUE(tumo->IsUsed());
}

TEST_F(TumoTest, ZeroDistanceBecomesTenAndTextCanBeOff) {
  LogCapture log;
  QuoltLevel* level = MakeLevel(1);
  Checkpoint_Tumo* tumo = MakeTumo({0, 0, 0}, 0, /*showText=*/false);
  ASSERT_TRUE(StartLevel(level));
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "La distancia debe tener un valor mayor a 0, para funcionar el checkpoint, se le asignará un "
                      "valor por defecto de 10"),
            1);
  EXPECT_FLOAT_EQ(tumo->circleCastDistance, 10.0f);
  // At height 9 the figure is out of reach of the usual three-unit column, so finding it proves
  // that the replaced distance is really used for the search.
  Figure("A", {0, 9, 0}, kRed);  // inside the ten-unit column
  runtime().RunFrames(5);
  EXPECT_TRUE(tumo->IsPlayerInCheckpoint());
  // Completes the checkpoint at once instead of after 33 s. The animator is marked as used either
  // way; only the text depends on the showTextDebug setting.
  tumo->SetMainCheckpointValue();
  auto* anim = tumo->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->GetBool("isUsed"));
  EXPECT_EQ(anim->GetTriggerCount("Text"), 0);
}
