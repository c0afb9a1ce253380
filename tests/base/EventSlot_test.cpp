// The event handler slot: held in place or as std::function, it must behave as std::function
// does wherever the component and its hosts use one.
#include "base/EventSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/RaiseEvent.h"

namespace tavgps::test {
namespace {

using TSlot = TEventSlot<int(int)>;

int Twice(int x) { return 2 * x; }

TEST(EventSlot, CallsEachFormOfHandlerAndIsEmptyAsStdFunctionIs) {
  int offset = 5;
  const std::string big(40, 'x');  // too large to keep in place
  const TSlot inPlace = [&offset](int x) { return x + offset; };
  const TSlot held = [big](int x) { return x + static_cast<int>(big.size()); };
  const TSlot pointer = &Twice;
  const TSlot function = std::function<int(int)>(&Twice);
  EXPECT_EQ(inPlace(1), 6);
  EXPECT_EQ(held(1), 41);
  EXPECT_EQ(pointer(4), 8);
  EXPECT_EQ(function(5), 10);
  for (const TSlot& empty : {TSlot(), TSlot(nullptr), TSlot(static_cast<int (*)(int)>(nullptr)),
                             TSlot(std::function<int(int)>())}) {
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_THROW(empty(1), std::bad_function_call);
  }
  TSlot cleared = inPlace;
  cleared = nullptr;
  EXPECT_FALSE(cleared);
  cleared = held;
  EXPECT_EQ(cleared(0), 40);
}

// A copy holds its own handler state, as a copy of std::function does.
TEST(EventSlot, ACopyHasItsOwnState) {
  TEventSlot<int()> inPlace = [n = 0]() mutable { return ++n; };
  TEventSlot<int()> held = [n = 0, pad = std::string(40, 'x')]() mutable { return ++n; };
  for (TEventSlot<int()>* slot : {&inPlace, &held}) {
    EXPECT_EQ((*slot)(), 1);
    TEventSlot<int()> copy = *slot;
    EXPECT_EQ(copy(), 2);
    EXPECT_EQ(copy(), 3);
    EXPECT_EQ((*slot)(), 2);
  }
}

// An event calls a copy: a handler kept in place that replaces its own slot goes on with its
// own captures, not with the bytes of its successor.
TEST(EventSlot, AHandlerKeptInPlaceMayReplaceItselfWhileItRuns) {
  struct TBox {
    TEventSlot<void()> Slot;
    int Seen = 0;
    int Theirs = 2;
  } box;
  const int mine = 1;
  const int* const myCapture = &mine;
  // Two pointers: the first handler is kept in place, as is its successor.
  box.Slot = [&box, myCapture] {
    box.Slot = [&box] { box.Seen = box.Theirs; };
    box.Seen = *myCapture;
  };
  RaiseEvent(box.Slot);
  EXPECT_EQ(box.Seen, 1);
  RaiseEvent(box.Slot);
  EXPECT_EQ(box.Seen, 2);
}

}  // namespace
}  // namespace tavgps::test
