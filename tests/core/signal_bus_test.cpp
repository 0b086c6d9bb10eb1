/*
 * Fires small signal records at a SignalBus and checks who is called, in what order and with what
 * data. Compile-time checks come first and settle which types the bus accepts. The fixture then
 * gives each test a fresh bus and a journal of strings that listeners append to, so one sequence
 * shows the order of calls across several objects. Much of the work goes into firings during which
 * the listener list changes, a listener throws or another firing starts. The last tests leave the
 * fixture aside and use a bus created as a world asset and two independent buses.
 */
#include "core/signal_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Has a string besides the number so that a listener that alters its copy can be detected in both
// members.
struct PingSignal : ISignal {
  int Value = 0;
  std::string Text;
  PingSignal() = default;
  PingSignal(int value, std::string text) : Value(value), Text(std::move(text)) {}
};
struct PongSignal : ISignal {
  int Value = 0;
  PongSignal() = default;
  explicit PongSignal(int value) : Value(value) {}
};
struct UnusedSignal : ISignal {};

// Has the same field as PongSignal but no ISignal base, so its rejection below depends on the base
// and not on the shape.
struct NotASignal {
  int Value = 0;
};

// Only signal records get through the typed front doors.
template <class T>
concept Fireable = requires(ISignalFireable& bus, const T& s) { bus.Fire(s); };
// The requires expression turns a rejected call into false where a direct call would stop the
// build, which makes the negated asserts possible. It judges the declaration alone, so the bus has
// to refuse a type in its signature and not inside a function body.
template <class T>
concept Subscribable = requires(ISignalObservable& bus, const Delegate<void(T)>& l) { bus.Subscribe<T>(l); };
static_assert(Fireable<PingSignal>);
static_assert(!Fireable<NotASignal>);
static_assert(!Fireable<int>);
static_assert(Subscribable<PongSignal>);
static_assert(!Subscribable<NotASignal>);

using Journal = std::vector<std::string>;

// A handler object the way components bind theirs: a method on `this`.
struct Recorder {
  // Borrowed, not owned: recorders share one journal so that their relative order can be compared.
  Journal* journal;
  std::string id;
  int received = 0;
  void OnPing(PingSignal s) {
    ++received;
    journal->push_back(id + ":ping" + std::to_string(s.Value));
  }
  void OnPong(PongSignal s) {
    ++received;
    journal->push_back(id + ":pong" + std::to_string(s.Value));
  }
  // Builds a new delegate on each call. Unsubscribe(a.Ping()) still finds the one subscribed
  // earlier, because delegates compare by target and method. The target is the address of this
  // recorder, so it must neither move nor die while a firing can still reach it.
  Delegate<void(PingSignal)> Ping() { return Delegate<void(PingSignal)>::Bind<&Recorder::OnPing>(this); }
  Delegate<void(PongSignal)> Pong() { return Delegate<void(PongSignal)>::Bind<&Recorder::OnPong>(this); }
};

class SignalBusTest : public ::testing::Test {
 protected:
  // Bind delegates from the named variable that receives the result, since Ping() and Pong() store
  // its address.
  Recorder Make(const std::string& id) { return Recorder{&journal, id}; }
  SignalBus bus;
  Journal journal;
};

TEST_F(SignalBusTest, DeliversInSubscriptionOrderToListenersOfTheFiredTypeOnly) {
  Recorder a = Make("a"), b = Make("b"), c = Make("c");
  bus.Subscribe(a.Ping());
  bus.Subscribe(b.Pong());
  bus.Subscribe(c.Ping());
  bus.Fire(PingSignal(1, ""));
  EXPECT_EQ(journal, (Journal{"a:ping1", "c:ping1"}));
  bus.Fire(PongSignal(2));
  EXPECT_EQ(journal, (Journal{"a:ping1", "c:ping1", "b:pong2"}));
}

