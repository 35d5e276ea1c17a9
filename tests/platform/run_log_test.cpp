#include "platform/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/processes.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RunLog : public ::testing::Test {
 protected:
  void TearDown() override { CloseRunLog(); }
  testing::TempDir dir_;
  fs::path path_ = dir_.Path() / "state" / "xamu" / "launcher.log";
};

TEST_F(RunLog, EachEventIsOneStampedLineWhateverItsText) {
  OpenRunLog(path_.string());
  LogLine("first");
  LogLine("two\nlines\r\tin C:\\Xamu Web\\XamuWEB.exe");
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[)" +
                                            std::to_string(CurrentProcessId()) + R"(\] first)")))
      << lines[0];
  // A path is written as it is, for a Windows user to read and copy.
  EXPECT_TRUE(lines[1].ends_with("] two\\nlines\\x0D\\x09in C:\\Xamu Web\\XamuWEB.exe"))
      << lines[1];
}

// A run's lines stay together in one file however many it writes; the next run finds the
// log full and moves it aside, in place of an older copy, before it writes.
TEST_F(RunLog, IsMovedAsideBetweenRunsOnly) {
  const fs::path old = path_.string() + ".1";
  const std::string text(1000, 'x');
  for (int run = 0; run < 3; ++run) {
    OpenRunLog(path_.string());
    LogLine("run " + std::to_string(run) + " starts");
    for (int i = 0; i < 1500; ++i) LogLine(std::to_string(i) + " " + text);
    LogLine("run " + std::to_string(run) + " ends");
    CloseRunLog();
    const std::vector<std::string> lines = Lines(path_);
    ASSERT_EQ(lines.size(), 1502u) << "run " << run << ": the whole run, and it alone";
    EXPECT_TRUE(lines.front().ends_with("] run " + std::to_string(run) + " starts"));
    EXPECT_TRUE(lines.back().ends_with("] run " + std::to_string(run) + " ends"));
    if (run > 0) {
      const std::vector<std::string> previous = Lines(old);
      ASSERT_EQ(previous.size(), 1502u);
      EXPECT_TRUE(previous.front().ends_with("] run " + std::to_string(run - 1) + " starts"));
    }
  }
  // A log not yet full is appended to by the next run.
  fs::remove(path_);
  OpenRunLog(path_.string());
  LogLine("first");
  CloseRunLog();
  OpenRunLog(path_.string());
  LogLine("later");
  EXPECT_EQ(Lines(path_).size(), 2u);
}

// A fault's text of megabytes is one line of a few KiB that says how much was cut, never in
// the middle of a character.
TEST_F(RunLog, ALongTextIsCutAndTheCutSaid) {
  OpenRunLog(path_.string());
  std::string text = "fault: ";
  while (text.size() < (10u << 20)) text += "\xC3\xB1";  // "ñ", two bytes each
  LogLine(text);
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 4300u);
  const std::smatch cut = [&] {
    std::smatch m;
    std::regex_search(lines[0], m, std::regex(R"((\xC3\xB1) \[(\d+) more bytes cut\]$)"));
    return m;
  }();
  ASSERT_FALSE(cut.empty()) << lines[0].substr(lines[0].size() - 80);
  const std::size_t kept = lines[0].find("fault: ");
  EXPECT_EQ(lines[0].size() - kept - cut[0].length() + 2 + std::stoul(cut[2]), text.size())
      << "what was kept and what was cut make the whole";
}

TEST_F(RunLog, ALogThatCannotBeWrittenIsSkipped) {
  const struct {
    const char* name;
    std::function<fs::path()> make;
  } cases[] = {
      {"no path", [] { return fs::path(); }},
      {"a folder in its place",
       [&] {
         fs::create_directories(path_);
         return path_;
       }},
      {"a file in the place of its folder",
       [&] {
         std::ofstream(dir_.Path() / "file") << "x";
         return dir_.Path() / "file" / "xamu" / "launcher.log";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.make();
    OpenRunLog(path.string());
    LogLine("nothing happens");
    CloseRunLog();
    EXPECT_FALSE(fs::is_regular_file(path)) << "no log was made in its place";
  }
}

TEST_F(RunLog, LinesFromSeveralThreadsStayWhole) {
  OpenRunLog(path_.string());
  const auto write = [](char c) {
    for (int i = 0; i < 500; ++i) LogLine(std::string(200, c));
  };
  std::thread a(write, 'a'), b(write, 'b');
  a.join();
  b.join();
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), 1000u);
  for (const std::string& line : lines) {
    const std::string text = line.substr(line.find("] ") + 2);
    EXPECT_TRUE(text == std::string(200, 'a') || text == std::string(200, 'b')) << line;
  }
}

}  // namespace
}  // namespace xamu::platform
