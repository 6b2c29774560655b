// Scene objects, lifecycle order, handles, hierarchy and scene loading.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Steps small object trees through a Runtime frame by frame and compares what their hooks wrote
// with the expected order. Recorder writes through this pointer, which the fixture aims at its own
// list for the length of one test. Later tests use behaviours with a single hook each and a Calls
// log handed to them, so that the order within a pass can be read across frames. The last test
// leaves objects aside and checks how a Runtime finds its systems.
std::vector<std::string>* g_events = nullptr;

// The per-frame hooks write only on their first call, which keeps the expected lists short however
// many frames run. The two counters go on counting for the tests that check rates.
class Recorder : public Behaviour {
 public:
  std::string tagName = "r";
  int fixedCount = 0;
  int updateCount = 0;

 protected:
  void Awake() override { Push("Awake"); }
  void OnEnable() override { Push("OnEnable"); }
  void Start() override { Push("Start"); }
  void FixedUpdate() override {
    if (fixedCount++ == 0) Push("FixedUpdate");
  }
  void Update() override {
    if (updateCount++ == 0) Push("Update");
  }
  void LateUpdate() override {
    // Update comes before LateUpdate within a frame, so the count is 1 just in the frame of the
    // first Update. From the second Update on this stays silent without a counter of its own.
    if (updateCount == 1) Push("LateUpdate");
  }
  void OnDisable() override { Push("OnDisable"); }
  void OnDestroy() override { Push("OnDestroy"); }

 private:
  void Push(const char* what) {
    if (g_events) g_events->push_back(tagName + ":" + what);
  }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> events;
  void SetUp() override { g_events = &events; }
  // The Runtime is a local of the test body and is gone before this runs, so hooks called while it
  // is torn down still find a live list.
  void TearDown() override { g_events = nullptr; }
};

TEST_F(SceneTest, LifecycleOrderAwakeEnableStartFixedUpdateLate) {
  Runtime rt;
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  rt.Frame();  // 1/60 s: no physics step is due yet
  rt.Frame();  // 2/60 s: the first step
  // FixedUpdate stands last only because the first step of 0.02 s falls due in the second frame,
  // at 0.033 s, when Update and LateUpdate no longer write. Within one frame the step comes before
  // Update.
  std::vector<std::string> expected{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:FixedUpdate"};
  EXPECT_EQ(events, expected);
  GameObject::Destroy(go);
  EXPECT_TRUE(rt.activeScene().objectCount() == 1) << "destruction waits for the end of the frame";
  rt.Frame();
  EXPECT_EQ(events.back(), "r:OnDestroy");
  EXPECT_EQ(events[events.size() - 2], "r:OnDisable");
  EXPECT_EQ(rt.activeScene().objectCount(), 0);
}

TEST_F(SceneTest, FixedUpdateRunsFiftyTimesPerSimulatedSecondAtSixtyHertz) {
  Runtime rt;
  auto* r = GameObject::Create("a")->AddComponent<Recorder>();
  rt.RunFrames(60);
  // 60 frames make one second, which is exactly 50 steps of 0.02 s. The last step is due right at
  // the final frame, so an accumulator that rounds low would show 49. The later 600 frames bring
  // the total to 11 s and 550 steps.
  EXPECT_EQ(r->fixedCount, 50);
  EXPECT_EQ(r->updateCount, 60);
  rt.RunFrames(600);
  EXPECT_EQ(r->fixedCount, 550);
  EXPECT_NEAR(Time::time(), 11.0, 1e-6);
}

TEST_F(SceneTest, AwakeSeesAuthoredValuesWhenBuiltFromPrefab) {
  Runtime rt;
  // The builder sets the name after adding the component. Had Awake run inside AddComponent, as it
  // does on an active object, the first event would carry the default name "r".
  Prefab p{"thing", [](GameObject& root) {
             auto* r = root.AddComponent<Recorder>();
             r->tagName = "authored";
           }};
  GameObject* go = GameObject::Instantiate(p, {3, 4, 0});
  EXPECT_EQ(go->name, "thing");
  EXPECT_EQ(go->transform().position(), Vec3(3, 4, 0));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "authored:Awake");
}

