// Animator parameters and their history, bindings to tween clips, tweens.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

// Nothing is bound to this animator, so no clip consumes the parameters and each stays as it was
// last set.
TEST(Animator, TriggersBoolsFloatsReadBackAndAreRecorded) {
  Runtime rt;
  auto* anim = GameObject::Create("Checkpoint")->AddComponent<Animator>();
  rt.Frame();

  EXPECT_FALSE(anim->GetTrigger("Text"));
  EXPECT_EQ(anim->GetTriggerCount("Text"), 0);
  anim->SetTrigger("Text");
  anim->SetTrigger("Text");
  EXPECT_TRUE(anim->GetTrigger("Text")) << "no binding plays it: it stays set";
  EXPECT_EQ(anim->GetTriggerCount("Text"), 2);
  anim->ResetTrigger("Text");
  EXPECT_FALSE(anim->GetTrigger("Text"));
  EXPECT_EQ(anim->GetTriggerCount("Text"), 2) << "the count remembers every set";

  EXPECT_FALSE(anim->GetBool("IsOpen")) << "unknown parameters read as defaults";
  anim->SetBool("IsOpen", true);
  EXPECT_TRUE(anim->GetBool("IsOpen"));
  anim->SetBool("IsOpen", false);
  EXPECT_FALSE(anim->GetBool("IsOpen"));
  anim->SetFloat("BlendValue", 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("BlendValue"), 2.5f);
  anim->SetInteger("Stars", 3);
  EXPECT_EQ(anim->GetInteger("Stars"), 3);
  // Setting a parameter is what makes it known; there is no declaration step. Asking for an
  // unknown one gives a default and does not create it.
  EXPECT_TRUE(anim->HasParameter("BlendValue"));
  EXPECT_FALSE(anim->HasParameter("Nope"));

  rt.Frame();
  anim->SetTrigger("Activate");
  const auto& h = anim->history();
  // Eight changes: Text set twice and reset (0 to 2), IsOpen on and off (3, 4), BlendValue (5),
  // Stars (6) and Activate (7). The reads in between leave no entry.
  ASSERT_EQ(h.size(), 8u);
  EXPECT_EQ(h[0].name, "Text");
  EXPECT_EQ(h[2].type, AnimatorParameterType::Trigger);
  EXPECT_EQ(h[2].value, 0) << "the reset";
  EXPECT_EQ(h[3].type, AnimatorParameterType::Bool);
  EXPECT_EQ(h[4].value, 0);
  EXPECT_FLOAT_EQ(h[5].value, 2.5f);
  EXPECT_EQ(h[7].name, "Activate");
  // Exactly one rt.Frame() lies between the first group of changes and this one, so the frame
  // stamps differ by one.
  EXPECT_EQ(h[7].frame, h[0].frame + 1);

  // Set every frame for a long run, the history keeps the latest changes
  // without growing on.
  for (int i = 0; i < 10000; ++i) anim->SetFloat("BlendValue", static_cast<float>(i));
  // The size may move between kHistoryKept and twice that, which leaves room to drop old entries
  // in batches. The last two values show that the newest changes survive, in order.
  EXPECT_LE(anim->history().size(), 2 * Animator::kHistoryKept);
  EXPECT_GE(anim->history().size(), Animator::kHistoryKept);
  EXPECT_EQ(anim->history().back().value, 9999.0f);
  EXPECT_EQ(anim->history()[anim->history().size() - 2].value, 9998.0f);
}

