/*
 * Runs posted jobs either at once on the caller's thread or on a fixed set of worker threads.
 * Workers share one locked queue and a count of unfinished jobs: Post raises the count, Work
 * lowers it after running a job, and Wait sleeps until it reaches zero.
 */
#include "platform/core/Jobs.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

class InlineJobQueue final : public JobQueue {
 public:
  void Post(std::function<void()> job) override { job(); }
  void Wait() override {}
  bool inlined() const override { return true; }
};

class ThreadedJobQueue final : public JobQueue {
 public:
  explicit ThreadedJobQueue(size_t workers) {
    for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~ThreadedJobQueue() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock so that a worker between testing its condition and falling asleep
      // cannot miss the wake-up.
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();  // the workers drain the queue before they stop
  }
  void Post(std::function<void()> job) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      ++unfinished_;
    }
    wake_.notify_one();
  }
  void Wait() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return unfinished_ == 0; });
  }
  bool inlined() const override { return false; }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      // Reached with an empty queue only when stopping; with three jobs still queued at that
      // point, they run first.
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      // Unlocked while the job runs, so other workers can take jobs and the job itself may call
      // Post.
      lock.unlock();
      job();
      job = nullptr;  // what the job captured goes before it counts as finished
      lock.lock();
      if (--unfinished_ == 0) idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  // Queued plus running jobs; an empty jobs_ alone would not show that the last one has finished.
  size_t unfinished_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

bool JobQueue::ThreadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

std::unique_ptr<JobQueue> JobQueue::Make(size_t workers) {
  if (!ThreadsAvailable()) return MakeInline();
  return std::make_unique<ThreadedJobQueue>(workers < 1 ? 1 : workers);
}

std::unique_ptr<JobQueue> JobQueue::MakeInline() {
  return std::make_unique<InlineJobQueue>();
}

}  // namespace platform
