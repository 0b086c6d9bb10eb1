/*
 * Tests how log calls reach the sinks that are alive. A CaptureSink starts to hear when it is
 * built and stops when its scope ends, with no call to register it, and keeps its entries for the
 * test to query.
 */
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {
namespace {

TEST(Log, CaptureSinkSeesLevelsMessagesAndTheContextObject) {
  World world;
  GameObject* go = world.CreateGameObject("Hot Spot");
  CaptureSink sink;
  Log::Info("Null Item Found & Removed");
  Log::Error("Event 7 Doesn't Exist", go);
  ASSERT_EQ(sink.Entries().size(), 2u);
  EXPECT_TRUE(sink.Contains(LogLevel::Info, "Null Item Found & Removed"));
  EXPECT_TRUE(sink.Contains(LogLevel::Error, "Event 7 Doesn't Exist"));
  EXPECT_FALSE(sink.Contains(LogLevel::Info, "Event 7 Doesn't Exist"));
  // The entry holds the name of the context object as text.
  EXPECT_EQ(sink.Entries()[1].context, "Hot Spot");
  EXPECT_EQ(sink.Count(LogLevel::Error), 1u);
}

TEST(Log, SinksOnlyHearWhileAlive) {
  CaptureSink outer;
  {
    CaptureSink inner;
    Log::Warning("inside");
    EXPECT_TRUE(inner.Contains("inside"));
  }
  // The inner sink is gone by now, so this line must reach the outer one alone.
  Log::Warning("after");
  EXPECT_TRUE(outer.Contains("inside"));
  EXPECT_TRUE(outer.Contains("after"));
  EXPECT_STREQ(BoolText(true), "True");
  EXPECT_STREQ(BoolText(false), "False");
}

}  // namespace
}  // namespace gobble