// Covers the three kinds of binding: a trigger plays its clip once, a bool has one clip for true
// and another for false, and a float goes straight to a setter.
TEST(Animator, BindingsPlayClipsForTriggersAndBoolChanges) {
  Runtime rt;
  GameObject* board = GameObject::Create("Board");
  auto* group = board->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* anim = board->AddComponent<Animator>();
  // Moves the board to y = 2 and fades the group to alpha 1 within 0.5 s, which is 30 frames at 60
  // per second.
  anim->Bind(AnimatorBinding::Trigger("Open", clips::MoveAndFade(board, {0, 2, 0}, group, 1, 0.5f)));
  Vec3 base{1, 1, 1};
  anim->Bind(
      AnimatorBinding::Bool("isOn", clips::ScalePulse(board, base, 0.2f, 0.4f), clips::ScaleTo(board, base, 0.1f)));
  float blend = 0;
  anim->Bind(AnimatorBinding::Float("BlendValue", [&](float v) { blend = v; }));
  rt.Frame();

  anim->SetTrigger("Open");
  EXPECT_FALSE(anim->GetTrigger("Open")) << "a bound trigger is played, not left set";
  EXPECT_TRUE(anim->IsPlaying("Open"));
  rt.RunFrames(15);  // a quarter second: on the way
  float y = board->transform().localPosition().y;
  // Only a range is checked half way, since the exact value depends on the easing of the clip.
  // After 45 frames in all, 0.75 s, the end values must be exact.
  EXPECT_GT(y, 0.5f);
  EXPECT_LT(y, 2.0f);
  EXPECT_GT(group->alpha, 0.3f);
  rt.RunFrames(30);
  EXPECT_FLOAT_EQ(board->transform().localPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FALSE(anim->IsPlaying("Open"));

  anim->SetBool("isOn", true);
  float biggest = 0;
  // The peak lies somewhere inside the pulse, so the scale is sampled on every frame for a second.
  // A frame can miss the exact top of 1.2, hence the tolerance.
  for (int i = 0; i < 60; ++i) {
    rt.Frame();
    biggest = std::max(biggest, board->transform().localScale().x);
  }
  EXPECT_NEAR(biggest, 1.2f, 0.02f);
  EXPECT_TRUE(anim->IsPlaying("isOn")) << "the pulse runs while true";
  anim->SetBool("isOn", true);  // no change: the pulse goes on undisturbed
  anim->SetBool("isOn", false);
  // Ten frames are about 0.17 s, enough for the 0.1 s clip of the false side to bring the scale
  // back to its base.
  rt.RunFrames(10);
  EXPECT_FLOAT_EQ(board->transform().localScale().x, 1.0f);
  EXPECT_FALSE(anim->IsPlaying("isOn"));

  // The setter runs inside SetFloat itself, so no frame is needed before the check.
  anim->SetFloat("BlendValue", 3);
  EXPECT_EQ(blend, 3);
}

// A trigger set on an inactive object waits instead of being lost. Activation consumes it and
// applies the first value of the clip at once, so the button does not show at full size for a
// frame before it pops in.
TEST(Animator, TriggerSetWhileHiddenPlaysWhenShown) {
  Runtime rt;
  GameObject* button = GameObject::Create("JumpButton");
  auto* anim = button->AddComponent<Animator>();
  anim->Bind(AnimatorBinding::Trigger("Activate", clips::PopIn(button, {1, 1, 1}, 0.2f)));
  button->SetActive(false);
  anim->SetTrigger("Activate");
  EXPECT_TRUE(anim->GetTrigger("Activate"));
  button->SetActive(true);
  EXPECT_FALSE(anim->GetTrigger("Activate"));
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 0) << "the pop starts from nothing";
  rt.RunFrames(20);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
  // Playing the waiting trigger is not counted as another set.
  EXPECT_EQ(anim->GetTriggerCount("Activate"), 1);
}

TEST(Tween, EasingEndsDelaysLoopsAndLostTargets) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::OutElastic, Ease::OutBounce}) {
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5f);
  }
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";

  Runtime rt;
  GameObject* go = GameObject::Create("Thing");
  float v = -1;
  Tweener& tw = Tweener::On(go->transform().gameObject());
  // Comparing addresses shows that one object keeps one Tweener, so channels played through either
  // reference replace each other.
  EXPECT_EQ(&Tweener::On(*go), &tw);
  // Waits 0.5 s, then runs from 10 to 20 in 1 s. After 60 frames it is 0.5 s into the run, so v is
  // about 15; after 100 frames (1.67 s) it has ended at exactly 20.
  tw.Play("a", TweenClip{Tween::Float([&](float x) { v = x; }, 10, 20, 1.0f, Ease::Linear).Delay(0.5f)});
  EXPECT_EQ(v, -1) << "not before its delay";
  rt.RunFrames(60);  // 1 s: half way
  EXPECT_NEAR(v, 15, 0.2f);
  rt.RunFrames(40);
  EXPECT_EQ(v, 20);

  float p = 0;
  int plays = 0;
  // Three legs of 0.25 s take 0.75 s. At 22 frames (0.367 s) the second leg is 0.117 s old, so p
  // is about 1 - 0.467 = 0.53.
  TweenClip pingPong{Tween::Float([&](float x) { p = x; }, 0, 1, 0.25f, Ease::Linear).Loop(TweenLoop::PingPong, 3)};
  pingPong.onComplete = [&] { ++plays; };
  tw.Play("b", pingPong);
  rt.RunFrames(22);  // 0.367 s: on the way back
  EXPECT_LT(p, 0.6f);
  EXPECT_GT(p, 0.4f);
  rt.RunFrames(40);
  EXPECT_EQ(p, 1) << "three plays: there, back, there";
  // onComplete belongs to the whole clip, not to each leg, so three legs still report once.
  EXPECT_EQ(plays, 1);

  // Replacing a clip on its channel stops the old one without completing it.
  int completed = 0;
  TweenClip slow{Tween::Float([&](float) {}, 0, 1, 5)};
  slow.onComplete = [&] { ++completed; };
  tw.Play("c", slow);
  // The slow clip would need 5 s. If replacing it also completed it, the count would be 2 instead
  // of 1.
  tw.Play("c", TweenClip{Tween::Call([&] { ++completed; })});
  rt.RunFrames(5);
  EXPECT_EQ(completed, 1);

  // A tween whose target is destroyed ends quietly.
  GameObject* doomed = GameObject::Create("Doomed");
  // The tweener sits on another object, so it outlives its target. The clip lasts 1 s and only 12
  // frames pass, so it cannot have ended by running out.
  tw.Play("d", TweenClip{Tween::LocalPosition(doomed, {5, 5, 0}, 1)});
  rt.RunFrames(10);
  GameObject::Destroy(doomed);
  rt.RunFrames(2);
  EXPECT_FALSE(tw.player().IsPlaying("d"));
}

