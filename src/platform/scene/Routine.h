#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace platform {

// What a resumable routine is waiting for before its next step.
struct RoutineWait {
  enum class Kind { Frame, Seconds, Until };
  Kind kind = Kind::Frame;
  float seconds = 0;  // scaled seconds still to wait
  std::function<bool()> condition;
};

// A resumable routine: a C++20 coroutine owned by a component and stepped by the scene once per frame,
// after the frame ticks. Write it as a member returning Routine and start it with StartRoutine.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : h_(h) {}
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

  HandleType Release() { return std::exchange(h_, {}); }

 private:
  HandleType h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitFrame() resumes on the next frame.
inline detail::WaitAwaiter WaitFrame() {
  return {{RoutineWait::Kind::Frame, 0, {}}};
}
// co_await WaitSeconds(s) resumes once s seconds of scaled time have passed.
inline detail::WaitAwaiter WaitSeconds(float s) {
  return {{RoutineWait::Kind::Seconds, s, {}}};
}
// co_await WaitUntil(f) resumes on the first frame on which f() is true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> f) {
  return {{RoutineWait::Kind::Until, 0, std::move(f)}};
}

}  // namespace platform
