#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The engine's background work (decoding pictures, writing the store) goes through a job queue, so
// that a platform without threads (the browser) runs the same code inline.
//
// Jobs posted to a queue run in the order posted when it has one worker; with more they may run at
// once, each on one worker. A job never runs on the poster's thread while the poster waits in Post,
// except in the inline form, where Post runs it at once and returns when it is done.
class JobQueue {
 public:
  virtual ~JobQueue() = default;  // every posted job has run when the queue is gone
  virtual void Post(std::function<void()> job) = 0;
  // Returns once every job posted so far has run.
  virtual void Wait() = 0;
  // True when Post runs its job before returning.
  virtual bool inlined() const = 0;

  // Threads where the platform has them (`workers` of them, at least one), else the inline form.
  static std::unique_ptr<JobQueue> Make(size_t workers);
  static std::unique_ptr<JobQueue> MakeInline();
  static bool ThreadsAvailable();
};

}  // namespace platform
