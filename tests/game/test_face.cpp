// The face: pupils and face scale, expressions and their images, the forced look while
// walking and the random glances that come back after it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/random/random.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "game/player/player_face.h"

using engine::Vec3;
using game::PlayerFace;
using Expr = game::QuoltPlayerData::FacialExpressions;

namespace {

// Drives a PlayerFace on a hand-built figure and reads back pupil positions, scales, expression
// values and sprite names. FaceRig makes the runtime, the objects and the component; a test then
// sets fields or calls the state methods and runs frames, since the face brings its sprites and
// transforms up to date as frames pass. Timed behaviour, such as the return of the glances and the
// end of the anger, is bracketed by checking just before and just after the moment. Named makes
// sprites that carry a name and no picture, which is enough to tell which one is shown.
std::shared_ptr<const engine::Sprite> Named(const char* name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

struct FaceRig {
  // Declared first, so it exists before the constructor body creates the objects and is destroyed
  // after the other members.
  engine::Runtime runtime;
  engine::GameObject* root = nullptr;
  PlayerFace* face = nullptr;
  engine::GameObject* faceObject = nullptr;
  engine::GameObject* pupilR = nullptr;
  engine::GameObject* pupilL = nullptr;
  engine::SpriteRenderer* eyeBase = nullptr;
  engine::SpriteRenderer* eyeFront = nullptr;
  engine::SpriteMask* eyeMask = nullptr;
  engine::SpriteRenderer* mouthBase = nullptr;
  engine::SpriteRenderer* mouthFront = nullptr;

  FaceRig() {
    engine::Random::InitState(7);
    root = engine::GameObject::Create("Figure");
    faceObject = engine::GameObject::Create("Face", &root->transform());
    auto* eyes = engine::GameObject::Create("Eyes", &faceObject->transform());
    pupilR = engine::GameObject::Create("PupilR", &eyes->transform());
    pupilL = engine::GameObject::Create("PupilL", &eyes->transform());
    eyeBase = engine::GameObject::Create("EyeBase", &eyes->transform())->AddComponent<engine::SpriteRenderer>();
    eyeFront = engine::GameObject::Create("EyeFront", &eyes->transform())->AddComponent<engine::SpriteRenderer>();
    eyeMask = engine::GameObject::Create("EyeMask", &eyes->transform())->AddComponent<engine::SpriteMask>();
    auto* mouth = engine::GameObject::Create("Mouth", &faceObject->transform());
    mouthBase = mouth->AddComponent<engine::SpriteRenderer>();
    mouthFront = engine::GameObject::Create("MouthFront", &mouth->transform())->AddComponent<engine::SpriteRenderer>();

    face = root->AddComponentWith<PlayerFace>([&](PlayerFace& f) {
      f.eyeHappy = {Named("eyeHappyBase"), Named("eyeHappyFront")};
      f.eyeAngry = {Named("eyeAngryBase"), Named("eyeAngryFront")};
      f.eyeSad = {Named("eyeSadBase"), Named("eyeSadFront")};
      f.mouthHappy = {Named("mouthHappyBase"), Named("mouthHappyFront")};
      f.mouthAngry = {Named("mouthAngryBase"), Named("mouthAngryFront")};
      f.mouthAfraid = {Named("mouthAfraidBase"), Named("mouthAfraidFront")};
      f.mouthSad = {Named("mouthSadBase"), Named("mouthSadFront")};
      f.eyeComponents = {eyeBase, eyeFront, eyeMask};
      f.mouthComponents = {mouthBase, mouthFront};
      f.faceTransform = faceObject;
      f.pupilTransformR = pupilR;
      f.pupilTransformL = pupilL;
    });
  }
  void Frames(int n) { runtime.RunFrames(n); }
  // Rounds to the nearest frame, as a product such as 1.9f * 60 may fall just short of 114 and
  // would lose a frame if cut off.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
};

std::string NameOf(const engine::SpriteRenderer* r) { return r->sprite ? r->sprite->name : "(none)"; }

}  // namespace

TEST(PlayerFace, ForcedLookMovesBothPupilsATenthAlongTwoMinusOne) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    FaceRig rig;
    rig.Frames(1);
    rig.face->SetLookDirectionForced(right);
    rig.Frames(1);
    const float sx = right ? 1.0f : -1.0f;
    // (2, -1) has length sqrt(5), so scaling by 0.1 / sqrt(5) gives an offset 0.1 long: about
    // 0.089 sideways and 0.045 down.
    const Vec3 expected = Vec3{2 * sx, -1, 0} * (0.1f / std::sqrt(5.0f));
    for (auto* pupil : {rig.pupilR, rig.pupilL}) {
      const Vec3 p = pupil->transform().localPosition();
      EXPECT_NEAR(p.x, expected.x, 1e-5f);
      EXPECT_NEAR(p.y, expected.y, 1e-5f);
      EXPECT_NEAR(p.z, 0, 1e-6f);
    }
  }
}

