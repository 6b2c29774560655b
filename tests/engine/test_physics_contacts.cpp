// Contact and trigger reports, the layer matrix, and who gets a report.
#include <gtest/gtest.h>

#include <functional>

#include "test_physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

using Lines = std::vector<std::string>;

// Forwards enter reports to callbacks that each test sets. It overrides no stay hook, and two
// tests below depend on that: they put it on a ball whose behaviours must not listen for stays.
class OnEnter : public Behaviour {
 public:
  // Either callback may stay empty. The overrides test it first, because calling an empty
  // std::function throws.
  std::function<void(const Collision2D&)> onCollision;
  std::function<void(Collider2D&)> onTrigger;

 protected:
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (onCollision) onCollision(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    if (onTrigger) onTrigger(other);
  }
};

// Covers the matrix as set before contact, changed during contact, and applied to an object whose
// own layer changes in mid-fall.
TEST(PhysicsContacts, CollisionMatrixIgnoresAPairOfLayers) {
  Runtime rt(OneStepPerFrame());
  Physics2D::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, since one call must set the pair in both directions.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 10));
  // Layer 8 loses just the bit for layer 9; the other 31 bits stay set.
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(8), kAllLayers & ~LayerBit(9));
  StaticBox("ground", {0, 0}, {20, 1}, 9);
  GameObject* ghost = Ball("ghost", {-2, 2}, 0.4f);
  ghost->layer = 8;
  GameObject* solid = Ball("solid", {2, 2}, 0.4f);
  solid->layer = 10;
  auto log = std::make_shared<ReportLog>();
  Record(ghost, log);
  Record(solid, log);
  rt.RunFrames(60);
  // 60 steps of 0.02 s are 1.2 s of free fall, about 7 units, so the ghost ends far below the
  // ground's underside at -0.5.
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f + 0.4f, 0.02f);
  // Ghost and solid write to the same log, so a single line also shows that the ignored pair sent
  // no report.
  EXPECT_EQ(log->Lines(), Lines{"solid enter ground"});

  // Changing the matrix at run time drops a running contact too.
  Physics2D::IgnoreLayerCollision(10, 9);
  // 0.6 s of fall is about 1.8 units, which takes the ball from its rest height of 0.9 to below
  // zero.
  rt.RunFrames(30);
  EXPECT_LT(solid->transform().position().y, 0.0f);
  EXPECT_EQ(log->Lines(), (Lines{"solid enter ground", "solid exit ground"}));

  // A layer changed at run time is picked up before the next step.
  GameObject* late = Ball("late", {6, 2}, 0.4f);
  late->layer = 8;
  // Five steps drop the ball by only about 0.06, so it is still well above the ground when its
  // layer changes.
  rt.RunFrames(5);
  late->layer = 3;
  rt.RunFrames(60);
  EXPECT_NEAR(late->transform().position().y, 0.9f, 0.02f);

  LogCapture capture;
  // Layer 3 is valid and 32 is one past the end. One bad argument is enough for the error, and the
  // message names both.
  Physics2D::IgnoreLayerCollision(3, 32);
  EXPECT_EQ(capture.Count(LogLevel::Error, "IgnoreLayerCollision: layers must be 0..31 (got 3, 32)"), 1);
}

