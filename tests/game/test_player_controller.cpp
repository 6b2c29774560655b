// The figure controller: focus and the marker arrow, the advert check of a
// death, the sliding smoke and the goal shortcut.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/clock/clock.h"
#include "engine/log.h"
#include "engine/random/random.h"
#include "engine/render/particle_system.h"
#include "engine/storage/key_value_store.h"
#include "player_test_world.h"

using namespace player_test;

namespace {

// A seed whose first uniform draw is at or above (pass) or below 0.5.
std::uint64_t SeedWithFirstDraw(bool pass) {
  // Seeds are tried from 1 upwards until one fits. Every try reseeds the shared generator and
  // takes a draw from it, so a caller has to call InitState with the returned seed again before
  // the code under test draws.
  for (std::uint64_t s = 1;; ++s) {
    engine::Random::InitState(s);
    if ((engine::Random::Value() >= 0.5f) == pass) return s;
  }
}

// Counts adverts by sitting in the controller's one static hook. The tests declare it before the
// World, so it is destroyed after it and the hook stays valid while the figures are torn down.
struct AdvertCounter {
  int shown = 0;
  AdvertCounter() {
    // The hook keeps a pointer to this object, so a counter must stay where it was constructed and
    // not be copied or moved while installed.
    game::QuoltPlayerController::AdvertShowHook() = [this] { ++shown; };
  }
  // Sets the hook to null rather than to an earlier one, so two counters cannot be nested.
  ~AdvertCounter() { game::QuoltPlayerController::AdvertShowHook() = nullptr; }
};

}  // namespace

TEST(PlayerController, FocusShowsTheArrowForTwoSecondsAndReleaseHidesIt) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  ASSERT_TRUE(w.rt.RunUntil([&] { return figure->Player_isActive(); }, 10));
  EXPECT_TRUE(figure->arrowAnimator->GetBool("isOn"));
  // Two seconds at 60 frames each, plus 6 frames of margin for the routine to switch the arrow
  // off.
  w.rt.RunFrames(60 * 2 + 6);
  EXPECT_FALSE(figure->arrowAnimator->GetBool("isOn"));
  figure->SetFocusOnCharacter();
  EXPECT_TRUE(figure->arrowAnimator->GetBool("isOn"));
  figure->ReleaseCharacter();
  EXPECT_FALSE(figure->Player_isActive());
  EXPECT_FALSE(figure->arrowAnimator->GetBool("isOn"));
  // The stopped arrow routine does not switch it on or off later.
  figure->arrowAnimator->SetBool("isOn", true);
  // 130 frames are longer than the two seconds the arrow stays on, so a routine that had survived
  // the release would have cleared the hand-set value by now.
  w.rt.RunFrames(130);
  EXPECT_TRUE(figure->arrowAnimator->GetBool("isOn"));
}