TEST_F(SceneTest, InactiveObjectsAwakeOnActivationAndDoNotUpdate) {
  Runtime rt;
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->transform());
  // The parent must be off before the component is added, or Awake and OnEnable would run at once.
  parent->SetActive(false);
  auto* r = child->AddComponent<Recorder>();
  rt.RunFrames(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(r->updateCount, 0);
  EXPECT_EQ(GameObject::Find("c"), nullptr) << "Find only sees active objects";
  parent->SetActive(true);
  rt.RunFrames(1);
  // Three frames have passed, 0.05 s with two steps done. The fourth reaches 0.067 s, where the
  // third step is due at 0.06 s, so FixedUpdate appears in the first active frame, after Start and
  // before Update.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                              "r:LateUpdate"}));
  EXPECT_EQ(GameObject::Find("c"), child);
  parent->SetActive(false);
  EXPECT_EQ(events.back(), "r:OnDisable");
}

TEST_F(SceneTest, ActiveInHierarchyFollowsSetActiveAndReparenting) {
  Runtime rt;
  GameObject* on = GameObject::Create("on");
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* child = GameObject::Create("child", &on->transform());
  GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
  EXPECT_TRUE(grandchild->activeInHierarchy());
  child->transform().SetParent(&off->transform());
  EXPECT_FALSE(child->activeInHierarchy()) << "moved under an inactive parent";
  EXPECT_FALSE(grandchild->activeInHierarchy()) << "the whole subtree follows";
  // Only the object's own switch is read here. Moving it under an inactive parent leaves that
  // untouched, which is why it comes back by itself once the parent is on.
  EXPECT_TRUE(grandchild->activeSelf());
  off->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  child->SetActive(false);
  off->SetActive(false);
  off->SetActive(true);
  EXPECT_FALSE(grandchild->activeInHierarchy()) << "an inactive object in between still counts";
  child->transform().SetParent(nullptr);
  child->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  // Being inactive during the build is what holds Awake back until the builder has set its values.
  Prefab prefab{"built", [](GameObject& root) { EXPECT_FALSE(root.activeInHierarchy()) << "inactive while built"; }};
  EXPECT_TRUE(GameObject::Instantiate(prefab)->activeInHierarchy());
}

TEST_F(SceneTest, HandleReadsEmptyOnceTargetIsDestroyed) {
  Runtime rt;
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Handle<GameObject> hg(go);
  Handle<Recorder> hr(r);
  // A handle to the base type made from one to the derived type has to run empty together with it.
  Handle<Behaviour> hb = hr;
  GameObject::Destroy(go);
  EXPECT_TRUE(hg) << "still there until the end of the frame";
  rt.Frame();
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hb);
  EXPECT_EQ(hr.get(), nullptr);
}

TEST_F(SceneTest, DestroyComponentAndDelayedDestroy) {
  Runtime rt;
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Handle<Recorder> hr(r);
  GameObject::Destroy(r);
  // The component is no longer found right after Destroy, though it is only checked to be gone,
  // through the handle, after the next frame.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  rt.Frame();
  EXPECT_FALSE(hr);
  Handle<GameObject> hg(go);
  // Half a second is 30 frames. After 29 the object must still stand, and the check for its end
  // comes after 31, which leaves one frame of room for rounding at the boundary.
  GameObject::Destroy(go, 0.5f);
  rt.RunFrames(29);
  EXPECT_TRUE(hg);
  rt.RunFrames(2);
  EXPECT_FALSE(hg);
}

