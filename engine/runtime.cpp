/*
 * Runs the game frame by frame and answers the static clock queries. Frame clamps and scales the
 * delta, then feeds it to an accumulator that decides how many physics steps run before the
 * scenes, scheduler and systems take their turns. LoadScene only stores a name that the end of
 * Frame hands to SwitchScene, while LoadSceneNow goes there at once. The constructor makes its
 * runtime current and the destructor puts the earlier one back, so nested runtimes must end in
 * reverse order.
 */
#include "engine/runtime.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/pose_interpolation.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
// Lets a step run when rounding leaves the accumulator a hair short of it; otherwise that step
// would slip to the next frame.
constexpr double kStepEpsilon = 1e-9;
const std::string kNoScene;
std::uint64_t g_systemsStamps = 0;
}  // namespace

// Counts up before returning, so the first stamp is 1 and the 0 that GetSystem's held answer
// starts with matches no runtime.
std::uint64_t Runtime::NewSystemsStamp() { return ++g_systemsStamps; }

Runtime::Runtime(RuntimeConfig config) : config_(config), previous_(g_current) {
  g_current = this;
  time_.fixedDeltaTime = config_.fixedStep;
  scheduler_ = std::make_unique<Scheduler>();
  physics_ = std::make_unique<PhysicsWorld>();
  poses_ = std::make_unique<PoseInterpolation>();
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  active_ = std::make_unique<Scene>("");
}

// Hooks and systems hear first, while the scene's objects still exist. Objects go before the
// scheduler and physics because deactivating a behaviour still stops its routines through this
// runtime.
Runtime::~Runtime() {
  for (auto& hook : unloadHooks_) hook();
  for (auto& s : systems_) s->OnSceneUnloading();
  active_->DestroyAllNow();
  persistent_->DestroyAllNow();
  active_.reset();
  persistent_.reset();
  systems_.clear();
  systemLookups_.clear();
  // A new stamp keeps GetSystem from returning a held pointer to a system just destroyed.
  systemsStamp_ = NewSystemsStamp();
  poses_.reset();
  physics_.reset();
  scheduler_.reset();
  g_current = previous_;
}

Runtime& Runtime::Current() {
  if (!g_current) {
    Log::Error("no runtime is running");
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

void Runtime::ForEachScene(void (Scene::*fn)()) {
  (active_.get()->*fn)();
  (persistent_.get()->*fn)();
}

void Runtime::Frame(double dt) {
  // A one-second hitch counts as 1/3 s by default, which at time scale 1 allows at most 17 steps
  // of 0.02 s in one frame.
  dt = std::clamp(dt, 0.0, static_cast<double>(config_.maxFrameDelta));
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.unscaledTime += dt;
  const double scaled = dt * static_cast<double>(time_.timeScale);
  time_.deltaTime = static_cast<float>(scaled);
  time_.frameTime += scaled;

  for (auto& s : systems_) s->OnFrameStart();
  ForEachScene(&Scene::RunPendingStarts);

  accumulator_ += scaled;
  const double step = config_.fixedStep;
  // With frames of 1/60 s the first runs no step (0.0167 < 0.02); the second reaches 0.0333, runs
  // one and keeps 0.0133 for the third.
  while (accumulator_ + kStepEpsilon >= step) {
    accumulator_ -= step;
    time_.inFixedStep = true;
    time_.fixedTime += step;
    time_.fixedStepCount++;
    // Repeated in each step, so a behaviour created by the previous step's callbacks gets Start
    // before its first FixedUpdate.
    ForEachScene(&Scene::RunPendingStarts);
    poses_->BeginStep();
    ForEachScene(&Scene::RunFixedUpdate);
    physics_->SyncTransformsToBodies();
    physics_->Step(config_.fixedStep);
    physics_->SyncBodiesToTransforms();
    physics_->DispatchCallbacks();
    scheduler_->ResumeFixedStep();
    poses_->EndStep();
    time_.inFixedStep = false;
  }
  // The unspent share of a step: 0.0133 left of 0.02 gives about 0.67. The clamp also catches the
  // tiny negative rest that kStepEpsilon can leave.
  poses_->SetFraction(static_cast<float>(std::clamp(accumulator_ / step, 0.0, 1.0)));

  ForEachScene(&Scene::RunPendingStarts);
  ForEachScene(&Scene::RunUpdate);
  scheduler_->ResumeFrame();
  ForEachScene(&Scene::RunLateUpdate);
  for (auto& s : systems_) s->OnDraw();
  scheduler_->ResumeEndOfFrame();

  // Due times are held against the scaled clock, which stands still while timeScale is 0.
  active_->ProcessDestroyQueue(time_.frameTime);
  persistent_->ProcessDestroyQueue(time_.frameTime);
  ForEachScene(&Scene::CompactBehaviours);

  if (!pendingScene_.empty()) {
    // The request is emptied before the switch, so a LoadScene call made by the new scene's
    // builder survives and is served at the end of the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }
}

void Runtime::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) Frame(config_.frameDuration);
}

// Asks before each frame and once after the last, so a predicate that already holds runs no frame.
// Unlike RunFrames, it does not stop on Quit.
bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame(config_.frameDuration);
  }
  return done();
}