TEST(PlayerFace, GlancesComeBackTwoSecondsAfterTheLastForcedLook) {
  FaceRig rig;
  rig.Frames(1);
  // EyeDirection holds the forced look unscaled, with a length of about 1.12, while a glance is at
  // most 0.1 long, so the two cannot be mistaken for each other.
  const Vec3 forced{1, -0.5f, 0};
  // Walking renews the forced look every frame for 3 s: no glance in between.
  for (int i = 0; i < 180; ++i) {
    rig.face->SetLookDirectionForced(true);
    rig.Frames(1);
    ASSERT_EQ(rig.face->EyeDirection(), forced);
  }
  // 1.9 s is short of the 2 s delay and the next 0.2 s passes it, counted from the last forced
  // look and not the first.
  rig.Seconds(1.9f);
  EXPECT_EQ(rig.face->EyeDirection(), forced);
  rig.Seconds(0.2f);
  const Vec3 glance = rig.face->EyeDirection();
  EXPECT_NE(glance, forced);
  EXPECT_LE(glance.magnitude(), 0.1f + 1e-6f);
  // And they go on, each 1 to 4 s after the previous one.
  rig.Seconds(4.05f);
  // 4.05 s are 243 frames, three more than the longest gap of 4 s, so at least one new glance
  // falls inside.
  EXPECT_NE(rig.face->EyeDirection(), glance);
}

TEST(PlayerFace, PupilAndFaceScalesComeFromTheirRanges) {
  struct Case {
    float pupilScale, faceScale, pupil, faceSize;
  };
  // Both scales run linearly from 0 to 1 over a range, 0.1 to 0.5 for the pupils and 0.5 to 2 for
  // the face, so 0.5 gives 0.1 + 0.5 * 0.4 = 0.3 and 0.5 + 0.5 * 1.5 = 1.25.
  for (const Case& c : {Case{0, 0, 0.1f, 0.5f}, Case{1, 1, 0.5f, 2.0f}, Case{0.5f, 0.5f, 0.3f, 1.25f}}) {
    FaceRig rig;
    rig.face->pupilScale = c.pupilScale;
    rig.face->faceScale = c.faceScale;
    rig.Frames(1);
    EXPECT_FLOAT_EQ(rig.pupilR->transform().localScale().x, c.pupil);
    EXPECT_FLOAT_EQ(rig.pupilL->transform().localScale().y, c.pupil);
    EXPECT_FLOAT_EQ(rig.faceObject->transform().localScale().x, c.faceSize);
  }
}

