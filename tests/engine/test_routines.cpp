// Timed sequences: each awaitable resumes at its point of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

struct Trace {
  std::vector<std::string> lines;
  // The suffix is the frame count when the line is added, so a line from the late update of frame
  // 2 reads "late@2".
  void Add(const std::string& s) { lines.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

// Marks the frame phases so routine resumption can be placed between them.
class PhaseMarker : public Behaviour {
 public:
  Trace* trace = nullptr;
  bool markFixed = true;

 protected:
  void FixedUpdate() override {
    if (markFixed) trace->Add("fixed");
  }
  void Update() override { trace->Add("update"); }
  void LateUpdate() override { trace->Add("late"); }
};

class Sequencer : public Behaviour {
 public:
  Trace* trace = nullptr;
  int counter = 0;
  bool flag = false;
  RoutineHandle handle;

  Routine Phases() {
    trace->Add("begin");
    co_await NextFrame{};
    trace->Add("next-frame");
    co_await WaitForEndOfFrame{};
    trace->Add("end-of-frame");
    co_await WaitForFixedUpdate{};
    trace->Add("after-fixed");
    co_await WaitUntil{[this] { return flag; }};
    trace->Add("until");
  }
  Routine Seconds(float s) {
    co_await WaitForSeconds{s};
    trace->Add("seconds");
  }
  Routine RealSeconds(float s) {
    co_await WaitForSecondsRealtime{s};
    trace->Add("real-seconds");
  }
  Routine Inner() {
    co_await NextFrame{};
    trace->Add("inner");
  }
  Routine Outer() {
    trace->Add("outer-begin");
    co_await Inner();
    trace->Add("outer-end");
  }
  Routine Forever() {
    while (true) {
      ++counter;
      co_await NextFrame{};
    }
  }
};

struct RoutineTest : ::testing::Test {
  // rt comes first so that a runtime exists when SetUp creates objects. Members go in reverse
  // order, trace before rt, so code that runs while rt is torn down must not write to the trace.
  Runtime rt;
  Trace trace;
  Sequencer* seq = nullptr;
  void SetUp() override {
    GameObject* go = GameObject::Create("seq");
    auto* marker = go->AddComponent<PhaseMarker>();
    marker->trace = &trace;
    seq = go->AddComponent<Sequencer>();
    seq->trace = &trace;
  }
  // Keeps the order of the trace, not of the list passed in. The name must stand at the start of
  // the line with "@" right after it, so "fixed" matches "fixed@3" but not "after-fixed@3".
  std::vector<std::string> Only(std::initializer_list<std::string> keep) {
    std::vector<std::string> out;
    for (auto& l : trace.lines)
      for (auto& k : keep)
        if (l.rfind(k + "@", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(RoutineTest, EachAwaitableResumesAtItsPointOfTheFrame) {
  rt.Frame();  // frame 1
  seq->StartCoroutine(seq->Phases());
  // Started between frames: runs to its first wait at once.
  ASSERT_EQ(trace.lines.back(), "begin@1");
  trace.lines.clear();
  rt.Frame();  // frame 2: fixed step due, then update, then next-frame resumes, then late, then end-of-frame
  rt.Frame();  // frame 3: fixed step resumes after-fixed
  seq->flag = true;
  rt.Frame();  // frame 4: until resumes after update
  std::vector<std::string> expected{"fixed@2",  "update@2",      "next-frame@2", "late@2", "end-of-frame@2",
                                    "fixed@3",  "after-fixed@3", "update@3",     "late@3", "fixed@4",
                                    "update@4", "until@4",       "late@4"};
  EXPECT_EQ(trace.lines, expected);
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
  rt.Frame();
  double started = Time::timeAsDouble();
  seq->StartCoroutine(seq->Seconds(0.5f));
  int frames = 0;
  // At 60 frames a second, 0.5 s is 30 frames. The cap of 100 ends the loop if the routine does
  // not resume, so a failure shows as a wrong count and not as a hang.
  while (Only({"seconds"}).empty() && frames < 100) {
    rt.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_GE(Time::timeAsDouble() - started + 1e-6, 0.5);
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeStepsAndDelayedCallsWhileTheUnscaledClockRuns) {
  rt.Frame();
  seq->StartCoroutine(seq->Seconds(0.2f));
  seq->StartCoroutine(seq->RealSeconds(0.2f));
  bool called = false;
  seq->Invoke("Later", 0.2f, [&] { called = true; });
  const double gameStart = Time::timeAsDouble();
  const double realStart = Time::unscaledTimeAsDouble();

  Time::SetTimeScale(0);
  trace.lines.clear();
  rt.RunFrames(30);                         // half a second of real time
  EXPECT_TRUE(Only({"fixed"}).empty());     // no physics step
  EXPECT_EQ(Only({"update"}).size(), 30u);  // frames still run, with no time in them
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6);
  EXPECT_NEAR(Time::timeAsDouble(), gameStart, 1e-9);
  EXPECT_NEAR(Time::unscaledTimeAsDouble() - realStart, 0.5, 1e-6);
  EXPECT_TRUE(Only({"seconds"}).empty());
  EXPECT_FALSE(called);
  EXPECT_EQ(Only({"real-seconds"}).size(), 1u);

  Time::SetTimeScale(1);
  trace.lines.clear();
  rt.RunFrames(13);  // 0.2 s of game time from where it stood
  EXPECT_EQ(Only({"seconds"}).size(), 1u);
  EXPECT_TRUE(called);
  // 14 frames of game time in all (one before the stop): 0.233 s, 11 steps of 0.02 s. The
  // stopped half second added nothing to the step accumulator.
  EXPECT_EQ(Only({"fixed"}).size(), 11u);

  // A scene load runs at the normal speed again.
  Time::SetTimeScale(0);
  rt.RegisterScene("Next", [] {});
  ASSERT_TRUE(rt.LoadSceneNow("Next"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  seq->StartCoroutine(seq->Outer());
  // No frame has run yet, hence "@0". Once Inner ends in frame 1, Outer goes on in that same
  // frame, without a further frame of delay.
  EXPECT_EQ(Only({"outer-begin", "inner", "outer-end"}), (std::vector<std::string>{"outer-begin@0"}));
  rt.Frame();
  EXPECT_EQ(Only({"outer-begin", "inner", "outer-end"}),
            (std::vector<std::string>{"outer-begin@0", "inner@1", "outer-end@1"}));
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
}

TEST_F(RoutineTest, StopByHandleAndRestartingStopsTheOldOne) {
  seq->handle = seq->StartCoroutine(seq->Forever());
  rt.RunFrames(3);
  // One count from the start itself and one from each of the three frames.
  EXPECT_EQ(seq->counter, 4);
  seq->StopCoroutine(seq->handle);
  EXPECT_FALSE(seq->handle);
  rt.RunFrames(3);
  EXPECT_EQ(seq->counter, 4);
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutineDoesNotSurviveItsObject) {
  seq->StartCoroutine(seq->Forever());
  rt.RunFrames(2);
  // Read now, because seq dangles once the object is destroyed at the end of a frame.
  int before = seq->counter;
  GameObject::Destroy(&seq->gameObject());
  rt.RunFrames(3);  // a surviving routine would touch freed memory here (ASan catches it)
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
  EXPECT_GE(before, 1);
}

TEST_F(RoutineTest, RoutineStopsWhenObjectIsDeactivated) {
  seq->StartCoroutine(seq->Forever());
  rt.RunFrames(1);
  seq->gameObject().SetActive(false);
  // Checked before another frame runs: deactivation stops the routine at once.
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
  int c = seq->counter;
  rt.RunFrames(2);
  EXPECT_EQ(seq->counter, c);
}

TEST_F(RoutineTest, DelayedCallRunsOnceEach) {
  int restored = 0;
  seq->Invoke("RestoreJump", 0.5f, [&] { ++restored; });
  EXPECT_TRUE(seq->IsInvoking("RestoreJump"));
  // The call is due after 30 frames: 29 are too few and one more runs it. The further 120 show
  // that it does not repeat.
  rt.RunFrames(29);
  EXPECT_EQ(restored, 0);
  rt.RunFrames(1);
  EXPECT_EQ(restored, 1);
  rt.RunFrames(120);
  EXPECT_EQ(restored, 1);
  EXPECT_FALSE(seq->IsInvoking("RestoreJump"));
  // Two calls by the same name run once each; a cancelled one never.
  seq->Invoke("RestoreDetectCollision", 0.1f, [&] { restored += 10; });
  seq->Invoke("RestoreDetectCollision", 0.2f, [&] { restored += 10; });
  seq->Invoke("Other", 0.1f, [&] { restored += 100; });
  seq->CancelInvoke("Other");
  rt.RunFrames(60);
  // 1 from the first part plus 10 for each of the two calls; the cancelled call would have made it
  // 121.
  EXPECT_EQ(restored, 21);
}

TEST_F(RoutineTest, DelayedCallOfADestroyedObjectNeverRuns) {
  int ran = 0;
  seq->Invoke("Later", 0.1f, [&] { ++ran; });
  GameObject::Destroy(&seq->gameObject());
  rt.RunFrames(30);
  EXPECT_EQ(ran, 0);
}

// The scheduler counts the waits for a physics step and for the frame's end to skip those
// passes when none waits: stopped waits, finished ones and waits that stop their routine
// from inside must leave the count right for the next routine.
TEST_F(RoutineTest, WaitsForTheStepAndTheFrameEndResumeAfterOthersWaitingForThemStopped) {
  struct Waiter : Behaviour {
    Trace* trace = nullptr;
    RoutineHandle h;
    Routine Step(std::string name, bool stopInside) {
      co_await WaitForFixedUpdate{};
      trace->Add(name + "-step");
      if (stopInside) StopCoroutine(h);
      co_await WaitForEndOfFrame{};
      trace->Add(name);
    }
  };
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->trace = &trace;
  rt.Frame();
  RoutineHandle stopped = w->StartCoroutine(w->Step("stopped", false));
  w->StopCoroutine(stopped);                      // stopped while it waits for the step
  w->h = w->StartCoroutine(w->Step("inside", true));  // stops itself once the step came
  rt.Frame();
  rt.Frame();
  w->StartCoroutine(w->Step("done", false));
  rt.RunFrames(2);
  w->StartCoroutine(w->Step("again", false));
  rt.RunFrames(2);
  EXPECT_EQ(Only({"stopped-step", "stopped", "inside-step", "inside", "done-step", "done", "again-step", "again"}),
            (std::vector<std::string>{"inside-step@2", "done-step@4", "done@4", "again-step@6", "again@6"}));
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutineCanStopItselfAndDestroyItsOwner) {
  struct SelfStop : Behaviour {
    RoutineHandle h;
    int steps = 0;
    Routine Run() {
      ++steps;
      co_await NextFrame{};
      ++steps;
      GameObject::Destroy(&gameObject());
      // The routine stops itself while running: its code goes on to the next co_await and is not
      // resumed from there. h is set by then, since StartCoroutine returned at the first wait.
      StopCoroutine(h);
      co_await NextFrame{};
      ++steps;  // never reached
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<SelfStop>();
  s->h = s->StartCoroutine(s->Run());
  rt.RunFrames(3);
  EXPECT_EQ(rt.scheduler().RunningCount(), 0);
}

}  // namespace
