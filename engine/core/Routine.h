// Timed routines: member-function coroutines of a component.
//
//   engine::Routine Foo::SmokeLifetimeCoroutine() {
//     co_await engine::WaitForSeconds(0.15f);
//     EndOfSmoke();
//   }
//   ... StartRoutine(SmokeLifetimeCoroutine());
//
// A routine runs at once up to its first wait. Frames come from a small pool,
// so starting and resuming routines does not touch the heap in steady play.
// A routine that throws ends there; the exception is reported like a hook's
// (HookGuard.h).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

struct SceneLoadOperation;

enum class WaitKind : uint8_t { NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, SceneLoad };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::shared_ptr<SceneLoadOperation> load;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr exception;  // what ended it, for the scheduler to report

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds: frozen while the time scale is 0. Zero or less waits for the next frame.
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {{WaitKind::ScaledSeconds, seconds, {}}}; }
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
// Resumes after the frame was drawn, before deferred destroys and scene swaps.
inline detail::WaitAwaiter WaitForEndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
inline detail::WaitAwaiter WaitForLoad(std::shared_ptr<SceneLoadOperation> op) {
  return {{WaitKind::SceneLoad, 0, std::move(op)}};
}

// Names a started routine; stays safe to stop after the routine has ended.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: none
  explicit operator bool() const { return generation != 0; }
};

}  // namespace engine
