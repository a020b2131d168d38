// A test's reset of the task leaves nothing of USER's state to the next test.
#include <gtest/gtest.h>

#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

// Registers Ctl3d, opens the clipboard, beeps and starts a timer, then checks after one reset that
// each is back at its starting state.
TEST(ResetTask, LeavesNoneOfUsersStateToTheNextTest) {
  win16::host::HeadlessHost host;
  win16::host::install(&host);
  const HINSTANCE instance = 7;
  ASSERT_TRUE(Ctl3dRegister(instance));
  ASSERT_TRUE(Ctl3dAutoSubclass(instance));
  ASSERT_TRUE(win16::testing::ctl3d_registered());
  ASSERT_TRUE(OpenClipboard(0));
  MessageBeep(MB_OK);
  ASSERT_GT(win16::testing::beep_count(), 0);
  // Kept to compare with the first id given after the reset.
  UINT first = SetTimer(0, 0, 1000, nullptr);

  win16::testing::reset_task();

  EXPECT_FALSE(win16::testing::ctl3d_registered());
  EXPECT_EQ(win16::testing::beep_count(), 0);
  EXPECT_TRUE(OpenClipboard(0)) << "the clipboard was left open";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(SetTimer(0, 0, 1000, nullptr), first) << "timer ids start again";
  // The checks above started a timer of their own, so the task is reset again before the host, a
  // local, is uninstalled.
  win16::testing::reset_task();
  win16::host::install(nullptr);
}
