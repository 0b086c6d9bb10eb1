#include "platform/math/flush_denormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gobble {
namespace {

// Kept out of the optimiser's reach, so the products are made at run time.
volatile float g_tiny = std::numeric_limits<float>::min();  // the smallest normal float
volatile float g_half = 0.5f;

TEST(ScopedFlushDenormals, FlushesOnlyInsideItsScopeAndRestoresTheModeAfter) {
  const float before = g_tiny * g_half;
  {
    const ScopedFlushDenormals flush;
    EXPECT_EQ(g_tiny * g_half, 0.0f) << "a result below the normal range becomes zero";
    EXPECT_EQ(g_tiny * 2.0f, std::numeric_limits<float>::min() * 2.0f) << "normal results are untouched";
    {
      const ScopedFlushDenormals nested;
    }
    EXPECT_EQ(g_tiny * g_half, 0.0f) << "a nested scope gives back the mode of the outer one";
  }
  const float after = g_tiny * g_half;
#if defined(__SSE__) || defined(_M_X64)
  EXPECT_EQ(std::fpclassify(before), FP_SUBNORMAL);
#endif
  EXPECT_EQ(before, after) << "the mode of the thread is as it was";
}

}  // namespace
}  // namespace gobble
