// Global memory blocks: GlobalAlloc, GlobalLock and GlobalUnlock with their lock count,
// GlobalSize and GlobalFree.
#include <gtest/gtest.h>

#include "win16.h"

namespace {

TEST(GlobalMemory, BlocksAreZeroedLockedCountedAndFreed) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_TRUE(p);
  EXPECT_EQ(p[99], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));   // one lock remains
  EXPECT_FALSE(GlobalUnlock(h));  // the last one
  EXPECT_EQ(GlobalFree(h), 0);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), h);  // not a block any more
  EXPECT_EQ(GlobalAlloc(GHND, 0), 0);
}

}  // namespace