TEST_F(SignalBusTest, FiringWithoutSubscribersDoesNothing) {
  // Never subscribed: no list exists for the type.
  bus.Fire(UnusedSignal{});
  EXPECT_EQ(bus.ListenerCount<UnusedSignal>(), 0u);
  // Subscribed, then emptied again.
  Recorder a = Make("a");
  bus.Subscribe(a.Ping());
  bus.Unsubscribe(a.Ping());
  bus.Fire(PingSignal(1, ""));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), 0u);
}

TEST_F(SignalBusTest, DuplicateSubscriptionDeliversTwiceAndOneUnsubscribeLeavesOne) {
  Recorder a = Make("a");
  bus.Subscribe(a.Ping());
  bus.Subscribe(a.Ping());
  bus.Fire(PingSignal(1, ""));
  EXPECT_EQ(a.received, 2);
  bus.Unsubscribe(a.Ping());
  bus.Fire(PingSignal(2, ""));
  // Two deliveries from the first firing plus one from the entry that is left. The third firing
  // finds no entry, so the count stays at 3.
  EXPECT_EQ(a.received, 3);
  bus.Unsubscribe(a.Ping());
  bus.Fire(PingSignal(3, ""));
  EXPECT_EQ(a.received, 3);
}

TEST_F(SignalBusTest, UnsubscribeRemovesTheFirstEqualListener) {
  Recorder a = Make("a"), b = Make("b");
  bus.Subscribe(a.Ping());
  bus.Subscribe(b.Ping());
  bus.Subscribe(a.Ping());
  bus.Unsubscribe(a.Ping());
  bus.Fire(PingSignal(1, ""));
  // Removing the first a leaves b before the second a.
  EXPECT_EQ(journal, (Journal{"b:ping1", "a:ping1"}));
}

TEST_F(SignalBusTest, ListenersAreEqualOnlyWithTheSameTargetAndMethod) {
  Recorder a = Make("a"), b = Make("b");
  bus.Subscribe(a.Ping());
  bus.Subscribe(b.Ping());
  bus.Subscribe(a.Pong());
  bus.Unsubscribe(b.Ping());  // same method, other object
  bus.Fire(PingSignal(1, ""));
  bus.Fire(PongSignal(2));
  EXPECT_EQ(journal, (Journal{"a:ping1", "a:pong2"}));

  // Two lambdas never compare equal, but a copy of one does.
  int calls = 0;
  auto first = Delegate<void(PongSignal)>::From([&](PongSignal) { ++calls; });
  auto second = Delegate<void(PongSignal)>::From([&](PongSignal) { ++calls; });
  bus.Subscribe(first);
  bus.Unsubscribe(second);
  bus.Fire(PongSignal(3));
  // Removing second matched nothing, so first is still called. Recorder a also hears this Pong,
  // but the journal is not looked at again in this test.
  EXPECT_EQ(calls, 1);
  auto copy = first;
  bus.Unsubscribe(copy);
  bus.Fire(PongSignal(4));
  EXPECT_EQ(calls, 1);
}

TEST_F(SignalBusTest, UnsubscribingWhatWasNeverSubscribedIsANoOp) {
  Recorder a = Make("a"), b = Make("b");
  bus.Unsubscribe(a.Pong());  // no list for the type at all
  bus.Subscribe(a.Ping());
  bus.Unsubscribe(b.Ping());  // list exists, listener not in it
  bus.Unsubscribe(a.Pong());
  bus.Fire(PingSignal(5, ""));
  EXPECT_EQ(journal, (Journal{"a:ping5"}));
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), 1u);
}

TEST_F(SignalBusTest, EachListenerGetsItsOwnCopy) {
  std::vector<std::string> seen;
  // Takes the signal by value and overwrites it after noting the text, so a record shared between
  // listeners would reach the next one as "changed99" and not "original7".
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal s) {
    seen.push_back(s.Text);
    s.Value = 99;
    s.Text = "changed";
  }));
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal s) {
    seen.push_back(s.Text + std::to_string(s.Value));
  }));
  const PingSignal fired(7, "original");
  bus.Fire(fired);
  EXPECT_EQ(seen, (std::vector<std::string>{"original", "original7"}));
  EXPECT_EQ(fired.Value, 7);
  EXPECT_EQ(fired.Text, "original");
}