void Runtime::RegisterScene(std::string name, std::function<void()> build) {
  builders_[std::move(name)] = std::move(build);
}

void Runtime::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Error("scene \"" + name + "\" is not in the build");
    return;
  }
  // A later request in the same frame replaces this one.
  pendingScene_ = std::move(name);
}

bool Runtime::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("scene \"" + name + "\" is not in the build");
    return false;
  }
  SwitchScene(name);
  return true;
}

void Runtime::SwitchScene(const std::string& name) {
  for (auto& hook : unloadHooks_) hook();
  for (auto& s : systems_) s->OnSceneUnloading();
  active_->DestroyAllNow();
  time_.timeScale = 1;  // a stopped game does not stay stopped in the next scene
  // The new scene is in place before its builder runs, because GameObject::Create puts objects
  // without a parent into the active scene. The persistent scene is left alone.
  active_ = std::make_unique<Scene>(name);
  ++scenesLoaded_;
  auto it = builders_.find(name);
  if (it != builders_.end() && it->second) it->second();
  for (auto& s : systems_) s->OnSceneLoaded();
}

void Runtime::AddDrawPreparation(Behaviour* b) {
  if (b) drawPreparations_.emplace_back(b);
}

void Runtime::PrepareDraw() {
  // A preparation may ask for more (or destroy objects): those asked now wait for the next draw.
  const size_t count = drawPreparations_.size();
  bool gone = false;
  // Goes by index because OnPrepareDraw may add entries and make the vector move its storage.
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = drawPreparations_[i].get();
    if (!b) {
      gone = true;
      continue;
    }
    b->OnPrepareDraw();
  }
  if (gone)
    drawPreparations_.erase(std::remove_if(drawPreparations_.begin(), drawPreparations_.end(),
                                           [](const Handle<Behaviour>& h) { return !h; }),
                            drawPreparations_.end());
}

const std::string& Runtime::activeSceneName() const { return active_ ? active_->name() : kNoScene; }

// Time
namespace {
const TimeState kIdleTime{};
const TimeState& TS() { return g_current ? g_current->timeState() : kIdleTime; }
}  // namespace
float Time::deltaTime() {
  const TimeState& s = TS();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::fixedDeltaTime() { return TS().fixedDeltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const TimeState& s = TS();
  return s.inFixedStep ? s.fixedTime : s.frameTime;
}
double Time::unscaledTimeAsDouble() { return TS().unscaledTime; }
float Time::unscaledDeltaTime() { return TS().unscaledDeltaTime; }
float Time::timeScale() { return TS().timeScale; }
void Time::SetTimeScale(float scale) {
  // Zero, negative and NaN scales all become 0, since none of them compares greater than 0.
  if (g_current) g_current->timeState().timeScale = scale > 0 ? scale : 0;
}
std::uint64_t Time::frameCount() { return TS().frameCount; }
std::uint64_t Time::fixedStepCount() { return TS().fixedStepCount; }
bool Time::inFixedTimeStep() { return TS().inFixedStep; }
const TimeState& Time::state() { return TS(); }

}  // namespace engine
