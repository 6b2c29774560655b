/*
 * Runs coroutines and delayed calls cooperatively on the thread that drives the passes. Starting a
 * routine resumes it straight away; its awaitables then find the current entry through
 * thread-local pointers and record on it what it waits for. Each pass resumes the entries whose
 * wait fits its phase, and the next-frame pass also runs due delayed calls. Since resumed code may
 * start, stop or cancel others, removal is split in two: entries are marked first and erased once
 * no start or pass is on the stack.
 */
#include "engine/time/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/time/time.h"

namespace engine {

struct Scheduler::Entry {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  Routine::Handle root;
  // The innermost suspended coroutine, while root is the outermost one and owns the frame. If A
  // awaits B and B waits for a frame, root is A and leaf is B.
  std::coroutine_handle<> leaf;
  WaitKind kind = WaitKind::None;
  double due = 0;
  std::uint64_t frame = 0;
  std::uint64_t pass = 0;
  std::function<bool()> pred;
  bool running = false;
  bool stopped = false;
};

namespace {
thread_local Scheduler* g_scheduler = nullptr;
thread_local Scheduler::Entry* g_entry = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Returning normally lets the coroutine reach its final suspend, so a parent awaiting this routine
// continues as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
}

namespace detail {
#if !QUOLT_SYMMETRIC_TRANSFER
void ResumeByCall(std::coroutine_handle<> h) noexcept { h.resume(); }
#endif

void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred) {
  if (!g_scheduler || !g_entry) {
    Log::Error("a routine waited outside the scheduler; it will not resume");
    return;
  }
  g_scheduler->Suspend(g_entry, h, kind, seconds, std::move(pred));
}
}  // namespace detail

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // A coroutine handle does not free its frame when it goes away, so frames still suspended are
  // destroyed here.
  for (auto& e : entries_)
    if (e->root) e->root.destroy();
}

void Scheduler::Suspend(Entry* e, std::coroutine_handle<> h, WaitKind kind, double seconds,
                        std::function<bool()> pred) {
  e->leaf = h;
  CountWait(e->kind, -1);
  e->kind = kind;
  CountWait(kind, 1);
  e->frame = Time::frameCount();
  e->pass = pass_;
  e->pred = std::move(pred);
  // The due time is absolute on the clock of its kind: waiting 0.5 seconds at time 10 gives 10.5.
  e->due = kind == WaitKind::Seconds           ? Time::timeAsDouble() + seconds
           : kind == WaitKind::SecondsRealtime ? Time::unscaledTimeAsDouble() + seconds
                                               : 0;
}

void Scheduler::ResumeEntry(Entry& e) {
  // A routine can start another from its own body, so the outer pair is restored afterwards;
  // otherwise the outer routine's next wait would land on the inner entry.
  Scheduler* prevSched = g_scheduler;
  Entry* prevEntry = g_entry;
  g_scheduler = this;
  g_entry = &e;
  e.running = true;
  CountWait(e.kind, -1);
  // Cleared before resuming, so a kind still None afterwards shows that no new wait was
  // registered.
  e.kind = WaitKind::None;
  std::coroutine_handle<> h = e.leaf ? e.leaf : std::coroutine_handle<>(e.root);
  e.leaf = {};
  h.resume();
  e.running = false;
  g_scheduler = prevSched;
  g_entry = prevEntry;
  if (e.root.done() || e.kind == WaitKind::None) e.stopped = compactDue_ = true;  // finished (or lost its wait)
  if (e.stopped) Destroy(e);
}

// Lets RunPass skip the scan for these two phases. A change of an entry's kind must take the old
// one off and add the new one.
void Scheduler::CountWait(WaitKind kind, int by) {
  if (kind == WaitKind::FixedStep) waitingFixed_ += by;
  if (kind == WaitKind::EndOfFrame) waitingEnd_ += by;
}

void Scheduler::Destroy(Entry& e) {
  e.stopped = true;
  compactDue_ = true;
  // A routine may stop itself, and a frame must not be destroyed while it executes. ResumeEntry
  // calls Destroy again after control returns.
  if (e.running) return;  // destroyed once it suspends
  if (e.root) {
    // The handle is emptied first, so destructors in the frame that reach this entry again cannot
    // destroy it twice.
    auto root = std::exchange(e.root, {});
    root.destroy();
  }
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->root = routine.release();
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  RoutineHandle handle{raw->id};
  ++depth_;
  ResumeEntry(*raw);
  --depth_;
  Compact();
  // Empty when the routine ended or was stopped before its first wait.
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : entries_)
    if (e->id == handle.id && !e->stopped) Destroy(*e);
  Compact();
}