// Neighbours bound to one method are called as a run; a run must keep every rule of a firing.
struct Taster {
  Journal* journal;
  std::string id;
  // The signals fired at tasters carry positive values, so -1 means this one does not fail.
  int failOn = -1;
  // Writes to the journal before it may throw, so the failing call itself still shows up, as
  // "b:y2" does below.
  void OnPing(PingSignal s) {
    journal->push_back(id + ":" + s.Text + std::to_string(s.Value));
    if (s.Value == failOn) throw std::runtime_error("taster failed");
    s.Value = 99;  // its own copy: the next in the run still sees the fired value
    s.Text = "changed";
  }
};
// The array keeps this base from being empty. In the usual layout the Taster part of PaddedTaster
// then starts at a non-zero offset, and a delegate that kept the unadjusted derived address would
// read the wrong memory.
struct Padding {
  double unused[3] = {};
};
// The taster is not the first base: a listener bound through the derived pointer must be
// called on the taster part, also inside a run.
struct PaddedTaster : Padding, Taster {};

TEST_F(SignalBusTest, ListenersOfOneMethodAsARunKeepOrderCopiesAndExceptions) {
  Taster a{&journal, "a"}, b{&journal, "b"}, d{&journal, "d"};
  PaddedTaster p1, p2;
  // The journal pointer has no default value, so it must be set before either object is called.
  p1.journal = p2.journal = &journal;
  p1.id = "p1";
  p2.id = "p2";
  Recorder c = Make("c");
  using L = Delegate<void(PingSignal)>;
  bus.Subscribe(L::Bind<&Taster::OnPing>(&a));
  bus.Subscribe(L::Bind<&Taster::OnPing>(&b));
  // Bound to a different method, so it splits the tasters into two runs: a, b before it and d, p1,
  // p2, p2 after it.
  bus.Subscribe(c.Ping());
  bus.Subscribe(L::Bind<&Taster::OnPing>(&d));
  bus.Subscribe(L::Bind<&Taster::OnPing>(&p1));
  // Upcast before binding, while the next line binds the derived pointer itself. Both must end at
  // the same Taster part, hence p2 twice in the journal.
  bus.Subscribe(L::Bind<&Taster::OnPing>(static_cast<Taster*>(&p2)));
  bus.Subscribe(L::Bind<&Taster::OnPing>(&p2));
  bus.Fire(PingSignal(1, "x"));
  EXPECT_EQ(journal, (Journal{"a:x1", "b:x1", "c:ping1", "d:x1", "p1:x1", "p2:x1", "p2:x1"}));

  journal.clear();
  b.failOn = 2;
  EXPECT_THROW(bus.Fire(PingSignal(2, "y")), std::runtime_error);
  EXPECT_EQ(journal, (Journal{"a:y2", "b:y2"})) << "the rest of the run and the list are skipped";

  journal.clear();
  bus.Unsubscribe(L::Bind<&Taster::OnPing>(&a));
  bus.Unsubscribe(c.Ping());
  // b.failOn is still 2, so a value of 3 passes through b without a throw.
  bus.Fire(PingSignal(3, "z"));
  EXPECT_EQ(journal, (Journal{"b:z3", "d:z3", "p1:z3", "p2:z3", "p2:z3"})) << "b and d join into one run";
}

// A handler that removes itself while being called.
struct OneShot {
  ISignalObservable* bus;
  int calls = 0;
  void OnPing(PingSignal) {
    ++calls;
    // Self() yields a delegate equal to the one now running, so this takes the object's own entry
    // out of the list while the bus is still walking it.
    bus->Unsubscribe(Self());
  }
  Delegate<void(PingSignal)> Self() { return Delegate<void(PingSignal)>::Bind<&OneShot::OnPing>(this); }
};

