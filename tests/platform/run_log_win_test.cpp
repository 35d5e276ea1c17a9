// Where Windows keeps the run log.
#include <gtest/gtest.h>

#include "platform/run_log.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

TEST(RunLogPath, IsInTheUsersLocalApplicationData) {
  wchar_t saved[32768] = {};
  const bool had = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, 32768) != 0;
  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\Users\\José Núñez\\AppData\\Local"));
  EXPECT_EQ(RunLogPath(), "C:\\Users\\José Núñez\\AppData\\Local\\Xamu\\launcher.log");
  ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr));
  EXPECT_EQ(RunLogPath(), "") << "nowhere to keep it";
  SetEnvironmentVariableW(L"LOCALAPPDATA", had ? saved : nullptr);
}

}  // namespace
}  // namespace xamu::platform
