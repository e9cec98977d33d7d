#include "onvifclient/h_system.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Path : HPath {
  Path(const char* text, int kind) {
    path = text;
    SetType(static_cast<Type>(kind));
  }
};

struct Directory : HDirectory {
  explicit Directory(const HPath& where) { path = where; }
};

struct Buffer : HDynamicDataBuffer {
  using HDynamicDataBuffer::capacity;
  using HDynamicDataBuffer::data;
  using HDynamicDataBuffer::HDynamicDataBuffer;
};

TEST(HDirectory, HandsItsRootOnlyToAPathThatHoldsOne) {
  const Directory directory(Path("/video", 2));
  HPath empty;
  EXPECT_FALSE(directory.GetDirectoryRoot(empty));
  EXPECT_FALSE(empty.IsValid());

  Path other("/other", 1);
  EXPECT_TRUE(directory.GetDirectoryRoot(other));
  EXPECT_EQ(other.GetPath(), "/video");
  EXPECT_EQ(other.GetType(), 2);
}

TEST(HDynamicDataBuffer, HasACapacityOnlyWhenItHasData) {
  const Buffer usual;
  EXPECT_EQ(usual.capacity, 1024);
  EXPECT_NE(usual.data, nullptr);
  const Buffer impossible(UINT_MAX);
  EXPECT_EQ(impossible.capacity, 0);
  EXPECT_EQ(impossible.data, nullptr);
}

}  // namespace
