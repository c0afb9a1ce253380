/*
 * Checks when an owning wrapper closes its handle, using plain integers as handles and a fake
 * close function that logs them. The tests compare the log inside a scope, while the owner lives,
 * and again after it, so that an early, missing or double close shows up. Two owner types differ
 * in the value that means "no handle": -1 for one, 0 for the other.
 */
#include "base/UniqueResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavgps::test {
namespace {

// Every handle the fake close function received, in order.
std::vector<int>& Closed() {
  // One vector serves the whole run; FakeClose is a plain function and has no other place to
  // report to.
  static std::vector<int> closed;
  return closed;
}
void FakeClose(int handle) { Closed().push_back(handle); }

using TOwner = TUniqueResource<int, FakeClose, TInvalidIs<int, -1>>;
using TNullOwner = TUniqueResource<int, FakeClose>;

class UniqueResourceTest : public ::testing::Test {
 protected:
  // The log outlives a test, so it must be emptied before the next one.
  void SetUp() override { Closed().clear(); }
};

TEST_F(UniqueResourceTest, ClosesOnceWhenDestroyed) {
  { TOwner owner(7); }
  EXPECT_EQ(Closed(), std::vector<int>{7});
}

TEST_F(UniqueResourceTest, NeverClosesTheInvalidValue) {
  { TOwner empty; TOwner invalid(-1); TNullOwner null; }
  EXPECT_TRUE(Closed().empty());
  EXPECT_FALSE(TOwner());
  EXPECT_TRUE(TOwner(0)) << "0 is a valid descriptor";
  EXPECT_FALSE(TNullOwner(0));
}

TEST_F(UniqueResourceTest, MoveHandsTheHandleOverWithoutClosing) {
  {
    TOwner first(3);
    TOwner second(std::move(first));
    EXPECT_TRUE(Closed().empty());
    EXPECT_EQ(second.Get(), 3);
    // The source must hold the invalid value after the move, or both destructors would close
    // handle 3.
    EXPECT_EQ(first.Get(), -1);
  }
  EXPECT_EQ(Closed(), std::vector<int>{3});
}

TEST_F(UniqueResourceTest, MoveAssignmentClosesTheHandleItReplaces) {
  {
    TOwner target(4);
    TOwner source(5);
    target = std::move(source);
    // Handle 4 is closed by the assignment itself, not later by a destructor.
    EXPECT_EQ(Closed(), std::vector<int>{4});
    EXPECT_EQ(target.Get(), 5);
    // An assignment that closed the old handle first would close 5 here and keep a dead value.
    target = std::move(target);
    EXPECT_EQ(target.Get(), 5) << "self-assignment keeps the handle";
  }
  EXPECT_EQ(Closed(), (std::vector<int>{4, 5}));
}

TEST_F(UniqueResourceTest, ReleaseGivesTheHandleUpUnclosed) {
  {
    TOwner owner(9);
    EXPECT_EQ(owner.Release(), 9);
    EXPECT_FALSE(owner);
  }
  EXPECT_TRUE(Closed().empty());
}

TEST_F(UniqueResourceTest, ResetClosesTheOldHandleAndTakesTheNew) {
  {
    TOwner owner(1);
    owner.Reset(2);
    EXPECT_EQ(Closed(), std::vector<int>{1});
    // Without an argument the owner closes 2 and becomes empty, so its destructor adds nothing to
    // the log.
    owner.Reset();
    EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(owner);
  }
  EXPECT_EQ(Closed(), (std::vector<int>{1, 2}));
}

TEST_F(UniqueResourceTest, PutClosesWhatIsHeldThenTakesTheOutParameter) {
  {
    TOwner owner(11);
    int* slot = owner.Put();
    EXPECT_EQ(Closed(), std::vector<int>{11});
    // The slot is already invalid before it is written, so a call that fails without writing it
    // leaves nothing to close.
    EXPECT_EQ(*slot, -1);
    *slot = 12;
    EXPECT_EQ(owner.Get(), 12);
  }
  EXPECT_EQ(Closed(), (std::vector<int>{11, 12}));
}

}  // namespace
}  // namespace tavgps::test
