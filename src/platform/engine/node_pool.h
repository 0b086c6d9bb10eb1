#pragma once
// Free lists of fixed-size blocks kept for the owner's life, for containers whose nodes come and
// go on the frame (contacts on trigger enters, the record of what played): once the lists have
// grown to what a run needs, taking and giving back a block never reaches the heap. Blocks up
// to kMaxBlock bytes are pooled by their rounded size; larger ones go to the heap. Main thread
// only. PoolAllocator<T> hands a standard container its blocks from one pool (which must
// outlive the container).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace gobble {

class NodePool {
 public:
  static constexpr size_t kMaxBlock = 1024;

  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() {
    for (void* c : chunks_) ::operator delete(c);
  }
  void* Take(size_t size) {
    FreeList& list = ListFor(size);
    if (!list.head) Grow(list);
    Slot* s = list.head;
    list.head = s->next;
    return s;
  }
  void Give(void* p, size_t size) { Push(ListFor(size), p); }

 private:
  struct Slot {
    Slot* next;
  };
  struct FreeList {
    size_t size = 0;
    Slot* head = nullptr;
    size_t grown = 0;
  };
  static void Push(FreeList& list, void* p) {
    Slot* s = static_cast<Slot*>(p);
    s->next = list.head;
    list.head = s;
  }
  static size_t Round(size_t size) {
    constexpr size_t a = alignof(std::max_align_t);
    return (std::max(size, sizeof(Slot)) + a - 1) / a * a;
  }
  FreeList& ListFor(size_t size) {
    size = Round(size);
    for (FreeList& l : lists_)
      if (l.size == size) return l;
    lists_.push_back({size, nullptr, 0});
    return lists_.back();
  }
  void Grow(FreeList& list) {
    // At least 4 KiB of blocks, then double the list each time.
    const size_t count = std::max<size_t>(std::max<size_t>(4, 4096 / list.size), list.grown);
    char* chunk = static_cast<char*>(::operator new(count * list.size));
    chunks_.push_back(chunk);
    for (size_t i = count; i-- > 0;) Push(list, chunk + i * list.size);
    list.grown += count;
  }
  std::vector<FreeList> lists_;
  std::vector<void*> chunks_;
};

template <class T>
struct PoolAllocator {
  using value_type = T;
  NodePool* pool;
  explicit PoolAllocator(NodePool* p) : pool(p) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& o) : pool(o.pool) {}  // NOLINT(google-explicit-constructor): rebinding
  T* allocate(size_t n) {
    if (n * sizeof(T) <= NodePool::kMaxBlock) return static_cast<T*>(pool->Take(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) <= NodePool::kMaxBlock)
      pool->Give(p, n * sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>& o) const {
    return pool == o.pool;
  }
};

}  // namespace gobble