TEST(PlayerFace, EachExpressionShowsItsImagesAndAfraidEyesAreTheHappyOnes) {
  struct Case {
    Expr expression;
    const char* eyes;
    const char* mouth;
  };
  const Case cases[] = {{Expr::Happy, "eyeHappy", "mouthHappy"},
                        {Expr::Angry, "eyeAngry", "mouthAngry"},
                        {Expr::Afraid, "eyeHappy", "mouthAfraid"},
                        {Expr::Sad, "eyeSad", "mouthSad"}};
  FaceRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eyes);
    rig.face->eyeExpression = c.expression;
    rig.face->mouthExpression = c.expression;
    rig.Frames(1);
    EXPECT_EQ(NameOf(rig.eyeBase), std::string(c.eyes) + "Base");
    EXPECT_EQ(NameOf(rig.eyeFront), std::string(c.eyes) + "Front");
    ASSERT_TRUE(rig.eyeMask->sprite);
    // The mask must carry the same sprite as the eye base, so that its shape changes with the
    // expression.
    EXPECT_EQ(rig.eyeMask->sprite->name, std::string(c.eyes) + "Base");
    EXPECT_EQ(NameOf(rig.mouthBase), std::string(c.mouth) + "Base");
    EXPECT_EQ(NameOf(rig.mouthFront), std::string(c.mouth) + "Front");
  }
}

TEST(PlayerFace, TemporalAngerEndsHappyEvenOverARockFace) {
  FaceRig rig;
  rig.face->SetRockFaceState();
  rig.Seconds(3);
  EXPECT_EQ(rig.face->eyeExpression, Expr::Sad);
  EXPECT_EQ(rig.face->mouthExpression, Expr::Sad);
  rig.face->SetTemporalAngryState();
  // The angry moment lasts about 1 s: it still holds at 0.9 and is over at 1.1. It ends in Happy
  // whatever went before, so the rock face's Sad is not restored.
  rig.Seconds(0.9f);
  EXPECT_EQ(rig.face->eyeExpression, Expr::Angry);
  EXPECT_EQ(NameOf(rig.mouthBase), "mouthAngryBase");
  rig.Seconds(0.2f);
  EXPECT_EQ(rig.face->eyeExpression, Expr::Happy);
  EXPECT_EQ(rig.face->mouthExpression, Expr::Happy);
  rig.Frames(1);
  EXPECT_EQ(NameOf(rig.eyeBase), "eyeHappyBase");
}

TEST(PlayerFace, ARockFaceDuringAnAngryMomentStaysSad) {
  FaceRig rig;
  rig.face->SetTemporalAngryState();
  rig.Seconds(0.5f);
  rig.face->SetRockFaceState();  // stops the angry routine before it turns happy
  // Left running, the angry routine would have turned the face happy by 1 s; 2.5 s after it began
  // the face is still sad.
  rig.Seconds(2);
  EXPECT_EQ(rig.face->eyeExpression, Expr::Sad);
}

// Left alone, the face glances in a new direction after a whole number of seconds, 1 to
// 4, drawn afresh for every glance.
TEST(PlayerFace, RandomGlancesComeEveryOneToFourWholeSeconds) {
  FaceRig rig;
  rig.Frames(1);  // the cycle starts with the face
  std::vector<int> intervals;
  int last = 0;
  Vec3 direction = rig.face->EyeDirection();
  for (int frame = 1; frame <= 60 * 90; ++frame) {
    rig.Frames(1);
    if (rig.face->EyeDirection() == direction) continue;
    direction = rig.face->EyeDirection();
    EXPECT_LE(direction.magnitude(), 0.1f + 1e-6f);
    intervals.push_back(frame - last);
    last = frame;
  }
  // 5400 frames hold at least 22 gaps of at most 240, so 18 leaves some slack.
  ASSERT_GE(intervals.size(), 18u);
  std::set<int> seconds;
  for (int frames : intervals) {
    const int s = static_cast<int>(std::lround(frames / 60.0));
    // One frame either way is allowed: 59 to 61 frames count as 1 s, while 90 would be refused.
    EXPECT_NEAR(frames, s * 60, 1) << "not a whole number of seconds";
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 4);
    seconds.insert(s);
  }
  EXPECT_EQ(seconds.size(), 4u) << "every delay from 1 to 4 s turns up over 90 s";
}