TEST_F(SceneTest, ReparentKeepsWorldPositionAndChildFollowsParent) {
  Runtime rt;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform().SetPosition({10, 5, 0});
  a->transform().SetLocalRotation(90);
  a->transform().SetLocalScale({2, 2, 1});
  b->transform().SetPosition({12, 5, 0});
  // The world offset from a is (2, 0). Turning it back by 90 degrees gives (0, -2), and dividing
  // by the scale of 2 gives the local position (0, -1). Rotation and scale are compensated too, so
  // b still reads as unrotated and of size 1 in the world.
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().x, 12, 1e-5);
  EXPECT_NEAR(b->transform().position().y, 5, 1e-5);
  EXPECT_NEAR(b->transform().localPosition().x, 0, 1e-5);
  EXPECT_NEAR(b->transform().localPosition().y, -1, 1e-5);
  EXPECT_NEAR(b->transform().rotation(), 0, 1e-4);
  EXPECT_NEAR(b->transform().lossyScale().x, 1, 1e-5);
  // Only the parent moves. The local (0, -1) scaled and turned is (2, 0) again, now measured from
  // the origin.
  a->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(b->transform().position().x, 2, 1e-5);
  EXPECT_NEAR(b->transform().position().y, 0, 1e-5);
  b->transform().SetParent(nullptr);
  EXPECT_NEAR(b->transform().position().x, 2, 1e-5);
  EXPECT_EQ(a->transform().childCount(), 0);
  // Without keeping world position the local values stay.
  b->transform().SetParent(&a->transform(), false);
  // As a root object b had the local position (2, 0), and that number is kept as it is. Keeping
  // the world position instead would have made the local x 0.
  EXPECT_NEAR(b->transform().localPosition().x, 2, 1e-5);
  EXPECT_EQ(a->transform().Find("b"), &b->transform());
}

TEST_F(SceneTest, NegativeScaleMirrorsChildren) {
  Runtime rt;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", &a->transform());
  b->transform().SetLocalPosition({1, 0, 0});
  // The parent is mirrored after the child was placed, so the world position has to follow the
  // later change: 1 times -1 is -1.
  a->transform().SetLocalScale({-1, 1, 1});
  EXPECT_NEAR(b->transform().position().x, -1, 1e-6);
}

TEST_F(SceneTest, FindByNameTagAndType) {
  Runtime rt;
  GameObject* a = GameObject::Create("Player");
  a->tag = "Harmful";
  a->AddComponent<Recorder>();
  GameObject::Create("Other");
  EXPECT_EQ(GameObject::Find("Player"), a);
  EXPECT_EQ(GameObject::FindWithTag("Harmful"), a);
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
}

TEST_F(SceneTest, SceneLoadAtEndOfFrameKeepsSurvivors) {
  Runtime rt;
  int built = 0;
  rt.RegisterScene("MainScene", [&] {
    ++built;
    GameObject::Create("menu");
  });
  ASSERT_TRUE(rt.LoadSceneNow("MainScene"));
  EXPECT_EQ(rt.activeSceneName(), "MainScene");
  GameObject* keeper = GameObject::Create("keeper");
  GameObject::DontDestroyOnLoad(keeper);
  // The handle follows this one object, not its name. The reload builds another "menu", yet the
  // handle must read empty afterwards.
  Handle<GameObject> menu(GameObject::Find("menu"));
  // Loading the scene that is already active still tears it down and builds it anew, so the
  // builder's count goes from 1 to 2.
  SceneManager::LoadScene("MainScene");
  EXPECT_TRUE(menu) << "the load happens at the end of the frame";
  rt.Frame();
  EXPECT_FALSE(menu);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  LogCapture cap;
  // An unknown name logs one error and leaves the current scene active, even after the frame's end
  // has passed.
  SceneManager::LoadScene("Nowhere");
  EXPECT_EQ(cap.Count(LogLevel::Error), 1);
  rt.Frame();
  EXPECT_EQ(rt.activeSceneName(), "MainScene");
}

}  // namespace

namespace {

// Behaviours that each have only some of the per-frame hooks, writing what runs.
struct Calls {
  std::vector<std::string> log;
};
class UpdateOnly : public Behaviour {
 public:
  // Update uses this pointer without a check, so it has to be set before the first frame. The
  // tests do that in the callback of AddComponentWith.
  Calls* calls = nullptr;
  std::string name;
  // Runs after the entry is written, so whatever it changes can only show in the entries that
  // follow its owner's.
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    calls->log.push_back(name + ".Update");
    if (onUpdate) onUpdate();
  }
};
class LateOnly : public Behaviour {
 public:
  Calls* calls = nullptr;
  std::string name;

 protected:
  void LateUpdate() override { calls->log.push_back(name + ".Late"); }
};
// Has no hooks at all. Placed between the others, it shows that dropping its empty ones does not
// disturb their order.
class Silent : public Behaviour {};

}  // namespace

