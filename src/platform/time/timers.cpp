/*
 * Keeps delayed calls in one unsorted vector and fires the due ones by repeated scans. Schedule
 * stamps entries with a rising sequence number, which Run uses to break ties and to hold back
 * calls added while it runs. Cancelling compares the raw owner pointer without dereferencing it,
 * while the Ref tells whether the owner still lives.
 */
#include "platform/time/timers.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/log/log.h"

namespace gobble {

void TimerQueue::Schedule(const Component* owner, std::string name, double dueTime, std::function<void()> call) {
  entries_.push_back({Ref<Component>(const_cast<Component*>(owner)), owner, std::move(name), dueTime, nextSeq_++, std::move(call)});
}

void TimerQueue::Cancel(const Component* owner, const std::string& name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner && e.name == name; });
}

void TimerQueue::CancelAll(const Component* owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner; });
}

bool TimerQueue::IsPending(const Component* owner, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.ownerKey == owner && e.name == name && e.owner; });
}

void TimerQueue::Run(double now) {
  // Drop calls whose owner is gone.
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
  uint64_t limit = nextSeq_;
  // Search afresh after each call, since a callback may schedule or cancel and so invalidate
  // iterators.
  for (;;) {
    // Earliest due entry that existed when this run started.
    auto best = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->seq >= limit || it->due > now || !it->owner) continue;
      if (best == entries_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)) best = it;
    }
    if (best == entries_.end()) break;
    // Take out what the call and its error message need, then erase first, so the callback can
    // reschedule its own name.
    auto call = std::move(best->call);
    Component* owner = best->owner.Get();
    std::string name = best->name;
    entries_.erase(best);
    try {
      call();
    } catch (const std::exception& ex) {
      Log::Error(std::string("Exception in delayed call \"") + name + "\": " + ex.what(), owner);
    }
  }
}

}  // namespace gobble
