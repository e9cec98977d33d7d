#include "onvifclient/h_list.h"

#include <gmock/gmock.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;

std::vector<int> Contents(HList<int>& list) {
  std::vector<int> contents(list.count);
  for (int index = 0; index < list.count; ++index) contents[index] = *list.GetAt(index);
  return contents;
}

TEST(HList, AddsAtTheTailOrAtAPositionWithinTheList) {
  HList<int> list;
  EXPECT_EQ(list.Add(9, 1), -1);
  for (const int item : {1, 2, 4}) EXPECT_EQ(list.Add(item, -1), 0);
  EXPECT_EQ(list.Add(3, 2), 0);
  EXPECT_THAT(Contents(list), ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(4), nullptr);
}

TEST(HList, RemovesByIndexAndLeavesTheOthersInPlace) {
  HList<int> list;
  int out = 0;
  EXPECT_FALSE(list.Remove(out, -1));
  for (const int item : {1, 2, 3, 4}) list.Add(item, -1);
  const int* second = list.GetAt(1);

  EXPECT_FALSE(list.Remove(out, 4));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(list.Remove(out, 3));
  EXPECT_EQ(out, 4);
  EXPECT_TRUE(list.Remove(out, -1));
  EXPECT_EQ(out, 1);
  EXPECT_THAT(Contents(list), ElementsAre(2, 3));
  EXPECT_EQ(list.GetAt(0), second);

  list.RemoveAll();
  list.Add(5, -1);
  EXPECT_THAT(Contents(list), ElementsAre(5));
}

TEST(HList, DestroysItsElementsFirstToLast) {
  std::vector<int> destroyed;
  {
    HList<std::shared_ptr<void>> list;
    for (const int id : {1, 2, 3}) {
      list.Add({nullptr, [&, id](void*) { destroyed.push_back(id); }}, -1);
    }
  }
  EXPECT_THAT(destroyed, ElementsAre(1, 2, 3));
}

TEST(HList, LosesNothingBetweenThreads) {
  HList<int> list;
  std::atomic<int> sum = 0;
  const auto addAndRemove = [&] {
    for (int item = 1; item <= 1000; ++item) {
      int out = 0;
      list.Add(item, -1);
      if (list.count > 0 && list.Remove(out, -1)) sum += out;
    }
  };
  std::thread other(addAndRemove);
  addAndRemove();
  other.join();
  EXPECT_EQ(sum, 2 * 500'500);
}

}  // namespace
