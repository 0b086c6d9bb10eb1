#pragma once
// Heap pages touched ahead of need. The kernel maps a heap page on its first touch, a few
// microseconds each; a frame that grows the heap by a few hundred pages (the first gate of a
// tall stack, the game scene's build) pays for all of them at once. A reserve takes the memory
// in slices while little else happens (a scene loading behind the splash), touches every page
// and gives it all back to the allocator, which keeps it for the allocations to come.
#include <cstddef>
#include <vector>

namespace gobble {

class HeapReserve {
 public:
  static constexpr size_t kBlock = 64 * 1024;  // below the allocator's threshold for mapping blocks apart

  HeapReserve() = default;
  HeapReserve(const HeapReserve&) = delete;
  HeapReserve& operator=(const HeapReserve&) = delete;
  ~HeapReserve() { Finish(); }

  // Aims for `bytes` in all, and tells the allocator to keep freed memory up to well past it.
  void SetTarget(size_t bytes);
  // Takes and touches up to `bytes` more; on reaching the target, gives the reserve back.
  void Step(size_t bytes);
  // Gives back what was taken, reached or not; nothing more is taken.
  void Finish();
  bool Pending() const { return taken_ < target_; }
  size_t Taken() const { return taken_; }

 private:
  std::vector<void*> blocks_;
  size_t target_ = 0;
  size_t taken_ = 0;
};

}  // namespace gobble
