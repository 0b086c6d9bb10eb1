#pragma once
// Within its scope, results too small for a normal float become zero and such inputs count as
// zero. Springs that settle decay through that range, and on x86 every operation on such a
// value costs many times a normal one: a settled stack of a thousand items became half again
// as slow. The values lost are below 1e-38.
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace gobble {

class ScopedFlushDenormals {
 public:
#if defined(__SSE__) || defined(_M_X64)
  ScopedFlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
  ~ScopedFlushDenormals() { _mm_setcsr(saved_); }

 private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned saved_;
#else
  ScopedFlushDenormals() = default;
#endif
  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};

}  // namespace gobble
