#include "foundation/h_memory.h"

#include <gtest/gtest.h>

namespace {

TEST(HMemory, CopiesNoMoreThanEitherSizeAndFreesOnce) {
  auto* text = static_cast<char*>(HMalloc(7));
  text[6] = '\0';
  HMemSet(text, 0x100 + '.', 6);
  HMemCopy(text, 4, "0123456789", 10);
  HMemCopy(text, 6, "abcdef", 2);
  EXPECT_STREQ(text, "ab23..");
  HFree(&text);
  EXPECT_EQ(text, nullptr);
  HFree(&text);
}

}  // namespace