// Reports are kept per pair of colliders, not per contact: several contacts between the same two
// count as one touch, and rebuilding a shape does not end it.
TEST(PhysicsContacts, TriggerReportsEnterAndExitOnceAcrossSegmentsAndRebuilds) {
  Runtime rt(OneStepPerFrame());
  // Ground drawn as a polyline: the probe crosses it at a corner, touching two
  // segments of both windings at once.
  GameObject* ground = GameObject::Create("ground");
  ground->AddComponentWith<ChainCollider2D>([](ChainCollider2D& c) { c.SetPoints({{-2, 0}, {0, 0}, {2, 0.2f}}); });
  GameObject* probe = Ball("probe", {0, 1}, 0.25f);
  auto* circle = probe->GetComponent<CircleCollider2D>();
  circle->SetIsTrigger(true);
  auto* rb = probe->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({0, -1});
  auto log = std::make_shared<ReportLog>();
  Record(probe, log);
  Record(ground, log);
  // At 1 unit per second, 50 steps of 0.02 s bring the centre from y = 1 down to the corner shared
  // by both segments.
  rt.RunFrames(50);                           // at y = 0: inside
  EXPECT_GE(rt.physics().contactCount(), 4);  // two segments, two windings
  EXPECT_EQ(rt.physics().touchingPairCount(), 1);
  // The older collider's side hears first.
  EXPECT_EQ(log->Lines(), (Lines{"ground trigger-enter probe", "probe trigger-enter ground"}));
  circle->SetRadius(0.3f);  // rebuilt while inside: no new report
  circle->SetOffset({0.01f, 0});
  // The centre sinks to about -0.1, still within the radius of 0.3, so the touch never really
  // ends. A rebuild that dropped the pair would add exit and enter lines here.
  rt.RunFrames(5);
  EXPECT_EQ(log->entries.size(), 2u);
  rt.RunFrames(60);  // out below
  EXPECT_EQ(log->Lines(), (Lines{"ground trigger-enter probe", "probe trigger-enter ground",
                                 "ground trigger-exit probe", "probe trigger-exit ground"}));
}

// The two kinds of report must not mix: the trigger touch is closed with its own exit before the
// solid contact opens.
TEST(PhysicsContacts, TriggerThatTurnsSolidReportsTriggerExitThenCollisionEnter) {
  Runtime rt(OneStepPerFrame());
  GameObject* pad = StaticBox("pad", {0, 0}, {4, 1});
  auto* box = pad->GetComponent<BoxCollider2D>();
  box->SetIsTrigger(true);
  GameObject* ball = Ball("ball", {0, 0.2f}, 0.3f);
  // Without gravity the ball stays where it overlaps the pad, so the change of kind is the one
  // cause for new reports.
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  auto log = std::make_shared<ReportLog>();
  Record(ball, log);
  rt.RunFrames(2);
  box->SetIsTrigger(false);
  rt.RunFrames(2);
  EXPECT_EQ(log->Lines(), (Lines{"ball trigger-enter pad", "ball trigger-exit pad", "ball enter pad"}));
}

// Each side gets the other's velocity minus its own, taken before the solver stops the ball.
// Reading the velocity after the hit would lose the -5.
TEST(PhysicsContacts, RelativeVelocityIsTheOtherPartysVelocityBeforeTheHit) {
  Runtime rt(OneStepPerFrame());
  GameObject* ground = StaticBox("ground", {0, 0}, {10, 1});
  ground->tag = "Ground";
  GameObject* ball = Ball("ball", {0, 1.2f}, 0.5f);
  ball->tag = "Player";
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({0, -5});
  auto log = std::make_shared<ReportLog>();
  Record(ground, log);
  Record(ball, log);
  // The gap is 1.2 - 0.5 - 0.5 = 0.2 and the ball covers 0.1 per step, so ten steps are ample.
  rt.RunFrames(10);
  ASSERT_EQ(log->Lines(), (Lines{"ground enter ball", "ball enter ground"}));
  const auto& toGround = log->entries[0];
  const auto& toBall = log->entries[1];
  // For the ground: -5 - 0 = -5. For the ball: 0 - (-5) = 5.
  EXPECT_NEAR(toGround.relativeVelocity.y, -5.0f, 1e-3f);
  EXPECT_NEAR(toGround.relativeVelocity.x, 0.0f, 1e-3f);
  EXPECT_NEAR(toBall.relativeVelocity.y, 5.0f, 1e-3f);
  EXPECT_NEAR(toGround.normal.y, -1.0f, 1e-4f);  // from the ball toward the ground
  EXPECT_NEAR(toBall.normal.y, 1.0f, 1e-4f);
  EXPECT_GE(toGround.points, 1);
  EXPECT_EQ(toGround.tag, "Player");
  EXPECT_EQ(toBall.tag, "Ground");
}