TEST_F(SignalBusTest, SelfUnsubscribeDuringDispatchIsCalledOnceThenNotAgain) {
  OneShot shot{&bus};
  Recorder after = Make("after");
  bus.Subscribe(shot.Self());
  bus.Subscribe(after.Ping());
  bus.Fire(PingSignal(1, ""));
  EXPECT_EQ(shot.calls, 1);
  EXPECT_EQ(journal, (Journal{"after:ping1"})) << "removing itself must not skip the next listener";
  bus.Fire(PingSignal(2, ""));
  EXPECT_EQ(shot.calls, 1);
  EXPECT_EQ(journal, (Journal{"after:ping1", "after:ping2"}));
}

TEST_F(SignalBusTest, ListenerUnsubscribedByAnotherDuringDispatchIsStillCalledByIt) {
  Recorder victim = Make("victim");
  // Runs ahead of the victim, whose entry is gone from the list before its turn comes. The first
  // firing still calls it, since that firing keeps the view it started with. In the second firing
  // this removal finds nothing and does nothing.
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) { bus.Unsubscribe(victim.Ping()); }));
  bus.Subscribe(victim.Ping());
  bus.Fire(PingSignal(1, ""));
  bus.Fire(PingSignal(2, ""));
  EXPECT_EQ(journal, (Journal{"victim:ping1"}));
}

TEST_F(SignalBusTest, ListenerSubscribedDuringDispatchWaitsForTheNextFiring) {
  Recorder late = Make("late");
  bool added = false;
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) {
    // Without the flag each firing would add late once more, and later firings would deliver to it
    // several times.
    if (!added) bus.Subscribe(late.Ping());
    added = true;
  }));
  bus.Fire(PingSignal(1, ""));
  EXPECT_TRUE(journal.empty());
  bus.Fire(PingSignal(2, ""));
  EXPECT_EQ(journal, (Journal{"late:ping2"}));
}

// Subscribes when enabled and unsubscribes when disabled, like every component of the game.
class PingListener : public Component {
  GOBBLE_COMPONENT(PingListener)

 public:
  PingListener(SignalBus* bus, Journal* journal) : _bus(bus), _journal(journal) {}
  PingListener(const PingListener&) = default;
  // OnEnable and OnDisable use this pointer without a check, so the cast has to happen before the
  // first enable.
  void Awake() override { _observable = Cast<ISignalObservable>(_bus); }
  // Handler() gives equal delegates here and in OnDisable, so one enable and one disable cancel
  // out and leave no entry behind.
  void OnEnable() override { _observable->Subscribe(Handler()); }
  void OnDisable() override { _observable->Unsubscribe(Handler()); }

 private:
  void OnPing(PingSignal s) { _journal->push_back("component:ping" + std::to_string(s.Value)); }
  Delegate<void(PingSignal)> Handler() { return Delegate<void(PingSignal)>::Bind<&PingListener::OnPing>(this); }

  Ref<Object> _bus;
  ISignalObservable* _observable = nullptr;
  Journal* _journal;
};

TEST_F(SignalBusTest, ComponentEnabledDuringADispatchDoesNotReceiveThatSignal) {
  World world;
  auto* go = world.CreateGameObject("listener");
  // Deactivated before the component is added, so it does not subscribe yet. Otherwise it would
  // stand ahead of the lambda in the list and receive the first signal.
  go->SetActive(false);
  go->AddComponent<PingListener>(&bus, &journal);
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) { go->SetActive(true); }));
  world.Step(kDt);

  bus.Fire(PingSignal(1, ""));
  EXPECT_TRUE(journal.empty());
  // No world step lies between the two firings, so activation must subscribe at once. The lambda
  // activates the object a second time here, which must not add a second entry: one
  // "component:ping2" is expected.
  bus.Fire(PingSignal(2, ""));
  EXPECT_EQ(journal, (Journal{"component:ping2"}));

  go->SetActive(false);
  // The lambda activates the object again during this firing. The component then subscribes too
  // late to be part of it, so the journal stays as it was.
  bus.Fire(PingSignal(3, ""));
  EXPECT_EQ(journal, (Journal{"component:ping2"})) << "a disabled component is never called";
}