TEST(PlayerController, DeathAdvertsComeAtMostOnceAMinute) {
  engine::Prefs::DeleteAll();
  // The clock is fixed at noon and moves only through AdvanceForTests; the frames run between the
  // deaths do not add to it. That is why the stamps can be compared to the second.
  engine::Clock::SetNowForTests(engine::DateTime::FromParts(2026, 3, 1, 12, 0, 0));
  AdvertCounter adverts;
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  // Both seeds are searched before the first death, because the search itself disturbs the
  // generator. Each death below then reseeds directly before it.
  const std::uint64_t pass = SeedWithFirstDraw(true);
  const std::uint64_t skip = SeedWithFirstDraw(false);
  engine::LogCapture log;

  // A draw below 0.5: no check at all.
  engine::Random::InitState(skip);
  figure->DestroyQuoltPlayerLife();
  EXPECT_EQ(adverts.shown, 0);
  EXPECT_FALSE(engine::Prefs::HasKey("DeadAdsTimeCheck"));
  // Long enough for the figure to come back to life, which the next death needs.
  w.rt.RunFrames(220);
  ASSERT_TRUE(figure->Player_isAlive());

  // First passing draw: advert, stamp one minute ahead as a time of day.
  engine::Random::InitState(pass);
  figure->DestroyQuoltPlayerLife();
  EXPECT_EQ(adverts.shown, 1);
  EXPECT_EQ(engine::Prefs::GetString("DeadAdsTimeCheck"), "2026-03-01 12:01:00");
  w.rt.RunFrames(220);

  // 30 s later: too early.
  engine::Clock::AdvanceForTests(30);
  engine::Random::InitState(pass);
  figure->DestroyQuoltPlayerLife();
  EXPECT_EQ(adverts.shown, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Muy pronto para mostrar ads, limitado por tiempos"), 1);
  w.rt.RunFrames(220);

  // Past the stamp: the next advert.
  engine::Clock::AdvanceForTests(31);
  engine::Random::InitState(pass);
  figure->DestroyQuoltPlayerLife();
  EXPECT_EQ(adverts.shown, 2);
  // 30 s and 31 s after noon make it 12:01:01, one second past the first stamp; the new stamp is a
  // minute after that, not a minute after the old one.
  EXPECT_EQ(engine::Prefs::GetString("DeadAdsTimeCheck"), "2026-03-01 12:02:01");
  engine::Clock::SetNowForTests(std::nullopt);
}

TEST(PlayerController, AdvertStampKeepsItsDateAcrossMidnightAndAnOldTimeOfDayStampStillWorks) {
  engine::Prefs::DeleteAll();
  AdvertCounter adverts;
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  const std::uint64_t pass = SeedWithFirstDraw(true);
  engine::LogCapture log;
  // One complete death at a given time: the clock and the passing seed are set first, so only the
  // stored stamp decides about the advert, and the frames afterwards revive the figure for the
  // next call.
  auto dieAt = [&](engine::DateTime now) {
    engine::Clock::SetNowForTests(now);
    engine::Random::InitState(pass);
    figure->DestroyQuoltPlayerLife();
    w.rt.RunFrames(220);
  };
  // A stamp already stored, the time of the death, and whether that death may show an advert.
  struct Case {
    const char* name;
    const char* stored;
    engine::DateTime now;
    bool shown;
  };
  const Case cases[] = {
      {"written at 23:59:30 for after midnight, read 10 s later", "2026-03-02 00:00:30",
       *engine::DateTime::FromParts(2026, 3, 1, 23, 59, 40), false},
      {"yesterday's stamp read before that time of day", "2026-02-28 12:30:00",
       *engine::DateTime::FromParts(2026, 3, 1, 12, 0, 0), true},
      {"an old time-of-day stamp, still ahead today", "12:30:00", *engine::DateTime::FromParts(2026, 3, 1, 12, 0, 0),
       false},
      {"an old time-of-day stamp, passed today", "11:30:00", *engine::DateTime::FromParts(2026, 3, 1, 12, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::SetString("DeadAdsTimeCheck", c.stored);
    // The counter runs on through all cases, so each one is judged by the difference.
    const int before = adverts.shown;
    dieAt(c.now);
    EXPECT_EQ(adverts.shown - before, c.shown ? 1 : 0);
    // A shown advert rewrites the stamp in the dated form, even over an old time of day; a refused
    // one leaves the stored text untouched.
    EXPECT_EQ(engine::Prefs::GetString("DeadAdsTimeCheck"), c.shown ? c.now.AddMinutes(1).ToString() : c.stored);
  }
  // Written shortly before midnight by a death, it holds for its minute after midnight too.
  engine::Prefs::Store().DeleteKey("DeadAdsTimeCheck");
  dieAt(*engine::DateTime::FromParts(2026, 3, 1, 23, 59, 30));
  EXPECT_EQ(engine::Prefs::GetString("DeadAdsTimeCheck"), "2026-03-02 00:00:30");
  const int shown = adverts.shown;
  // 20 s before the stamp of 00:00:30, although the date has changed since it was written.
  dieAt(*engine::DateTime::FromParts(2026, 3, 2, 0, 0, 10));
  EXPECT_EQ(adverts.shown, shown);
  // Two refused cases from the table and the death just after midnight.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Muy pronto para mostrar ads, limitado por tiempos"), 3);
  engine::Clock::SetNowForTests(std::nullopt);
}

TEST(PlayerController, UnreadableAdvertStampDoesNotStopTheDeath) {
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString("DeadAdsTimeCheck", "half past noon");
  AdvertCounter adverts;
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  engine::Random::InitState(SeedWithFirstDraw(true));
  figure->DestroyQuoltPlayerLife();
  EXPECT_FALSE(figure->Player_isAlive());
  EXPECT_EQ(adverts.shown, 1);
  // No time is fixed in this test, so it checks that the replacement stamp can be parsed and not
  // its exact text.
  EXPECT_TRUE(engine::DateTime::ParseStamp(engine::Prefs::GetString("DeadAdsTimeCheck")).has_value());
  w.rt.RunFrames(220);
  EXPECT_TRUE(figure->Player_isAlive());
}

TEST(PlayerController, SlidingSmokePlaysOnlyWhileSlidingWithoutInput) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  engine::ParticleSystem* smoke = figure->Particle_dashSmoke();
  World::Key("d", true);
  w.rt.RunFrames(30);
  EXPECT_FALSE(smoke->isPlaying());  // steering is not sliding
  World::Key("d", false);
  // Two frames after the key is released the figure still has speed but no input, which is the
  // state that starts the smoke.
  w.rt.RunFrames(2);
  EXPECT_TRUE(smoke->isPlaying());
  w.rt.RunFrames(120);  // friction stops the figure
  EXPECT_FALSE(smoke->isPlaying());
}

TEST(PlayerController, LeftCtrlPutsEveryLivingFigureOneAboveTheGoal) {
  engine::Prefs::DeleteAll();
  World w;
  w.Floor();
  game::QuoltPlayerController* steered =
      w.Figure({0, 0, 0}, TestFigure(), game::QuoltPlayerData::BodyScales::Normal, "A");
  game::QuoltPlayerController* other =
      w.Figure({-3, 0, 0}, TestFigure(), game::QuoltPlayerData::BodyScales::Normal, "B");
  game::QuoltPlayerController* dead = w.Figure({3, 0, 0}, TestFigure(), game::QuoltPlayerData::BodyScales::Normal, "C");
  // Its depth of 0.5 differs from the figures' 0, so the check below shows that z is taken over
  // too.
  engine::GameObject* goal = engine::GameObject::Create("FinalObject");
  goal->transform().SetPosition({10, 2, 0.5f});
  w.Settle();
  ASSERT_TRUE(steered->Player_isActive());
  ASSERT_FALSE(other->Player_isActive());
  dead->DestroyQuoltPlayerLife();
  // Read after the death and before the key press, so any later move would come from the shortcut.
  const engine::Vec3 deadAt = dead->PlayerPos();
  engine::LogCapture log;
  World::Key("leftCtrl", true);
  w.rt.RunFrames(1);
  World::Key("leftCtrl", false);
  for (game::QuoltPlayerController* c : {steered, other}) {
    EXPECT_FLOAT_EQ(c->PlayerPos().x, 10) << c->gameObject().name;
    EXPECT_NEAR(c->PlayerPos().y, 3, 0.05f) << c->gameObject().name;
    EXPECT_FLOAT_EQ(c->PlayerPos().z, 0.5f) << c->gameObject().name;  // the goal's position, raised by 1
  }
  EXPECT_FLOAT_EQ(dead->PlayerPos().x, deadAt.x);
  // One line for each living figure, steered or not; the dead one adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Hora de auto ganar el juego"), 2);
}
