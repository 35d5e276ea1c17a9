// Names and patterns, read alike on every system.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/paths.h"

namespace xamu::platform {
namespace {

TEST(IsPlainFileName, OnlyANameThatStaysInItsFolder) {
  for (const char* name : {"Paises.cds", "XAMUwebIP.ini", "a..b", ".hidden"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  const std::string refused[] = {"",
                                 ".",
                                 "..",
                                 "../x.exe",
                                 "sub/x.exe",
                                 "..\\x.exe",
                                 "/etc/passwd",
                                 "C:x.exe",
                                 std::string("x\0.exe", 6)};
  for (const std::string& name : refused) EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(MatchesPattern, WildcardsIgnoreCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"XamuWEB.EXE", "*.exe", true},
      {"a.exe.bak", "*.exe", false},
      {"exe", "*.exe", false},
      {".exe", "*.exe", true},
      {"x.skin", "*.skin", true},
      {"noext", "*.*", true},
      {"a.b.c", "*.c", true},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"tabla.CDS", "*.cds", true},
      {"aXbXc", "*X*c", true},
      {"abc", "*d*", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace xamu::platform
