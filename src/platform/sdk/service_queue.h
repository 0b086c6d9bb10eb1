#pragma once
// How a local service answers: later, on the main thread, through World::Post, never inside
// the call that asked. Latency is counted in frames, so a headless run answers at the same
// frame every time.
//
// Work that really leaves the process (an HTTP fetch) runs on a worker thread. Its answer is
// delivered at the due frame; when the worker is not done by then, a deterministic queue (the
// default, and the headless runner's) makes the main thread wait for it at that frame, while a
// windowed run keeps drawing and delivers on the first frame the answer is there.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gobble {

class World;

class ServiceQueue {
 public:
  explicit ServiceQueue(World& world);
  ~ServiceQueue();  // drops what is not delivered yet and joins the workers
  ServiceQueue(const ServiceQueue&) = delete;
  ServiceQueue& operator=(const ServiceQueue&) = delete;

  World& world() const { return *world_; }
  void SetDeterministic(bool deterministic) { deterministic_ = deterministic; }
  bool deterministic() const { return deterministic_; }

  // Runs `done` on the main thread `frames` frames from now (fewer than 1 counts as 1: the
  // next frame).
  void After(int frames, std::function<void()> done);

  // Runs `work` on a worker thread and hands its result to `deliver` on the main thread, no
  // earlier than `frames` frames from now (see above for a late worker).
  template <class R>
  void OnWorker(int frames, std::function<R()> work, std::function<void(R)> deliver) {
    auto box = std::make_shared<Box<R>>();
    StartWorker([box, work = std::move(work)]() mutable {
      R result = work();
      std::lock_guard<std::mutex> lock(box->mutex);
      box->result = std::move(result);
      box->cv.notify_all();
    });
    After(frames, [this, box, deliver = std::move(deliver)]() mutable { Collect<R>(box, std::move(deliver)); });
  }

 private:
  template <class R>
  struct Box {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<R> result;
  };

  template <class R>
  void Collect(std::shared_ptr<Box<R>> box, std::function<void(R)> deliver) {
    std::unique_lock<std::mutex> lock(box->mutex);
    if (!box->result) {
      if (!deterministic_) {
        lock.unlock();
        After(1, [this, box, deliver = std::move(deliver)]() mutable { Collect<R>(box, std::move(deliver)); });
        return;
      }
      box->cv.wait(lock, [&] { return box->result.has_value(); });
    }
    R result = std::move(*box->result);
    lock.unlock();
    deliver(std::move(result));
  }

  void StartWorker(std::function<void()> work);
  void Countdown(int remaining, std::function<void()> done);

  World* world_;
  bool deterministic_ = true;
  std::shared_ptr<bool> alive_;
  std::vector<std::thread> workers_;
};

}  // namespace gobble
