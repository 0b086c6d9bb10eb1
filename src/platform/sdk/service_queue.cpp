/*
 * Delays callbacks by reposting them to the world frame by frame, and owns the worker threads. A
 * shared flag, cleared first on destruction, makes hops still pending return before they touch the
 * queue.
 */
#include "platform/sdk/service_queue.h"

#include "platform/engine/world.h"

namespace gobble {

ServiceQueue::ServiceQueue(World& world) : world_(&world), alive_(std::make_shared<bool>(true)) {}

ServiceQueue::~ServiceQueue() {
  *alive_ = false;
  // Destroying a joinable std::thread terminates the program, so this waits for each worker to
  // finish.
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
}

void ServiceQueue::After(int frames, std::function<void()> done) { Countdown(frames < 1 ? 1 : frames, std::move(done)); }

// One frame per hop: work posted while posted work runs waits for the next frame.
void ServiceQueue::Countdown(int remaining, std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  world_->Post([this, alive, remaining, done = std::move(done)]() mutable {
    auto token = alive.lock();
    if (!token || !*token) return;
    // With 3 remaining, two hops repost and the third runs done.
    if (remaining > 1)
      Countdown(remaining - 1, std::move(done));
    else
      done();
  });
}

void ServiceQueue::StartWorker(std::function<void()> work) { workers_.emplace_back(std::move(work)); }

}  // namespace gobble
