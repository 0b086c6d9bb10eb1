#include "platform/engine/heap_reserve.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gobble {

namespace {
constexpr size_t kPage = 4096;
}  // namespace

void HeapReserve::SetTarget(size_t bytes) {
  target_ = std::max(target_, bytes);
#if defined(__GLIBC__)
  // Freed memory at the heap's top would go back to the kernel past 128 KiB, and blocks past
  // the mapping threshold come fresh from the kernel every time: neither would stay touched.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(target_ * 4, 1u << 30)));
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
  blocks_.reserve(target_ / kBlock + 1);
}

void HeapReserve::Step(size_t bytes) {
  for (size_t done = 0; done < bytes && taken_ < target_; done += kBlock) {
    auto* block = static_cast<volatile char*>(std::malloc(kBlock));
    if (!block) break;
    for (size_t at = 0; at < kBlock; at += kPage) block[at] = 0;
    blocks_.push_back(const_cast<char*>(block));
    taken_ += kBlock;
  }
  if (taken_ >= target_) Finish();
}

void HeapReserve::Finish() {
  // Newest first, so that neighbours merge back into large free blocks.
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) std::free(*it);
  blocks_.clear();
  target_ = taken_;
}

}  // namespace gobble