TEST_F(SignalBusTest, NestedFiringsDispatchDepthFirst) {
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal s) {
    journal.push_back("p1:" + std::to_string(s.Value));
    // The test for 1 ends the recursion: the nested Ping carries 11 and fires nothing further.
    if (s.Value == 1) bus.Fire(PongSignal(10));
  }));
  bus.Subscribe(Delegate<void(PongSignal)>::From([&](PongSignal s) {
    journal.push_back("q1:" + std::to_string(s.Value));
    bus.Fire(PingSignal(s.Value + 1, ""));  // same type again, inside its own dispatch
  }));
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal s) { journal.push_back("p2:" + std::to_string(s.Value)); }));
  bus.Subscribe(Delegate<void(PongSignal)>::From([&](PongSignal s) { journal.push_back("q2:" + std::to_string(s.Value)); }));

  bus.Fire(PingSignal(1, ""));
  // Ping 1 reaches p1, which fires Pong 10. Its first listener q1 fires Ping 11, which runs
  // through p1 and p2 before q2 gets the 10. Only then does the outer firing go on to p2 with 1.
  EXPECT_EQ(journal, (Journal{"p1:1", "q1:10", "p1:11", "p2:11", "q2:10", "p2:1"}));
}

// Each firing walks the list as it was when that firing started, however the list changes in
// between, including inside a nested firing of the same type.
TEST_F(SignalBusTest, ChangesDuringNestedFiringsOfTheSameTypeOnlyAffectLaterFirings) {
  // Declared before they are assigned because the lambdas refer to these variables by reference: a
  // needs c, and b needs both itself and a. They must therefore outlive the firings.
  Delegate<void(PingSignal)> a, b, c;
  a = Delegate<void(PingSignal)>::From([&](PingSignal s) {
    journal.push_back("A" + std::to_string(s.Value));
    if (s.Value != 1) return;
    bus.Subscribe(c);
    bus.Fire(PingSignal(2, ""));
  });
  b = Delegate<void(PingSignal)>::From([&](PingSignal s) {
    journal.push_back("B" + std::to_string(s.Value));
    if (s.Value != 2) return;
    // Takes out both listeners while two firings are under way, with B yet to be called by the
    // outer one. That later call carries 1 and so returns before it gets here.
    bus.Unsubscribe(b);
    bus.Unsubscribe(a);
  });
  c = Delegate<void(PingSignal)>::From([&](PingSignal s) { journal.push_back("C" + std::to_string(s.Value)); });
  bus.Subscribe(a);
  bus.Subscribe(b);

  bus.Fire(PingSignal(1, ""));
  // The nested firing sees C (added before it started); the outer one goes on with A, B.
  EXPECT_EQ(journal, (Journal{"A1", "A2", "B2", "C2", "B1"}));
  // A and B were removed and C was added once, so C alone is left. The next firing adds a sixth
  // journal entry to the five above.
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), 1u);
  bus.Fire(PingSignal(3, ""));
  EXPECT_EQ(journal.back(), "C3");
  EXPECT_EQ(journal.size(), 6u);
}

TEST_F(SignalBusTest, ListenerExceptionReachesTheFirerSkipsTheRestAndLeavesTheBusConsistent) {
  Recorder first = Make("first"), last = Make("last");
  Recorder late = Make("late");
  bool fail = true;
  bus.Subscribe(first.Ping());
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) {
    if (!fail) return;
    bus.Subscribe(late.Ping());  // changes made before the throw stay made
    throw std::runtime_error("listener failed");
  }));
  bus.Subscribe(last.Ping());

  EXPECT_THROW(bus.Fire(PingSignal(1, "")), std::runtime_error);
  EXPECT_EQ(journal, (Journal{"first:ping1"}));
  // The entries are first, the throwing lambda, last and late. An exception removes no listener.
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), 4u);

  fail = false;
  bus.Fire(PingSignal(2, ""));
  EXPECT_EQ(journal, (Journal{"first:ping1", "first:ping2", "last:ping2", "late:ping2"}));
}

