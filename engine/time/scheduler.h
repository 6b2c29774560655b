#pragma once
// Runs started routines and delayed calls at the frame points they wait for.
#include <memory>
#include <string>
#include <vector>

#include "engine/time/routine.h"

namespace engine {

class Behaviour;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Behaviour* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour* owner);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const;

  void Invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call);
  void CancelInvoke(const Behaviour* owner, std::string_view name);
  void CancelAllInvokes(const Behaviour* owner);
  bool IsInvoking(const Behaviour* owner, std::string_view name) const;

  // Frame points (called by the runtime's frame loop).
  void ResumeFixedStep();
  void ResumeFrame();  // seconds, next frame, conditions, delayed calls
  void ResumeEndOfFrame();

  // Internal: the awaitables call this through detail::SuspendCurrent.
  struct Entry;
  void Suspend(Entry* entry, std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);

 private:
  struct Delayed {
    Behaviour* owner;
    std::string name;
    double due;
    std::uint64_t pass;
    std::function<void()> call;
    bool cancelled = false;
  };
  void ResumeEntry(Entry& e);
  void Destroy(Entry& e);
  void Compact();
  void RunPass(WaitKind kind);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Delayed> delayed_;
  std::uint64_t nextId_ = 1;
  std::uint64_t pass_ = 0;
  int depth_ = 0;  // >0 while iterating
  // Entries that wait for a physics step or the end of the frame (those of the
  // list, stopped or not): a pass for one of them with none has nothing to do.
  int waitingFixed_ = 0, waitingEnd_ = 0;
  bool compactDue_ = false;  // an entry stopped or a delayed call ran or was cancelled
  void CountWait(WaitKind kind, int by);
};

}  // namespace engine
