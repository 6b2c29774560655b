#pragma once
// The running game: scenes, the frame loop, the clock, the scheduler and the
// physics world. One runtime is current at a time (tests make one each).
//
// Frame order (fixed):
//   1. input events (systems' OnFrameStart)
//   2. pending Start calls
//   3. physics steps due (fixed 0.02 s, accumulated): for each step
//        FixedUpdate → transforms synced to bodies → physics step →
//        bodies synced to transforms → contact and trigger callbacks →
//        routines waiting for the physics step → body poses kept for
//        drawing between steps (PoseInterpolation)
//   4. Update
//   5. routines waiting for a frame, seconds or a condition; delayed calls
//   6. LateUpdate (follow camera)
//   7. draw (systems' OnDraw); a frame drawn runs the draw preparations first
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. scene load, if one was asked for
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace engine {

class Behaviour;
class Scene;
class PhysicsWorld;
class PoseInterpolation;

struct RuntimeConfig {
  double frameDuration = 1.0 / 60.0;  // used by RunFrames (headless: fixed)
  float fixedStep = 0.02f;
  float maxFrameDelta = 1.0f / 3.0f;  // longer frames are clamped
  std::uint64_t seed = 1;
};

// Device-facing parts (input, drawing, audio) hook into the frame here.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  virtual void OnFrameStart() {}
  virtual void OnDraw() {}
  virtual void OnSceneUnloading() {}
  virtual void OnSceneLoaded() {}
};

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* TryCurrent();

  const RuntimeConfig& config() const { return config_; }
  TimeState& timeState() { return time_; }
  Scheduler& scheduler() { return *scheduler_; }
  PhysicsWorld& physics() { return *physics_; }
  PoseInterpolation& poses() { return *poses_; }
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }

  void Frame(double dt);
  void Frame() { Frame(config_.frameDuration); }
  void RunFrames(int count);
  // Runs frames until the predicate holds or maxFrames pass; true if it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Scenes by name.
  void RegisterScene(std::string name, std::function<void()> build);
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  void LoadScene(std::string name);            // at the end of the frame
  bool LoadSceneNow(const std::string& name);  // only between frames
  const std::string& activeSceneName() const;
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  int scenesLoaded() const { return scenesLoaded_; }

  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    systems_.push_back(std::move(s));
    systemLookups_.clear();  // a type looked for in vain may be here now
    systemsStamp_ = NewSystemsStamp();
    return raw;
  }
  // The first system of type T (asked every frame by some, many times: the answer is kept
  // per type until a system is added). The last answer for T is held beside the type with
  // the stamp of the runtime's systems it came from: no stamp is given twice, so neither a
  // system added since nor another runtime (even one made where this one was) can meet it.
  template <class T>
  T* GetSystem() const {
    static const char key = 0;  // one per T
    static struct {
      std::uint64_t stamp = 0;
      T* found = nullptr;
    } last;  // one per T
    if (last.stamp == systemsStamp_) return last.found;
    T* found = nullptr;
    bool known = false;
    for (const auto& [k, system] : systemLookups_)
      if (k == &key) {
        found = static_cast<T*>(system);
        known = true;
        break;
      }
    if (!known) {
      for (const auto& s : systems_)
        if ((found = dynamic_cast<T*>(s.get()))) break;
      systemLookups_.emplace_back(&key, found);
    }
    last.stamp = systemsStamp_;
    last.found = found;
    return found;
  }
  // Called before a scene is torn down (static hubs reset here).
  void AddSceneUnloadHook(std::function<void()> hook) { unloadHooks_.push_back(std::move(hook)); }

  // Work that only changes what is drawn (and that nothing else reads): a
  // behaviour asks once and hears OnPrepareDraw() right before every frame
  // that is drawn, in the order they asked, while it lives (active or not). A
  // headless frame that is not drawn skips it.
  void AddDrawPreparation(Behaviour* b);
  // Called by the renderer as it builds a frame.
  void PrepareDraw();

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void ForEachScene(void (Scene::*fn)());
  void SwitchScene(const std::string& name);

  RuntimeConfig config_;
  TimeState time_;
  double accumulator_ = 0;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<PoseInterpolation> poses_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::map<std::string, std::function<void()>> builders_;
  std::string pendingScene_;
  int scenesLoaded_ = 0;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  mutable std::vector<std::pair<const void*, void*>> systemLookups_;  // type key, its system
  static std::uint64_t NewSystemsStamp();
  std::uint64_t systemsStamp_ = NewSystemsStamp();  // changes with every system added
  std::vector<std::function<void()>> unloadHooks_;
  std::vector<Handle<Behaviour>> drawPreparations_;
  bool quitRequested_ = false;
  Runtime* previous_ = nullptr;
};

class SceneManager {
 public:
  static void LoadScene(std::string name) { Runtime::Current().LoadScene(std::move(name)); }
  static std::string GetActiveSceneName() { return Runtime::Current().activeSceneName(); }
};

}  // namespace engine
