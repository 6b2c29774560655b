// Growing and shrinking: geometry per scale, refused changes, the lock, and the
// automatic undo of a growth that leaves the body pressed against "Ground".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/headless_audio.h"
#include "engine/render/camera.h"
#include "player_test_world.h"

using namespace player_test;
using BodyScales = game::QuoltPlayerData::BodyScales;

namespace {

int Scale(game::QuoltPlayerController* c) { return static_cast<int>(c->CurrentBodyScale()); }

// The scales a figure went through, one entry per change, over `frames` frames.
std::vector<int> ScaleTrail(World& w, game::QuoltPlayerController* c, int frames) {
  std::vector<int> trail{Scale(c)};
  for (int i = 0; i < frames; ++i) {
    w.rt.RunFrames(1);
    if (Scale(c) != trail.back()) trail.push_back(Scale(c));
  }
  return trail;
}

}  // namespace

TEST(PlayerSize, GrowAppliesTheGeometryOfTheNextScale) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  engine::Animator* animator = figure->Component_Animator();
  animator->ClearHistory();
  engine::CameraShakeSource* shake = figure->Component_ImpulseSource();
  const int impulses = shake->impulseCount();
  figure->Component_Rigidbody()->SetGravityScale(0);
  w.Tap("z");
  ASSERT_EQ(Scale(figure), 2);
  std::vector<std::string> triggers;
  for (const engine::AnimatorChange& change : animator->history())
    if (change.type == engine::AnimatorParameterType::Trigger && change.value == 1) triggers.push_back(change.name);
  EXPECT_EQ(triggers, std::vector<std::string>{"Grow"});
  EXPECT_EQ(shake->impulseCount(), impulses + 1);
  EXPECT_FLOAT_EQ(shake->lastImpulse().x, 0.5f);
  figure->Component_Rigidbody()->SetGravityScale(1);
  // Big: pelvis at figureHeight 0.75, scale figureSize 1.5, body circle radius 0.75 raised by 0.75.
  EXPECT_FLOAT_EQ(figure->PelvisBone()->transform().localPosition().y, 0.75f);
  EXPECT_FLOAT_EQ(figure->PelvisBone()->transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(figure->Component_Collider()->radius(), 0.75f);
  EXPECT_FLOAT_EQ(figure->Component_Collider()->offset().y, 0.75f);
  EXPECT_FALSE(figure->Component_PlayerSize()->CanChangeSizeHability());
  // Locked for the rest of the frame plus 0.3 s: a grow right away does nothing.
  w.Tap("z");
  EXPECT_EQ(Scale(figure), 2);
  w.rt.RunFrames(30);
  w.Tap("z");
  EXPECT_EQ(Scale(figure), 3);
}

TEST(PlayerSize, ChangesBeyondEitherEndAreRefusedWithTheLongLock) {
  struct Case {
    BodyScales start;
    const char* key;
  };
  const Case cases[] = {{BodyScales::Enormous, "z"}, {BodyScales::Small, "x"}};
  for (const Case& c : cases) {
    World w;
    w.Floor();
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), c.start);
    w.Settle(80);
    const float pelvisY = figure->Component_PlayerSize()->CurrentPelvisPosition().y;
    const float radius = figure->Component_Collider()->radius();
    engine::Animator* animator = figure->Component_Animator();
    engine::CameraShakeSource* shake = figure->Component_ImpulseSource();
    engine::HeadlessAudioDevice* audio = engine::Audio::Headless();
    animator->ClearHistory();
    audio->ClearPlays();
    const int impulses = shake->impulseCount();
    figure->Component_Rigidbody()->SetGravityScale(0);
    w.Tap(c.key);
    EXPECT_EQ(figure->CurrentBodyScale(), c.start) << c.key;
    std::vector<std::string> triggers;
    for (const engine::AnimatorChange& change : animator->history())
      if (change.type == engine::AnimatorParameterType::Trigger && change.value == 1) triggers.push_back(change.name);
    EXPECT_EQ(triggers, std::vector<std::string>{"Huge"}) << c.key;
    ASSERT_FALSE(audio->plays().empty()) << c.key;
    EXPECT_EQ(audio->plays()[0].clip, "alert") << c.key;
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 1.0f) << c.key;
    EXPECT_EQ(shake->impulseCount(), impulses + 1) << c.key;
    const float k = c.start == BodyScales::Enormous ? 1.6f : 0.0f;  // 0.4 x the scale
    EXPECT_FLOAT_EQ(shake->lastImpulse().x, k) << c.key;
    EXPECT_FLOAT_EQ(shake->lastImpulse().y, k) << c.key;
    EXPECT_FLOAT_EQ(figure->Component_PlayerSize()->CurrentPelvisPosition().y, pelvisY);
    EXPECT_FLOAT_EQ(figure->Component_Collider()->radius(), radius);
    // 1.0 s lock: still closed after 0.6 s, open after 1.2 s.
    w.rt.RunFrames(36);
    EXPECT_FALSE(figure->Component_PlayerSize()->CanChangeSizeHability()) << c.key;
    w.rt.RunFrames(36);
    EXPECT_TRUE(figure->Component_PlayerSize()->CanChangeSizeHability()) << c.key;
  }
}