void Scheduler::StopAll(const Behaviour* owner) {
  for (auto& e : entries_)
    if (e->owner == owner && !e->stopped) Destroy(*e);
  Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& e : entries_)
    if (e->id == handle.id) return !e->stopped;
  return false;
}

int Scheduler::RunningCount() const {
  int n = 0;
  for (const auto& e : entries_) n += !e->stopped;
  return n;
}

void Scheduler::Compact() {
  // Erasing during a pass would shift its indexes and free entries still in use, so the outermost
  // Start or RunPass does it on the way out.
  if (depth_ > 0 || !compactDue_) return;
  compactDue_ = false;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [this](const std::unique_ptr<Entry>& e) {
                                  if (!e->stopped || e->running) return false;
                                  // A stopped entry keeps its wait counted until it is erased
                                  // here.
                                  CountWait(e->kind, -1);
                                  return true;
                                }),
                 entries_.end());
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return d.cancelled; }),
                 delayed_.end());
}

void Scheduler::RunPass(WaitKind phase) {
  const std::uint64_t pass = ++pass_;
  const std::uint64_t frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  const double realNow = Time::unscaledTimeAsDouble();
  ++depth_;
  // Entries appended during the pass wait at least until the next one.
  // (A pass for the physics step or the frame's end with no entry waiting for it looks at none.)
  const bool none = (phase == WaitKind::FixedStep && waitingFixed_ == 0) ||
                    (phase == WaitKind::EndOfFrame && waitingEnd_ == 0);
  const size_t count = none ? 0 : entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    // A wait registered during pass 8 carries 8 and is first considered in pass 9. A nested pass
    // can stamp a higher number, hence >= instead of ==.
    if (e.stopped || e.running || e.pass >= pass) continue;
    bool ready = false;
    switch (e.kind) {
      // No frame check here, so a routine can resume after several physics steps within one frame.
      case WaitKind::FixedStep: ready = phase == WaitKind::FixedStep; break;
      case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
      case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame && e.frame < frame; break;
      case WaitKind::Seconds:
        // The epsilon absorbs rounding: with due 0.5, a clock at 0.4999995 already counts as
        // reached.
        ready = phase == WaitKind::NextFrame && e.frame < frame && now + kTimeEpsilon >= e.due;
        break;
      case WaitKind::SecondsRealtime:
        ready = phase == WaitKind::NextFrame && e.frame < frame && realNow + kTimeEpsilon >= e.due;
        break;
      case WaitKind::Until: ready = phase == WaitKind::NextFrame && e.frame < frame && (!e.pred || e.pred()); break;
      case WaitKind::None: break;
    }
    // The predicate may itself have stopped this entry, whose frame is then gone.
    if (ready && !e.stopped) ResumeEntry(e);
  }
  if (phase == WaitKind::NextFrame) {
    const size_t dcount = delayed_.size();
    for (size_t i = 0; i < dcount && i < delayed_.size(); ++i) {
      if (delayed_[i].cancelled || delayed_[i].pass >= pass || now + kTimeEpsilon < delayed_[i].due) continue;
      delayed_[i].cancelled = compactDue_ = true;  // each delayed call runs once
      // Moved out before running, because the call may add to delayed_ and relocate the element.
      auto call = std::move(delayed_[i].call);
      if (call) call();
    }
  }
  --depth_;
  Compact();
}

void Scheduler::ResumeFixedStep() { RunPass(WaitKind::FixedStep); }
void Scheduler::ResumeFrame() { RunPass(WaitKind::NextFrame); }
void Scheduler::ResumeEndOfFrame() { RunPass(WaitKind::EndOfFrame); }

void Scheduler::Invoke(Behaviour* owner, std::string name, double delay, std::function<void()> call) {
  // Uses scaled game time. The pass stamp keeps a call queued by another delayed call, even with
  // zero delay, from running in the same pass.
  delayed_.push_back({owner, std::move(name), Time::timeAsDouble() + delay, pass_, std::move(call)});
}

void Scheduler::CancelInvoke(const Behaviour* owner, std::string_view name) {
  for (auto& d : delayed_)
    if (d.owner == owner && d.name == name) d.cancelled = compactDue_ = true;
  Compact();
}

void Scheduler::CancelAllInvokes(const Behaviour* owner) {
  for (auto& d : delayed_)
    if (d.owner == owner) d.cancelled = compactDue_ = true;
  Compact();
}

bool Scheduler::IsInvoking(const Behaviour* owner, std::string_view name) const {
  for (const auto& d : delayed_)
    if (d.owner == owner && d.name == name && !d.cancelled) return true;
  return false;
}

}  // namespace engine
