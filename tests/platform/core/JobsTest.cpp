// The job queue's two forms keep one contract: every posted job runs, Wait returns only after all
// of them, one worker keeps the order, and the queue is not gone before its jobs are.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Jobs.h"

using platform::JobQueue;

namespace {

struct Form {
  const char* name;
  std::unique_ptr<JobQueue> (*make)(size_t workers);
};
const Form kForms[] = {
    {"threaded", [](size_t w) { return JobQueue::Make(w); }},
    {"inline", [](size_t) { return JobQueue::MakeInline(); }},
};

TEST(JobQueue, EveryJobHasRunWhenWaitReturns) {
  for (const Form& form : kForms) {
    std::unique_ptr<JobQueue> q = form.make(4);
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i)
      q->Post([&] {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        ++done;
      });
    q->Wait();
    EXPECT_EQ(done.load(), 200) << form.name;
    q->Post([&] { ++done; });  // the queue takes work again after a wait
    q->Wait();
    EXPECT_EQ(done.load(), 201) << form.name;
  }
}

TEST(JobQueue, OneWorkerKeepsThePostedOrder) {
  for (const Form& form : kForms) {
    std::vector<int> seen;
    std::mutex m;
    {
      std::unique_ptr<JobQueue> q = form.make(1);
      for (int i = 0; i < 100; ++i)
        q->Post([&, i] {
          std::lock_guard lock(m);
          seen.push_back(i);
        });
    }  // gone only after its jobs
    ASSERT_EQ(seen.size(), 100u) << form.name;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i) << form.name;
  }
}

TEST(JobQueue, ThreadedJobsRunOffThePostingThreadAndInlineOnesOnIt) {
  const std::thread::id poster = std::this_thread::get_id();
  for (const Form& form : kForms) {
    std::unique_ptr<JobQueue> q = form.make(2);
    std::thread::id ran;
    q->Post([&] { ran = std::this_thread::get_id(); });
    q->Wait();
    EXPECT_EQ(ran == poster, q->inlined()) << form.name;
  }
  EXPECT_TRUE(JobQueue::ThreadsAvailable());  // on desktop the threaded form is the one made
  EXPECT_FALSE(JobQueue::Make(1)->inlined());
}

}  // namespace