// A behaviour's hooks without an override are dropped after their first call; the
// others keep running in creation order, and one created or destroyed during a pass
// takes effect as before (created: from the next pass; destroyed: not called again).
TEST_F(SceneTest, HooksRunInCreationOrderWhateverHooksEachTypeHas) {
  Runtime rt;
  Calls calls;
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Silent>();
  auto* late = go->AddComponentWith<LateOnly>([&](LateOnly& b) {
    b.calls = &calls;
    b.name = "late";
  });
  auto* first = go->AddComponentWith<UpdateOnly>([&](UpdateOnly& b) {
    b.calls = &calls;
    b.name = "first";
  });
  go->AddComponent<Silent>();
  auto* second = go->AddComponentWith<UpdateOnly>([&](UpdateOnly& b) {
    b.calls = &calls;
    b.name = "second";
  });
  for (int i = 0; i < 3; ++i) rt.Frame();
  // The late behaviour was added before both others, yet its entry follows theirs, because the
  // whole Update pass ends before the LateUpdate pass begins.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"first.Update", "second.Update", "late.Late", "first.Update",
                                                 "second.Update", "late.Late", "first.Update", "second.Update",
                                                 "late.Late"}));
  calls.log.clear();
  // During a pass: `first` adds a third behaviour and destroys `second`.
  bool done = false;
  first->onUpdate = [&] {
    if (done) return;
    done = true;
    go->AddComponentWith<UpdateOnly>([&](UpdateOnly& b) {
      b.calls = &calls;
      b.name = "third";
    });
    GameObject::Destroy(second);
  };
  rt.Frame();
  rt.Frame();
  // In the first of the two frames "second" still updates after being destroyed, as destruction
  // waits for the frame's end, and "third" does not run yet. In the next frame the two have
  // changed places.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"first.Update", "second.Update", "late.Late", "first.Update",
                                                 "third.Update", "late.Late"}));
  calls.log.clear();
  // A disabled one is skipped and comes back in its place.
  late->SetEnabled(false);
  first->SetEnabled(false);
  rt.Frame();
  first->SetEnabled(true);
  late->SetEnabled(true);
  rt.Frame();
  // With "first" switched off only "third" runs. Once back on, "first" runs ahead of "third" again
  // instead of joining at the end.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"third.Update", "first.Update", "third.Update", "late.Late"}));
}

// Who runs is decided afresh by every kind of change, made between frames or by
// an earlier hook of the same pass: a later behaviour switched on during the pass
// runs in it, one switched off does not; an object moved under an inactive
// parent stops, and comes back when moved out again.
TEST_F(SceneTest, PassesFollowEveryChangeOfWhoRuns) {
  Runtime rt;
  Calls calls;
  GameObject* go = GameObject::Create("a");
  GameObject* holder = GameObject::Create("holder");
  GameObject* bGo = GameObject::Create("b", &holder->transform());
  auto make = [&](GameObject* on, const char* name) {
    return on->AddComponentWith<UpdateOnly>([&](UpdateOnly& b) {
      b.calls = &calls;
      b.name = name;
    });
  };
  UpdateOnly* a = make(go, "a");
  // Created between the two behaviours of the other object, so the order a, b, c follows the
  // creation of behaviours. Going object by object would give a, c, b.
  make(bGo, "b");
  UpdateOnly* c = make(go, "c");
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  rt.Frame();
  ASSERT_EQ(calls.log, (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));

  struct Case {
    const char* what;
    std::function<void()> change;  // made by `a` during the pass when `during`
    bool during;
    std::vector<std::string> log;  // of that frame
  };
  // The cases build on each other, as nothing is reset between them. The second expects "a" alone
  // because "c" is still disabled from the first, so moving or removing one changes what the later
  // ones must expect.
  const std::vector<Case> cases{
      {"c disabled outside", [&] { c->SetEnabled(false); }, false, {"a.Update", "b.Update"}},
      {"b's parent off outside", [&] { holder->SetActive(false); }, false, {"a.Update"}},
      {"c enabled outside", [&] { c->SetEnabled(true); }, false, {"a.Update", "c.Update"}},
      {"b's parent on outside", [&] { holder->SetActive(true); }, false, {"a.Update", "b.Update", "c.Update"}},
      {"b under an inactive parent", [&] { bGo->transform().SetParent(&off->transform()); }, false,
       {"a.Update", "c.Update"}},
      {"b out again", [&] { bGo->transform().SetParent(&holder->transform()); }, false,
       {"a.Update", "b.Update", "c.Update"}},
      {"c disabled by a", [&] { c->SetEnabled(false); }, true, {"a.Update", "b.Update"}},
      {"b's object off by a", [&] { bGo->SetActive(false); }, true, {"a.Update"}},
      {"c enabled by a", [&] { c->SetEnabled(true); }, true, {"a.Update", "c.Update"}},
      {"b's object on by a", [&] { bGo->SetActive(true); }, true, {"a.Update", "b.Update", "c.Update"}},
      {"a steady", [] {}, false, {"a.Update", "b.Update", "c.Update"}},
  };
  for (const Case& k : cases) {
    calls.log.clear();
    bool done = false;
    // The change is made from the first behaviour in the order, while "b" and "c" are still to
    // come in the same pass.
    if (k.during)
      a->onUpdate = [&] {
        if (!done) k.change();
        done = true;
      };
    else
      k.change();
    rt.Frame();
    // The hook refers to locals of this loop round, so it has to be removed before they go out of
    // scope.
    a->onUpdate = nullptr;
    EXPECT_EQ(calls.log, k.log) << k.what;
  }
}