TEST(PhysicsContacts, RelativeVelocityAddsTheReceiversOwnMotion) {
  Runtime rt(OneStepPerFrame());
  GameObject* lift = GameObject::Create("lift");
  auto* liftRb = lift->AddComponent<Rigidbody2D>();
  // A kinematic lift keeps its set velocity when struck, so the expected numbers stay exact.
  liftRb->SetIsKinematic(true);
  liftRb->SetVelocity({1, 2});
  lift->AddComponentWith<BoxCollider2D>([](BoxCollider2D& b) { b.SetSize({10, 1}); });
  GameObject* ball = Ball("ball", {0, 1.6f}, 0.5f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({0, -5});
  auto log = std::make_shared<ReportLog>();
  Record(lift, log);
  rt.RunFrames(10);
  ASSERT_EQ(log->Lines(), Lines{"lift enter ball"});
  // Ball minus lift is (0, -5) - (1, 2) = (-1, -7). With a resting receiver the subtraction would
  // not show.
  EXPECT_NEAR(log->entries[0].relativeVelocity.x, -1.0f, 1e-3f);
  EXPECT_NEAR(log->entries[0].relativeVelocity.y, -7.0f, 1e-3f);
}

TEST(PhysicsContacts, ReportsGoToTheColliderObjectAndTheBodyObjectAndNameTheBodyObject) {
  Runtime rt(OneStepPerFrame());
  GameObject* ground = StaticBox("ground", {0, 0}, {10, 1});
  GameObject* figure = GameObject::Create("figure");
  figure->tag = "Player";
  figure->transform().SetPosition({0, 1.5f});
  // The rigidbody sits on the parent and the collider on the child, so the object that owns the
  // shape differs from the one that owns the body.
  figure->AddComponent<Rigidbody2D>();
  GameObject* body = GameObject::Create("body", &figure->transform());
  body->AddComponent<BoxCollider2D>();
  auto log = std::make_shared<ReportLog>();
  Record(ground, log);
  Record(figure, log);
  Record(body, log);
  rt.RunFrames(30);
  // The ground's report names the figure, not the child it touched. On the figure's side the
  // collider's object hears first, then the body's object.
  EXPECT_EQ(log->Lines(), (Lines{"ground enter figure", "body enter ground", "figure enter ground"}));
  EXPECT_EQ(log->entries[0].tag, "Player");
}

TEST(PhysicsContacts, StayFollowsEnterOnLaterStepsWhileAwake) {
  Runtime rt(OneStepPerFrame());
  StaticBox("ground", {0, 0}, {10, 1});
  // Starts at its rest height, 0.5 for half the box plus 0.5 for the radius, so contact begins
  // within the first steps.
  GameObject* ball = Ball("ball", {0, 1.0f}, 0.5f);
  auto log = std::make_shared<ReportLog>();
  // Stays are logged on request. Tests that compare whole line lists leave them out, or a resting
  // contact would add lines step after step.
  Record(ball, log, /*stay=*/true);
  rt.RunFrames(5);
  ASSERT_FALSE(log->entries.empty());
  EXPECT_EQ(log->entries[0].line, "ball enter ground");
  EXPECT_EQ(log->Count("ball enter ground"), 1);
  EXPECT_GE(log->Count("ball stay ground"), 2);
  EXPECT_EQ(log->Count("ball exit ground"), 0);
  // Asleep on the ground: no more stay reports.
  rt.RunFrames(200);
  ASSERT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
  const size_t n = log->entries.size();
  rt.RunFrames(10);
  EXPECT_EQ(log->entries.size(), n);
}

// Who hears a report is kept per object between steps: a behaviour added while the pair
// touches hears the next stay, also where the object's other behaviours have no stay hook
// (and are known not to), and one destroyed hears none after it has gone.
TEST(PhysicsContacts, BehavioursAddedOrDestroyedWhileTouchingAreHeardFromTheNextStep) {
  Runtime rt(OneStepPerFrame());
  StaticBox("ground", {0, 0}, {10, 1});
  GameObject* ball = Ball("ball", {0, 1.0f}, 0.5f);
  // Gives the ball a behaviour before the contact starts, so the recorder added later joins an
  // object already known to have no stay listener.
  ball->AddComponent<OnEnter>();  // no stay hook
  rt.RunFrames(4);
  ASSERT_FALSE(ball->GetComponent<Rigidbody2D>()->IsSleeping());

  auto first = std::make_shared<ReportLog>();
  Recorder* added = Record(ball, first, /*stay=*/true);
  rt.RunFrames(3);
  EXPECT_GE(first->Count("ball stay ground"), 2) << "the added behaviour hears the stays";

  GameObject::Destroy(added);
  rt.RunFrames(2);  // gone at the end of the first frame: the second's stays come without it
  const size_t heard = first->entries.size();
  // A separate log keeps the second recorder's stays out of the count held for the destroyed one.
  auto second = std::make_shared<ReportLog>();
  Record(ball, second, /*stay=*/true);
  rt.RunFrames(3);
  EXPECT_EQ(first->entries.size(), heard) << "the destroyed one hears nothing more";
  EXPECT_GE(second->Count("ball stay ground"), 2);
  // A sleeping ball gets no stays either, so without this check the silence above would prove
  // nothing.
  ASSERT_FALSE(ball->GetComponent<Rigidbody2D>()->IsSleeping()) << "stays were due all along";
}

// A collider can come onto another body with no component added or removed anywhere (here
// its parent's rigidbody is turned on): the stays it touches are then also heard by the new
// body's object, and the old body's no longer are.
TEST(PhysicsContacts, StaysFollowAColliderOntoAnotherBody) {
  Runtime rt(OneStepPerFrame());
  GameObject* holder = GameObject::Create("holder");
  auto* holderRb = holder->AddComponent<Rigidbody2D>();
  // Kinematic, so that gravity does not pull the plate away from under the ball once the holder's
  // body is on.
  holderRb->SetBodyType(RigidbodyType2D::Kinematic);
  // Off from the start, so the plate first counts as static although it is a child of the holder.
  holderRb->SetEnabled(false);
  auto log = std::make_shared<ReportLog>();
  Record(holder, log, /*stay=*/true);
  GameObject* plate = StaticBox("plate", {0, 0}, {10, 1});
  plate->transform().SetParent(&holder->transform());
  GameObject* ball = Ball("ball", {0, 1.0f}, 0.5f);
  ball->AddComponent<OnEnter>();  // no stay hook
  rt.RunFrames(4);
  ASSERT_FALSE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
  EXPECT_TRUE(log->entries.empty()) << "a static plate's stays go to the plate alone";

  holderRb->SetEnabled(true);
  rt.RunFrames(3);
  EXPECT_GE(log->Count("holder stay ball"), 2) << "the plate is on the holder's body now";

  holderRb->SetEnabled(false);
  // One step passes before the count is taken, so the check covers the steps after the switch has
  // settled.
  rt.RunFrames(1);
  const size_t heard = log->entries.size();
  rt.RunFrames(3);
  EXPECT_EQ(log->entries.size(), heard) << "back on a body of its own";
  ASSERT_FALSE(ball->GetComponent<Rigidbody2D>()->IsSleeping()) << "stays were due all along";
}

TEST(PhysicsContacts, DisabledColliderReportsExitAtOnceAndOnlyOnce) {
  Runtime rt(OneStepPerFrame());
  GameObject* cube = StaticBox("cube", {0, 0}, {10, 1});
  auto* box = cube->GetComponent<BoxCollider2D>();
  GameObject* ball = Ball("ball", {0, 1.0f}, 0.5f);
  auto log = std::make_shared<ReportLog>();
  Record(ball, log);
  Record(cube, log);
  // Long enough for the ball to fall asleep, so the disabling must also wake it.
  rt.RunFrames(100);
  EXPECT_EQ(log->Lines(), (Lines{"cube enter ball", "ball enter cube"}));
  ASSERT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
  box->SetEnabled(false);  // the color cube turns passable
  // Checked with no step in between: the exits are sent from within SetEnabled. The next steps
  // must not send them again.
  EXPECT_EQ(log->Lines(), (Lines{"cube enter ball", "ball enter cube", "cube exit ball", "ball exit cube"}));
  rt.RunFrames(10);
  EXPECT_EQ(log->entries.size(), 4u);
  EXPECT_LT(ball->transform().position().y, 0.9f);  // woken, falling into it
  // After 0.2 s of fall the ball is at about 0.78 and its lower edge at 0.28, inside the cube
  // whose top is at 0.5.
  box->SetEnabled(true);                            // solid again around the ball: a new contact
  rt.RunFrames(1);
  EXPECT_EQ(log->Count("ball enter cube"), 2);
}

// Covers two cases: an object destroyed before its contact, and one destroyed by the other party
// while that contact's report is being handed out.
TEST(PhysicsContacts, DestroyedObjectNeverReceivesAReport) {
  Runtime rt(OneStepPerFrame());
  GameObject* ground = StaticBox("ground", {0, 0}, {10, 1});
  auto log = std::make_shared<ReportLog>();
  Record(ground, log);
  // Destroyed just before it lands: its own behaviour hears nothing, ever.
  GameObject* doomed = Ball("doomed", {-3, 1.2f}, 0.5f);
  doomed->GetComponent<Rigidbody2D>()->SetVelocity({0, -10});
  Record(doomed, log);
  GameObject::Destroy(doomed);
  // The ground destroys what lands on it inside its own report: the lander
  // must not get that same report afterwards.
  ground->AddComponentWith<OnEnter>([](OnEnter& e) {
    e.onCollision = [](const Collision2D& c) {
      if (c.gameObject && c.gameObject->name == "lander") GameObject::Destroy(c.gameObject.get());
    };
  });
  GameObject* lander = Ball("lander", {3, 1.2f}, 0.5f);
  lander->GetComponent<Rigidbody2D>()->SetVelocity({0, -10});
  Record(lander, log);
  rt.RunFrames(20);
  for (const auto& line : log->Lines()) {
    // rfind with position 0 matches only at the start of the line, where the receiver stands.
    // Lines in which the ground names these objects are allowed.
    EXPECT_NE(line.rfind("doomed", 0), 0u) << line;
    EXPECT_NE(line.rfind("lander", 0), 0u) << line;
  }
  EXPECT_EQ(log->Count("ground enter lander"), 1);
  EXPECT_EQ(log->Count("ground exit lander"), 1);  // when it went away
}

TEST(PhysicsContacts, CoinThatDestroysItselfOnEntryGivesTheFigureOneExit) {
  Runtime rt(OneStepPerFrame());
  GameObject* coin = StaticCircle("coin", {0, 0}, 0.3f);
  coin->GetComponent<Collider2D>()->SetIsTrigger(true);
  auto log = std::make_shared<ReportLog>();
  Record(coin, log);
  coin->AddComponentWith<OnEnter>([coin](OnEnter& e) {
    e.onTrigger = [coin](Collider2D& other) {
      // The coin lives on until the reports of this step are out, so the figure still hears its
      // enter before the exit.
      if (other.gameObject().CompareTag("Player")) GameObject::Destroy(coin);
    };
  });
  GameObject* figure = Ball("figure", {-2, 0}, 0.4f);
  figure->tag = "Player";
  auto* rb = figure->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({2, 0});
  Record(figure, log);
  // 60 steps at 0.04 each take the figure from -2 to 0.4, still within the 0.7 at which the two
  // touch. The exit therefore comes from the coin's removal, not from the figure leaving.
  rt.RunFrames(60);
  EXPECT_EQ(log->Lines(),
            (Lines{"coin trigger-enter figure", "figure trigger-enter coin", "figure trigger-exit coin"}));
  EXPECT_EQ(GameObject::Find("coin"), nullptr);
}

TEST(PhysicsContacts, SceneUnloadSendsNoReportsIntoTheDyingScene) {
  Runtime rt(OneStepPerFrame());
  auto log = std::make_shared<ReportLog>();
  rt.RegisterScene("A", [&] {
    Record(StaticBox("ground", {0, 0}, {20, 1}), log);
    Record(Ball("ball", {0, 1.0f}, 0.5f), log);
  });
  rt.RegisterScene("B", [] {});
  ASSERT_TRUE(rt.LoadSceneNow("A"));
  GameObject* keeper = Ball("keeper", {3, 1.0f}, 0.5f);
  Record(keeper, log);
  // Takes the keeper out of scene A's fate, leaving one survivor that touches a dying object.
  GameObject::DontDestroyOnLoad(keeper);
  rt.RunFrames(5);
  ASSERT_EQ(log->Count("keeper enter ground"), 1);
  // Cleared so that the check after the load sees just what the unload sends.
  log->entries.clear();
  rt.LoadScene("B");
  rt.RunFrames(1);
  // Ground and ball record to the same log, so this one line also shows that neither heard an exit
  // while being unloaded.
  EXPECT_EQ(log->Lines(), Lines{"keeper exit ground"});
  rt.RunFrames(20);
  EXPECT_LT(keeper->transform().position().y, 0.5f);  // nothing under it any more
}

TEST(PhysicsContacts, DeactivatingAFigureReportsItsExitsToTheGround) {
  Runtime rt(OneStepPerFrame());
  GameObject* ground = StaticBox("ground", {0, 0}, {10, 1});
  GameObject* figure = Ball("figure", {0, 1.0f}, 0.5f);
  auto log = std::make_shared<ReportLog>();
  Record(ground, log);
  Record(figure, log);
  rt.RunFrames(5);
  figure->SetActive(false);
  // The figure's own exit is missing because an inactive object gets no reports; the ground still
  // hears that the touch ended.
  EXPECT_EQ(log->Lines(), (Lines{"ground enter figure", "figure enter ground", "ground exit figure"}));
  figure->GetComponent<Rigidbody2D>();
  figure->SetActive(true);
  rt.RunFrames(2);
  EXPECT_EQ(log->Count("ground enter figure"), 2);
  EXPECT_EQ(log->Count("figure enter ground"), 2);
  // Not simulated: exits; simulated again: enters.
  figure->GetComponent<Rigidbody2D>()->SetSimulated(false);
  EXPECT_EQ(log->Count("ground exit figure"), 2);
  // Here the figure's object stays active, so it does hear its exit. The count is 1 because the
  // earlier deactivation gave it none.
  EXPECT_EQ(log->Count("figure exit ground"), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1.0f}), nullptr);
}

