#pragma once
// Named delayed calls owned by components, on scaled time. A call runs once, in the first frame
// whose scaled time reaches its due time, in due order (ties in scheduling order).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace gobble {

class Component;

class TimerQueue {
 public:
  void Schedule(const Component* owner, std::string name, double dueTime, std::function<void()> call);
  void Cancel(const Component* owner, const std::string& name);
  void CancelAll(const Component* owner);
  bool IsPending(const Component* owner, const std::string& name) const;
  size_t PendingCount() const { return entries_.size(); }
  // Runs every call due at `now`; calls scheduled while running wait for the next frame.
  void Run(double now);

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* ownerKey;
    std::string name;
    double due;
    uint64_t seq;
    std::function<void()> call;
  };
  std::vector<Entry> entries_;
  uint64_t nextSeq_ = 1;
};

}  // namespace gobble
