/*
 * Checks the shared value holders that let parts of the game exchange data: plain and observable
 * globals, properties answered by a provider, a per-frame cache, stored preferences, callbacks
 * keyed by an enumeration, and random picks from lists. The tests write through one side and read
 * through the other, recording notifications, provider reads or log lines to prove when each
 * happens. Several cases cover missing or destroyed sources, where some holders throw, some return
 * a default and some log an error. Fixtures that expect error lines turn off stderr and capture
 * the log instead.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/array_extensions.h"
#include "core/enums.h"
#include "core/event_container.h"
#include "core/global_property_cache.h"
#include "core/global_values.h"
#include "core/prefs_variable.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct FloatWatcher {
  std::vector<float> seen;
  void OnValue(float v) { seen.push_back(v); }
  // The delegate is bound to this watcher's address, so the watcher must stay alive and in place
  // while it is subscribed.
  Delegate<void(float)> Handler() { return Delegate<void(float)>::Bind<&FloatWatcher::OnValue>(this); }
};

// The value starts at 2.5, so even the first write changes nothing and still has to be delivered.
// Code that listens must not take a notification as proof of a change.
TEST(GlobalObservable, SettingTheSameValueStillNotifiesEverySubscriber) {
  GlobalObservableFloat height(2.5f);
  FloatWatcher a, b;
  height.Subscribe(a.Handler());
  height.Subscribe(b.Handler());
  height.SetValue(2.5f);
  height.SetValue(2.5f);
  EXPECT_EQ(a.seen, (std::vector<float>{2.5f, 2.5f}));
  EXPECT_EQ(b.seen, (std::vector<float>{2.5f, 2.5f}));
  EXPECT_EQ(height.Value(), 2.5f);
}

TEST(GlobalObservable, SubscribingTwiceDeliversTwiceAndUnsubscribeRemovesTheLastEqual) {
  GlobalObservableFloat height;
  std::vector<std::string> order;
  FloatWatcher w;
  // The delegates are kept in variables because Unsubscribe finds an entry by equality, and the
  // same delegate is needed again for that.
  auto other = Delegate<void(float)>::From([&](float) { order.push_back("other"); });
  auto watcher = Delegate<void(float)>::From([&](float) { order.push_back("watcher"); });
  height.Subscribe(watcher);
  height.Subscribe(other);
  height.Subscribe(watcher);
  height.SetValue(1);
  EXPECT_EQ(order, (std::vector<std::string>{"watcher", "other", "watcher"}));
  order.clear();
  height.Unsubscribe(watcher);
  height.SetValue(2);
  // The last watcher went, so the first one still runs before `other`.
  EXPECT_EQ(order, (std::vector<std::string>{"watcher", "other"}));
  order.clear();
  // Removing a handler that is not in the list must leave the other subscriptions and their order
  // alone.
  height.Unsubscribe(w.Handler());  // never subscribed
  height.SetValue(3);
  EXPECT_EQ(order, (std::vector<std::string>{"watcher", "other"}));
}

TEST(GlobalVariable, ReadsWhatWasWrittenThroughItsInterfaces) {
  World world;
  // Held as a plain Object so that each interface has to be found by a cast at run time, the way a
  // loosely typed asset reference would be used.
  Object* asset = world.CreateAsset<GlobalFloat>("Level Speed", 4.0f);
  auto* readable = Cast<IReadable<float>>(asset);
  auto* writeable = Cast<IWriteable<float>>(asset);
  EXPECT_EQ(readable->Value(), 4.0f);
  writeable->SetValue(9.5f);
  EXPECT_EQ(readable->Value(), 9.5f);
  EXPECT_THROW(Cast<IObservable<float>>(asset), InvalidCastError) << "a plain float is not observable";
  // The value type is part of the interface: a float asset cannot be read as a bool, and the cast
  // throws instead of converting.
  EXPECT_THROW(Cast<IReadable<bool>>(asset), InvalidCastError);
}

TEST(GlobalTransform, ATargetDestroyedWithItsObjectReadsAsNone) {
  World world;
  GlobalTransform target;
  auto* go = world.CreateGameObject("cannon");
  target.SetValue(&go->transform());
  EXPECT_EQ(target.Value(), &go->transform());
  world.Destroy(go);
  // Destroy is followed by a flush so that the object is really gone before the target is read.
  world.FlushDestroyed();
  EXPECT_EQ(target.Value(), nullptr);
}

struct FixedProvider : IProvider<bool> {
  bool value;
  // Counts how often the value is asked for, which tells a fresh read from a cached one. It is
  // mutable because Value is const.
  mutable int reads = 0;
  explicit FixedProvider(bool v) : value(v) {}
  bool Value() const override {
    ++reads;
    return value;
  }
};

TEST(GlobalProperty, ReadingWithoutAProviderThrowsAndTheLatestProviderAnswers) {
  World world;
  auto* property = world.CreateAsset<GlobalBoolProperty>("Cam Moving");
  EXPECT_THROW(property->Value(), NullProviderError);
  try {
    // Called a second time to look at the message, which has to contain the asset's name so that
    // the log tells which property lacks a provider.
    property->Value();
  } catch (const NullProviderError& e) {
    EXPECT_NE(std::string(e.what()).find("Cam Moving"), std::string::npos) << e.what();
  }
  FixedProvider yes(true), no(false);
  Cast<IProvidable<bool>>(static_cast<Object*>(property))->Provide(&yes);
  EXPECT_TRUE(property->Value());
  EXPECT_TRUE(property->Value());
  EXPECT_EQ(yes.reads, 2) << "asked on every read";
  // A new provider replaces the old one outright, with no need to withdraw the first.
  property->Provide(&no);
  EXPECT_FALSE(property->Value());
}

// A provider that lives on a scene object, like the camera rig.
class MovingFlag : public Component, public IProvider<bool> {
  GOBBLE_COMPONENT(MovingFlag)

 public:
  MovingFlag() = default;
  MovingFlag(const MovingFlag&) = default;
  bool Value() const override { return true; }
};

TEST(GlobalProperty, ReadingAfterTheProviderWasDestroyedThrowsInsteadOfDangling) {
  World world;
  GlobalBoolProperty property;
  auto* go = world.CreateGameObject("rig");
  property.Provide(go->AddComponent<MovingFlag>());
  EXPECT_TRUE(property.Value());
  world.Destroy(go);
  world.FlushDestroyed();
  // A lost provider is treated like one that was not given at all: the same error as above, not a
  // default value.
  EXPECT_THROW(property.Value(), NullProviderError);
}

// Reads both caches from inside the frame, after both caches ran their Update.
class CacheReader : public Component {
  GOBBLE_COMPONENT(CacheReader)

 public:
  CacheReader(GlobalBoolPropertyCache* a, GlobalBoolPropertyCache* b, std::vector<std::pair<bool, bool>>* out)
      : _a(a), _b(b), _out(out) {}
  CacheReader(const CacheReader&) = default;
  // Reads a before b, and that order decides which source fills the shared value.
  void Update() override { _out->push_back({_a->Value(), _b->Value()}); }

 private:
  GlobalBoolPropertyCache* _a;
  GlobalBoolPropertyCache* _b;
  std::vector<std::pair<bool, bool>>* _out;
};

TEST(GlobalPropertyCache, TwoCachesInOneFrameShareOneValueAndTheNextFrameFetchesAgain) {
  World world;
  auto* first = world.CreateAsset<GlobalBoolProperty>("first");
  auto* second = world.CreateAsset<GlobalBoolProperty>("second");
  // The sources give opposite answers, so a second cache that returns true can only have taken the
  // first one's value.
  FixedProvider firstSource(true), secondSource(false);
  first->Provide(&firstSource);
  second->Provide(&secondSource);

  auto* go = world.CreateGameObject("caches");
  auto* a = go->AddComponent<GlobalBoolPropertyCache>(first);
  auto* b = go->AddComponent<GlobalBoolPropertyCache>(second);
  std::vector<std::pair<bool, bool>> reads;
  // The reader is added after the caches, since it has to read once their Update has cleared the
  // previous frame's value.
  world.CreateGameObject("reader")->AddComponent<CacheReader>(a, b, &reads);

  world.Step(kDt);
  ASSERT_EQ(reads.size(), 1u);
  // Whichever cache reads first fetches for the whole type: here `a`, so both say true.
  EXPECT_EQ(reads[0], (std::pair<bool, bool>{true, true}));
  // One fetch served both reads, and the second source was not asked at all.
  EXPECT_EQ(firstSource.reads, 1);
  EXPECT_EQ(secondSource.reads, 0);

  // The source changes between frames. The next Update drops the stored true, and a's read then
  // fetches false, which is the second read of this source.
  firstSource.value = false;
  world.Step(kDt);
  EXPECT_EQ(reads[1], (std::pair<bool, bool>{false, false})) << "a new frame fetches again";
  EXPECT_EQ(firstSource.reads, 2);
  // Between frames the value stays cached.
  firstSource.value = true;
  // No Update has run since the last fetch, so the source's new true stays unseen and its read
  // count stays at 2.
  EXPECT_FALSE(b->Value());
  EXPECT_EQ(firstSource.reads, 2);
}

TEST(GlobalPropertyCache, AWrongAssetFailsItsCastOnCreationAndLeavesTheCacheUnusable) {
  World world;
  // The sink must exist before the component is added, because the error is logged during
  // creation.
  CaptureSink log;
  Log::SetStderrEnabled(false);
  auto* notBool = world.CreateAsset<GlobalFloat>("speed");
  auto* cache = world.CreateGameObject("cache")->AddComponent<GlobalBoolPropertyCache>(notBool);
  Log::SetStderrEnabled(true);
  bool reported = false;
  for (const LogEntry& e : log.Entries())
    reported |= e.level == LogLevel::Error && e.message.find("InvalidCastException") != std::string::npos;
  EXPECT_TRUE(reported) << "the creation hook reports the cast";
  // The cached value belongs to the type, not to one object, so without this step a value from
  // elsewhere could answer the read and hide the failed cast.
  world.Step(kDt);  // its Update clears any value left cached by an earlier frame
  EXPECT_THROW(cache->Value(), std::logic_error);
}

TEST(IntPrefsVariable, AnUnwrittenKeyReadsZeroAndWritesGoStraightToTheStore) {
  MemoryPrefsStore store;
  IntPrefsVariable level(&store, "LevelNumber");
  EXPECT_EQ(level.Value(), 0);
  EXPECT_FALSE(store.HasKey("LevelNumber")) << "reading must not create the key";
  level.SetValue(7);
  // The fallback of -1 differs from both 0 and 7, so a key that was not written cannot pass for a
  // stored value.
  EXPECT_EQ(store.GetInt("LevelNumber", -1), 7);
  store.SetInt("LevelNumber", 12);  // someone else wrote the key: nothing is cached
  EXPECT_EQ(level.Value(), 12);

  // A second asset on the same key sees the same stored value.
  IntPrefsVariable sameKey(&store, "LevelNumber");
  EXPECT_EQ(sameKey.Value(), 12);
}

TEST(ObservableIntPrefsVariable, StoresThenNotifiesEveryWrite) {
  MemoryPrefsStore store;
  ObservableIntPrefsVariable coins(&store, "Coins");
  std::vector<std::pair<int, int>> seen;  // (notified value, stored value at that moment)
  // The handler reads the store while it is being notified, which proves that the write comes
  // first. A subscriber may therefore rely on the stored number as well as on the one it is given.
  coins.Subscribe(Delegate<void(int)>::From([&](int v) { seen.push_back({v, store.GetInt("Coins", -1)}); }));
  coins.SetValue(30);
  coins.SetValue(30);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{30, 30}, {30, 30}}));
  EXPECT_EQ(coins.Value(), 30);
}

TEST(PrefsVariable, TheGenericValueStaysInMemory) {
  MemoryPrefsStore store;
  // The third argument is the starting value. Unlike the int variants, this template leaves the
  // store untouched, so its value lasts no longer than the object.
  PrefsVariable<float> volume(&store, "Volume", 0.5f);
  volume.SetValue(0.75f);
  EXPECT_EQ(volume.Value(), 0.75f);
  EXPECT_FALSE(store.HasKey("Volume"));
  // A null store is refused at construction, so the failure does not wait for the first read or
  // write.
  EXPECT_THROW(IntPrefsVariable(nullptr, "Coins"), std::invalid_argument);
}

class EventContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrEnabled(false); }
  // Stderr output is a global switch, so it is turned back on for the tests that follow.
  void TearDown() override { Log::SetStderrEnabled(true); }
  CaptureSink log;
  EventContainer<PurificationState> events;
};

TEST_F(EventContainerTest, InvokeCallsOnlyThatValuesCallbacksInOrder) {
  std::vector<std::string> calls;
  events.Subscribe(PurificationState::Start, [&] { calls.push_back("start1"); });
  events.Subscribe(PurificationState::Complete, [&] { calls.push_back("complete"); });
  events.Subscribe(PurificationState::Start, [&] { calls.push_back("start2"); });
  events.Invoke(PurificationState::Start);
  EXPECT_EQ(calls, (std::vector<std::string>{"start1", "start2"}));
  events.Invoke(PurificationState::Complete);
  // The list is not cleared between the two calls, so it also shows that invoking Complete did not
  // run the Start callbacks again.
  EXPECT_EQ(calls, (std::vector<std::string>{"start1", "start2", "complete"}));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(EventContainerTest, InvokeWithoutSubscribersDoesNothing) {
  events.Invoke(PurificationState::Complete);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(EventContainerTest, ValuesOutsideTheEnumerationLogTheLineAndChangeNothing) {
  // The enumeration has the values 0 and 1, so 5 lies above its range and the -1 used further down
  // lies below it.
  const auto outside = static_cast<PurificationState>(5);
  int calls = 0;
  events.Subscribe(outside, [&] { ++calls; });
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Event 5 Doesn't Exist"));
  // Subscribe and Invoke log the same text. Without clearing, the line from Subscribe would
  // satisfy the check meant for Invoke.
  log.Clear();
  events.Invoke(outside);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Event 5 Doesn't Exist"));
  events.Invoke(static_cast<PurificationState>(-1));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Event -1 Doesn't Exist"));
  EXPECT_EQ(calls, 0);
  // The rejected callback must not have been filed under one of the real values either.
  EXPECT_EQ(events.Count(PurificationState::Start) + events.Count(PurificationState::Complete), 0u);
}

class ArrayExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrEnabled(false); }
  void TearDown() override { Log::SetStderrEnabled(true); }
  CaptureSink log;
  // A fixed seed makes the draws, and so the counts checked below, the same on every run.
  Random random{42};
};

TEST_F(ArrayExtensionsTest, EmptyOrMissingInputLogsTheLineAndReturnsTheDefault) {
  struct Case {
    const char* what;
    std::function<int*()> pick;
    const char* line;
  };
  std::vector<int*> emptyList;
  std::array<int*, 0> emptyArray{};
  // The wording depends on the container: vectors report a list, arrays and spans report an array.
  // A null pointer to a vector and an empty span count as empty input.
  const Case cases[] = {
      {"empty vector", [&] { return ArrayExtensions::Random(emptyList, random); }, "List is null or empty."},
      {"missing vector", [&] { return ArrayExtensions::Random(static_cast<const std::vector<int*>*>(nullptr), random); },
       "List is null or empty."},
      {"empty array", [&] { return ArrayExtensions::Random(emptyArray, random); }, "Array is null or empty."},
      {"null span", [&] { return ArrayExtensions::Random(std::span<int* const>(), random); }, "Array is null or empty."},
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_EQ(c.pick(), nullptr) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << c.what;
  }
  // The empty check has to come before the draw. Otherwise an empty list would advance the random
  // source and change every later pick made from it.
  const uint64_t draws = random.DrawCount();
  EXPECT_EQ(ArrayExtensions::Random(std::vector<int>{}, random), 0);
  EXPECT_EQ(random.DrawCount(), draws) << "nothing is drawn for an empty list";
}

TEST_F(ArrayExtensionsTest, EveryElementCanComeUpAndOnlyElementsDo) {
  const std::vector<std::string> list{"a", "b", "c", "d"};
  const std::string array[] = {"w", "x", "y"};
  std::map<std::string, int> counts;
  // Each container gets 4000 draws from the same source, so an element should come up about 4000 /
  // 4 = 1000 times in the list and 4000 / 3 = 1333 times in the array.
  for (int i = 0; i < 4000; ++i) {
    ++counts[ArrayExtensions::Random(list, random)];
    ++counts[ArrayExtensions::Random(array, random)];
  }
  // Four list elements and three array elements make seven. Fewer would mean one was not picked,
  // more that something foreign came out.
  ASSERT_EQ(counts.size(), 7u);
  for (const auto& [value, n] : counts) {
    // The list's strings sort before "e" and the array's after it, which tells from the text alone
    // which container a value came from.
    const int expected = value < "e" ? 1000 : 1333;
    // The 15 percent margin allows about 150 either way for the list and 200 for the array.
    EXPECT_NEAR(n, expected, expected * 0.15) << value;
  }
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ArrayExtensionsTest, TheDrawComesFromTheGivenRandomSource) {
  const std::vector<int> list{10, 20, 30, 40, 50, 60, 70, 80};
  // Two sources with the same seed must lead to the same picks, which would fail if the helper
  // used some other source of chance.
  Random a(7), b(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ArrayExtensions::Random(list, a), ArrayExtensions::Random(list, b));
  // One pick costs exactly one draw, so code sharing a seeded source can count on how far a pick
  // moves it.
  EXPECT_EQ(a.DrawCount(), 20u);
}

}  // namespace
}  // namespace gobble