namespace {
struct CountSystem : RuntimeSystem {
  int id = 0;
  explicit CountSystem(int i) : id(i) {}
};
struct OtherSystem : RuntimeSystem {};
// Returns 0 when no such system is there, so the systems added below use ids from 1 up to keep the
// two apart.
int IdOf(const Runtime& rt) {
  const CountSystem* s = rt.GetSystem<CountSystem>();
  return s ? s->id : 0;
}
}  // namespace

// A system is found after every add, asked for before or not, and each runtime answers with
// its own, also one made where an earlier one stood or one made while another lives.
TEST(RuntimeSystems, FoundAfterEveryAddAndOnlyInTheirOwnRuntime) {
  // The optional lets a second Runtime be built in the very storage of the first, which a plain
  // local would not allow.
  std::optional<Runtime> rt;
  rt.emplace();
  Runtime* where = &*rt;
  // The failed lookup comes before any add on purpose: a remembered "not there" would make the
  // lookups after the adds fail.
  EXPECT_EQ(IdOf(*rt), 0);  // asked in vain first
  rt->AddSystem<OtherSystem>();
  EXPECT_EQ(IdOf(*rt), 0);
  rt->AddSystem<CountSystem>(1);
  EXPECT_EQ(IdOf(*rt), 1);
  rt->AddSystem<CountSystem>(2);
  EXPECT_EQ(IdOf(*rt), 1);  // the first of its type
  EXPECT_NE(rt->GetSystem<OtherSystem>(), nullptr);

  rt.reset();
  rt.emplace();
  // The same address is a condition of the test. An answer remembered by the runtime's address
  // would now return a system of the destroyed one.
  ASSERT_EQ(&*rt, where);
  EXPECT_EQ(IdOf(*rt), 0);
  rt->AddSystem<CountSystem>(3);
  EXPECT_EQ(IdOf(*rt), 3);
  {
    // Lookups alternate between two living runtimes, so an answer remembered for the type alone
    // would give 4 where 3 belongs, or the other way round. The outer one is asked once more after
    // the inner is gone.
    Runtime inner;
    EXPECT_EQ(IdOf(inner), 0);
    inner.AddSystem<CountSystem>(4);
    EXPECT_EQ(IdOf(inner), 4);
    EXPECT_EQ(IdOf(*rt), 3);
    EXPECT_EQ(IdOf(inner), 4);
  }
  EXPECT_EQ(IdOf(*rt), 3);
  // This type was added only to the first runtime, and nothing of it may carry over to its
  // successor.
  EXPECT_EQ(rt->GetSystem<OtherSystem>(), nullptr);
}