TEST_F(SignalBusTest, ExceptionInANestedFiringUnwindsBothDispatches) {
  Recorder outerLast = Make("outerLast");
  // The exception leaves the Pong firing, passes through this lambda and then leaves the Ping
  // firing too, so outerLast is not reached.
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) { bus.Fire(PongSignal(1)); }));
  bus.Subscribe(outerLast.Ping());
  bus.Subscribe(Delegate<void(PongSignal)>::From([&](PongSignal) { throw std::logic_error("inner"); }));
  EXPECT_THROW(bus.Fire(PingSignal(1, "")), std::logic_error);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), 2u);
  EXPECT_EQ(bus.ListenerCount<PongSignal>(), 1u);
}

TEST_F(SignalBusTest, EmptyListenerIsSkipped) {
  Recorder a = Make("a");
  // A default-constructed delegate has nothing to call. The firing has to pass over it and still
  // reach the entry behind it.
  bus.Subscribe(Delegate<void(PingSignal)>{});
  bus.Subscribe(a.Ping());
  bus.Fire(PingSignal(1, ""));
  EXPECT_EQ(journal, (Journal{"a:ping1"}));
}

// A long list (well past the game's busiest signal) keeps order and the firing-time view.
TEST_F(SignalBusTest, LongListenerListsKeepOrderAndSnapshotRules) {
  constexpr int kCount = 150;
  std::vector<Recorder> recorders;
  recorders.reserve(kCount);
  for (int i = 0; i < kCount; ++i) recorders.push_back(Make(std::to_string(i)));
  OneShot shot{&bus};
  bus.Subscribe(shot.Self());
  // The delegates keep the addresses of the vector's elements, so nothing may be added to
  // recorders from here on.
  for (auto& r : recorders) bus.Subscribe(r.Ping());
  Recorder late = Make("late");
  bus.Subscribe(Delegate<void(PingSignal)>::From([&](PingSignal) { bus.Subscribe(late.Ping()); }));

  bus.Fire(PingSignal(1, ""));
  // Stops the test on a wrong size, since the loop below indexes the journal up to kCount.
  ASSERT_EQ(journal.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(journal[static_cast<size_t>(i)], std::to_string(i) + ":ping1");
  EXPECT_EQ(shot.calls, 1);
  EXPECT_EQ(late.received, 0);
  // The list held 1 + 150 + 1 = 152 entries. The firing removed shot and added late, which makes
  // 152 again.
  EXPECT_EQ(bus.ListenerCount<PingSignal>(), static_cast<size_t>(kCount) + 2);
}

TEST(SignalBusBinding, CastOfTheBusToItsInterfacesWorksAndAnyOtherAssetFails) {
  World world;
  Object* bus = world.CreateAsset<SignalBus>("Signal Bus");
  Object* other = world.CreateAsset<Object>("Not A Bus");
  EXPECT_NE(Cast<ISignalObservable>(bus), nullptr);
  EXPECT_NE(Cast<ISignalFireable>(bus), nullptr);
  // A null pointer gives null back, while an object of the wrong type throws. Callers have to
  // treat the two cases differently.
  EXPECT_EQ(Cast<ISignalObservable>(static_cast<Object*>(nullptr)), nullptr) << "none stays none";
  EXPECT_THROW(Cast<ISignalObservable>(other), InvalidCastError);
  EXPECT_THROW(Cast<ISignalFireable>(other), InvalidCastError);

  // Both views reach the same lists.
  int calls = 0;
  Cast<ISignalObservable>(bus)->Subscribe(Delegate<void(PongSignal)>::From([&](PongSignal s) { calls += s.Value; }));
  Cast<ISignalFireable>(bus)->Fire(PongSignal(3));
  EXPECT_EQ(calls, 3);
}

TEST(SignalBusBinding, BusesDoNotShareListeners) {
  SignalBus one, two;
  int calls = 0;
  one.Subscribe(Delegate<void(PongSignal)>::From([&](PongSignal) { ++calls; }));
  // Listener lists kept per type but shared by all buses would already raise calls to 1 here.
  two.Fire(PongSignal(1));
  EXPECT_EQ(calls, 0);
  one.Fire(PongSignal(1));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace gobble