TEST(PlayerSize, OnlyAChangeThatIsMadePushesTheFigureUpWithTheNewScalesForce) {
  // The same change with and without changeForce (100, 500): the difference in vertical speed
  // is one physics step of an ordinary force at the new scale, over mass 1.
  struct Case {
    BodyScales start;
    const char* key;
    float push;
  };
  const Case cases[] = {{BodyScales::Normal, "z", 300 * 0.02f},  // to Big: 300
                        {BodyScales::Big, "x", 200 * 0.02f},     // to Normal: 200
                        {BodyScales::Enormous, "z", 0},          // refused
                        {BodyScales::Small, "x", 0}};
  auto speedAfter = [](const Case& c, game::Figure::PlayerValue force) {
    World w;
    w.Floor();
    game::Figure f = TestFigure();
    f.changeForce = force;
    game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, f, c.start);
    w.Settle(240);  // the set-up at the level start pushes too: back on the floor and at rest
    figure->Component_Rigidbody()->SetGravityScale(0);
    w.Tap(c.key);
    return figure->Component_Rigidbody()->velocity().y;
  };
  for (const Case& c : cases)
    EXPECT_NEAR(speedAfter(c, {100, 500}) - speedAfter(c, {0, 0}), c.push, 0.05f)
        << c.key << " from " << static_cast<int>(c.start);
}

TEST(PlayerSize, GrowUnderALowGroundCeilingIsUndone) {
  World w;
  w.Floor();
  // Fits a Normal body (top 1.0), not a Big one (top 1.5).
  w.Box("Ceiling", {0, 1.45f + 0.5f}, {6, 1});
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  ASSERT_FALSE(figure->Component_DamageDetector()->BonesHaveCollision());
  engine::Animator* animator = figure->Component_Animator();
  engine::HeadlessAudioDevice* audio = engine::Audio::Headless();
  animator->ClearHistory();
  audio->ClearPlays();
  w.Tap("z");
  w.rt.RunFrames(20);
  EXPECT_EQ(Scale(figure), 1);
  std::vector<std::string> triggers;
  for (const engine::AnimatorChange& change : animator->history())
    if (change.type == engine::AnimatorParameterType::Trigger && change.value == 1) triggers.push_back(change.name);
  EXPECT_EQ(triggers, (std::vector<std::string>{"Grow", "Shrink"}));
  std::vector<std::string> sounds;
  for (const engine::AudioPlayRecord& play : audio->plays()) sounds.push_back(play.clip.substr(0, 4));
  sounds.resize(std::min<std::size_t>(sounds.size(), 3));  // a landing may follow the hop
  EXPECT_EQ(sounds, (std::vector<std::string>{"grow", "dead", "shri"}));
  // The undo is a full change: the lock opens again 0.3 s after it.
  w.rt.RunFrames(20);
  EXPECT_TRUE(figure->Component_PlayerSize()->CanChangeSizeHability());
}

TEST(PlayerSize, BodyPressedAgainstGroundShrinksOneStepAtATimeToSmall) {
  World w;
  w.Floor();
  // A low tunnel: only a Small body (top 0.5) fits.
  w.Box("Ceiling", {0, 0.6f + 0.5f}, {6, 1});
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), BodyScales::Huge);
  const std::vector<int> trail = ScaleTrail(w, figure, 60);
  EXPECT_EQ(trail, (std::vector<int>{3, 2, 1, 0}));
}

TEST(PlayerSize, ForceSizeSetsGeometryWithoutEffects) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0}, TestFigure(), BodyScales::Huge);
  w.Settle(80);
  const bool lockBefore = figure->Component_PlayerSize()->CanChangeSizeHability();
  figure->Component_PlayerSize()->ForceSize(BodyScales::Normal);
  EXPECT_EQ(Scale(figure), 1);
  EXPECT_FLOAT_EQ(figure->PelvisBone()->transform().localPosition().y, 0.5f);
  EXPECT_FLOAT_EQ(figure->Component_Collider()->radius(), 0.5f);
  EXPECT_EQ(figure->Component_PlayerSize()->CanChangeSizeHability(), lockBefore);
}

TEST(PlayerSize, GrowAndShrinkInOneStepOnlyGrows) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 0, 0});
  w.Settle();
  World::Key("z", true);
  World::Key("x", true);
  w.rt.RunFrames(3);
  World::Key("z", false);
  World::Key("x", false);
  EXPECT_EQ(Scale(figure), 2);
}

// The animator's "Grounded" follows the figure, recorded once per change; a value set from
// outside is put back on the next update.
TEST(PlayerSize, GroundedIsSetOnTheAnimatorWhenItChanges) {
  World w;
  w.Floor();
  game::QuoltPlayerController* figure = w.Figure({0, 1.5f, 0});
  engine::Animator* animator = figure->Component_Animator();
  const auto records = [animator] {
    int n = 0;
    for (const engine::AnimatorChange& change : animator->history()) n += change.name == "Grounded" ? 1 : 0;
    return n;
  };
  int changes = 0, frames = 0;
  bool last = false;
  const auto run = [&](int count) {
    for (int i = 0; i < count; ++i, ++frames) {
      w.rt.RunFrames(1);
      const bool grounded = figure->Player_isGrounded();
      if (frames == 0 || grounded != last) ++changes;
      last = grounded;
      ASSERT_TRUE(animator->HasParameter("Grounded"));
      ASSERT_EQ(animator->GetBool("Grounded"), grounded) << "frame " << frames;
    }
  };
  run(60);  // falls, lands, stands
  ASSERT_TRUE(figure->Player_isGrounded());
  EXPECT_EQ(records(), changes);
  EXPECT_GE(changes, 2);
  animator->SetBool("Grounded", false);  // from outside
  run(1);
  EXPECT_EQ(records(), changes + 2);
  figure->transform().SetPosition({0, 2, 0});  // a second fall
  run(60);
  EXPECT_TRUE(figure->Player_isGrounded());
  EXPECT_EQ(records(), changes + 2);
  EXPECT_GE(changes, 4);
}
