#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Blink() {
//     co_await WaitForSeconds{0.5f};
//     co_await NextFrame{};
//     co_await OtherRoutine();   // runs a nested routine to its end
//   }
//   handle_ = StartCoroutine(Blink());
//
// A routine runs synchronously up to its first wait when started, and is then
// resumed by the frame loop's scheduler at the point its awaitable names.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/platform/coroutine_support.h"

namespace engine {

#if !QUOLT_SYMMETRIC_TRANSFER
namespace detail {
// Resumes a routine by an ordinary call. It lives in its own source file on purpose: resumed
// inline, the optimiser turns the call into a tail call again, which that target lacks.
void ResumeByCall(std::coroutine_handle<> h) noexcept;
}  // namespace detail
#endif

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    bool startingInline = false;  // inside the awaiting routine's call that started it
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#if QUOLT_SYMMETRIC_TRANSFER
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
#else
      // The awaiting routine goes on by a plain call, unless this one finished inside the
      // call that started it: that call then returns and the awaiting routine goes on itself.
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        if (p.continuation && !p.startingInline) detail::ResumeByCall(p.continuation);
      }
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as part of the awaiting one.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
#if QUOLT_SYMMETRIC_TRANSFER
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        child.promise().continuation = parent;
        return child;
      }
#else
      bool await_suspend(std::coroutine_handle<> parent) noexcept {
        promise_type& p = child.promise();
        p.continuation = parent;
        p.startingInline = true;
        detail::ResumeByCall(child);
        p.startingInline = false;
        return !child.done();  // finished at once: the awaiting routine does not suspend
      }
#endif
      void await_resume() const noexcept {}
    };
    return Awaiter{h_};
  }

 private:
  Handle h_;
};

// Identifies a started routine; empty when none is running.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, FixedStep, Until };

namespace detail {
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);
}

// Resumes once the given number of seconds of game time have passed (at the earliest next
// frame); stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::Seconds, seconds, {}); }
  void await_resume() const noexcept {}
};

// The same on the unscaled clock: runs on while the time scale stops the game.
struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrent(h, WaitKind::SecondsRealtime, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

// Resumes at the end of the frame, after drawing.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

// Resumes after the next physics step (its contact callbacks included).
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::FixedStep, 0, {}); }
  void await_resume() const noexcept {}
};

// Checked once a frame after Update, starting with the next check point.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SuspendCurrent(h, WaitKind::Until, 0, condition); }
  void await_resume() const noexcept {}
};

}  // namespace engine
