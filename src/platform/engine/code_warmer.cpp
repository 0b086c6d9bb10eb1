#include "platform/engine/code_warmer.h"

#include <algorithm>

#if defined(__linux__)
#include <link.h>
#endif

namespace gobble {

namespace {
constexpr size_t kLine = 64;
}  // namespace

void CodeWarmer::FindCode() {
  searched_ = true;
#if defined(__linux__)
  // The first object listed is the program itself; its readable, executable segments are the code.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto& ranges = *static_cast<std::vector<Range>*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& h = info->dlpi_phdr[i];
          if (h.p_type == PT_LOAD && (h.p_flags & PF_X) && (h.p_flags & PF_R) && h.p_memsz > 0)
            ranges.push_back({reinterpret_cast<const unsigned char*>(info->dlpi_addr + h.p_vaddr), h.p_memsz});
        }
        return 1;  // the program only
      },
      &ranges_);
#endif
}

size_t CodeWarmer::CodeBytes() {
  if (!searched_) FindCode();
  size_t total = 0;
  for (const Range& r : ranges_) total += r.size;
  return total;
}

// Reading code is no access the address sanitizer knows of.
__attribute__((no_sanitize("address"))) void CodeWarmer::Step(size_t bytes) {
  if (!searched_) FindCode();
  if (ranges_.empty()) return;
  unsigned sum = sink_;
  for (size_t done = 0; done < bytes;) {
    const Range& r = ranges_[range_];
    const size_t n = std::min(bytes - done, r.size - offset_);
    const volatile unsigned char* at = r.begin + offset_;
    for (size_t i = 0; i < n; i += kLine) sum += at[i];
    done += n;
    offset_ += n;
    if (offset_ >= r.size) {
      offset_ = 0;
      range_ = (range_ + 1) % ranges_.size();
    }
  }
  sink_ = sum;
  read_ += bytes;
}

}  // namespace gobble
