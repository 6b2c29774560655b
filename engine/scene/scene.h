#pragma once
// A scene owns its objects and runs their behaviours in creation order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Scene {
 public:
  // Called wherever a behaviour may start or stop being run by the passes (a
  // start, an enabled flag, an object's activity, a list's contents): the
  // passes then look over their whole lists again.
  static void NoteRunnableChange() {
    ++runnableStamp_;
    ++drawnStamp_;
  }
  // Called wherever what a walk over the scenes' objects and components finds
  // may change (besides the above: an object or component made, marked for
  // destruction or destroyed, objects moved between scenes): the renderer
  // walks them again before it draws.
  static void NoteDrawnChange() { ++drawnStamp_; }
  static std::uint64_t drawnStamp() { return drawnStamp_; }

  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;
  int objectCount() const { return static_cast<int>(objects_.size()); }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Moves a root object and its descendants into this scene.
  void Adopt(GameObject* root, Scene& from);

  void RequestDestroy(Object* target, double dueTime);
  void ProcessDestroyQueue(double now);
  void DestroyAllNow();

  // Frame loop entry points.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void CompactBehaviours();

  // Internal bookkeeping used by GameObject.
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);

 private:
  void RetireComponent(Component* c);
  struct PendingDestroy {
    Handle<Object> target;
    double due;
  };
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  // The behaviours each pass calls (fixed, update, late): those registered, in
  // registration order, less the ones whose hook is the empty base one. A slot
  // emptied during a pass is closed up at the end of the frame.
  enum HookPass { kFixedPass, kUpdatePass, kLatePass };
  template <HookPass pass>
  void RunPass();
  template <HookPass pass>
  void CallHook(std::vector<Behaviour*>& list, size_t i, Behaviour* b);
  static unsigned char NoHookBit(int pass) {
    return pass == kFixedPass ? Behaviour::kNoFixedUpdate
                              : (pass == kUpdatePass ? Behaviour::kNoUpdate : Behaviour::kNoLateUpdate);
  }
  std::vector<Behaviour*> hookLists_[3];
  // Per pass: the places of the list's running behaviours as they were at
  // runnableStamp_ (the others are skipped without being looked at).
  struct RunningPlaces {
    std::uint64_t stamp = 0;
    std::vector<std::uint32_t> places;
  };
  RunningPlaces running_[3];
  static std::uint64_t runnableStamp_;
  static std::uint64_t drawnStamp_;
  bool compactDue_ = false;
  std::vector<Handle<Behaviour>> pendingStart_;
  std::vector<PendingDestroy> destroyQueue_;
  bool tearingDown_ = false;
};

}  // namespace engine