TEST(PhysicsContacts, EdgeAndChainGroundCollideFromBothSides) {
  Runtime rt(OneStepPerFrame());
  // The same flat line is drawn in both point orders, since the order must not decide which side
  // is solid.
  for (bool leftToRight : {true, false}) {
    GameObject* edge = GameObject::Create("edge");
    edge->transform().SetPosition({leftToRight ? -10.0f : 10.0f, 0});
    edge->AddComponentWith<EdgeCollider2D>([&](EdgeCollider2D& e) {
      if (leftToRight)
        e.SetPoints({{-3, 0}, {0, 0}, {3, 0}});
      else
        e.SetPoints({{3, 0}, {0, 0}, {-3, 0}});
    });
  }
  GameObject* loop = GameObject::Create("loop");
  loop->AddComponentWith<ChainCollider2D>([](ChainCollider2D& c) {
    c.SetPoints({{-2, -1}, {-2, 1}, {2, 1}, {2, -1}});  // clockwise
    c.SetLoop(true);
  });
  GameObject* a = Ball("a", {-10, 1}, 0.4f);
  GameObject* b = Ball("b", {10, 1}, 0.4f);
  GameObject* c = Ball("c", {0, 3}, 0.4f);
  GameObject* under = Ball("under", {-10, -1}, 0.4f);
  // Negative gravity scale makes this ball fall upward against the underside of the left edge,
  // where it rests at -0.4, one radius below.
  under->GetComponent<Rigidbody2D>()->SetGravityScale(-1);
  rt.RunFrames(100);
  EXPECT_NEAR(a->transform().position().y, 0.4f, 0.02f);
  EXPECT_NEAR(b->transform().position().y, 0.4f, 0.02f);
  // The top of the loop is at y = 1, so a ball of radius 0.4 rests on its outside at 1.4.
  EXPECT_NEAR(c->transform().position().y, 1.4f, 0.02f);
  EXPECT_NEAR(under->transform().position().y, -0.4f, 0.02f);
}

}  // namespace
