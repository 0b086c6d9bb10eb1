// The multicast list walks the list as it was when invoked, without copying it: changes made
// by its listeners must wait for the next invocation, also when the list is shared by a copy.
#include "platform/engine/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gobble {
namespace {

using Journal = std::vector<std::string>;
using List = MulticastDelegate<int>;

// A listener points at its Named, so the object must stay in place and outlive the list's use of
// it. Two calls of Listener() on one object compare equal, which lets Unsubscribe take a freshly
// built one.
struct Named {
  Journal* journal;
  std::string name;
  void On(int v) { journal->push_back(name + std::to_string(v)); }
  List::Listener Listener() { return List::Listener::Bind<&Named::On>(this); }
};

TEST(MulticastDelegate, ChangesDuringAnInvocationTakeEffectAtTheNext) {
  Journal journal;
  Named a{&journal, "a"}, b{&journal, "b"}, late{&journal, "late"};
  List list;
  list.Subscribe(a.Listener());
  // Runs between a and b, so it removes a listener the current walk has yet to reach and adds one
  // behind it.
  list.Subscribe(List::Listener::From([&](int) {
    list.Unsubscribe(b.Listener());
    list.Subscribe(late.Listener());
  }));
  list.Subscribe(b.Listener());
  list.Invoke(1);
  EXPECT_EQ(journal, (Journal{"a1", "b1"})) << "b was removed and late added while the list was walked";
  EXPECT_EQ(list.Count(), 3u);
  journal.clear();
  list.Invoke(2);
  // The second walk adds late once more, which leaves two entries for it; the new one stays silent
  // until the third walk.
  EXPECT_EQ(journal, (Journal{"a2", "late2"}));

  journal.clear();
  list.Subscribe(List::Listener::From([&](int) { list.Clear(); }));
  list.Subscribe(b.Listener());
  list.Invoke(3);
  EXPECT_EQ(journal, (Journal{"a3", "late3", "late3", "b3"})) << "the clearing listener leaves the walk alone";
  EXPECT_TRUE(list.Empty());
}

TEST(MulticastDelegate, ACopyKeepsItsOwnListeners) {
  Journal journal;
  Named a{&journal, "a"}, b{&journal, "b"};
  List original;
  original.Subscribe(a.Listener());
  List copy = original;
  // Both lists start from the same entries; adding to one and removing from the other must each
  // leave the other side as it was.
  copy.Subscribe(b.Listener());
  original.Unsubscribe(a.Listener());
  original.Invoke(1);
  copy.Invoke(2);
  EXPECT_EQ(journal, (Journal{"a2", "b2"}));
  EXPECT_TRUE(original.Empty());
  EXPECT_EQ(copy.Count(), 2u);
}

TEST(MulticastDelegate, UnsubscribeRemovesTheLastEqualEntry) {
  Journal journal;
  Named a{&journal, "a"}, b{&journal, "b"};
  List list;
  list.Subscribe(a.Listener());
  list.Subscribe(b.Listener());
  list.Subscribe(a.Listener());
  // The entries are a, b, a. Dropping the first a instead would give b1, a1.
  list.Unsubscribe(a.Listener());
  // Removing a listener that was not subscribed must change nothing.
  list.Unsubscribe(Named{&journal, "never"}.Listener());
  list.Invoke(1);
  EXPECT_EQ(journal, (Journal{"a1", "b1"}));
}

}  // namespace
}  // namespace gobble