// A drawn-only walk shows on each drawn frame exactly what an ordinary one shows, and a
// clip that replaces it starts from its latest value even when nothing was drawn.
TEST(Tween, DrawnOnlyTracksShowTheirLatestValueWhenDrawnOrReplaced) {
  Runtime rt;
  // Both sides play the same clips and differ only in DrawnOnly. The starting -1 lies outside the
  // walk's 0 to 1, so it shows that nothing has been written yet.
  struct Side {
    float v = -1;
    Animator* anim = nullptr;
  } eager, held;
  for (auto [side, drawnOnly] : {std::pair{&eager, false}, std::pair{&held, true}}) {
    side->anim = GameObject::Create(drawnOnly ? "Held" : "Eager")->AddComponent<Animator>();
    // The setters keep a copy of this pointer. It points into eager or held, which outlive the
    // loop, while the loop variable does not.
    float* v = &side->v;
    TweenTrack walk = Tween::Float([v](float x) { *v = x; }, 0, 1, 0.3f, Ease::InOutSine).Loop(TweenLoop::PingPong);
    if (drawnOnly) walk.DrawnOnly();
    // FloatTo takes its start from the getter, so the held walk must write its latest value before
    // the stand begins.
    TweenClip stand{Tween::FloatTo([v] { return *v; }, [v](float x) { *v = x; }, 5, 0.5f, Ease::Linear)};
    side->anim->Bind(AnimatorBinding::Bool("isWalking", TweenClip{walk}, stand));
  }
  rt.Frame();
  for (Side* side : {&eager, &held}) side->anim->SetBool("isWalking", true);
  EXPECT_EQ(held.v, -1) << "not shown before a draw";
  rt.RunFrames(23);
  EXPECT_EQ(held.v, -1);
  rt.PrepareDraw();
  // PrepareDraw writes the held value. After 23 frames (0.383 s) the walk is on its second leg,
  // and both sides must agree exactly, not just closely.
  EXPECT_EQ(held.v, eager.v);
  EXPECT_GT(held.v, 0);

  rt.RunFrames(12);  // nothing drawn, then the walk stops: the stand starts where it stood
  const float walked = eager.v;
  for (Side* side : {&eager, &held}) side->anim->SetBool("isWalking", false);
  // held.v last changed at the draw 12 frames earlier, so equality here means that replacing the
  // walk wrote its latest value.
  EXPECT_EQ(held.v, walked);
  for (int i = 0; i < 40; ++i) {
    rt.Frame();
    ASSERT_EQ(held.v, eager.v) << "frame " << i;
  }
  EXPECT_EQ(held.v, 5);

  // Walking again with a renderer: every drawn frame shows it, like the ordinary one.
  auto* screen = rt.AddSystem<Renderer>(64, 32);
  for (Side* side : {&eager, &held}) side->anim->SetBool("isWalking", true);
  for (int i = 0; i < 50; ++i) {
    rt.Frame();
    ASSERT_EQ(held.v, eager.v) << "frame " << i;
  }
  EXPECT_EQ(screen->framesDrawn(), 50);
  GameObject::Destroy(&held.anim->gameObject());
  rt.RunFrames(2);  // a draw preparation that is gone is left out
  EXPECT_EQ(screen->framesDrawn(), 52);
}
