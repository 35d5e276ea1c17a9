#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

void Touch(const std::string& path, const std::string& content = "") {
  std::ofstream(path) << content;
}

std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ResolveCaseInsensitive, FindsExistingEntriesWhateverTheirCase) {
  testing::TempDir dir;
  const std::string base = dir.Path().string();
  ASSERT_TRUE(CreateFolder(base + "/Comp"));
  Touch(base + "/Comp/XAMUwebIP.ini");
  EXPECT_EQ(ResolveCaseInsensitive(base + "/comp/xamuwebip.INI"), base + "/Comp/XAMUwebIP.ini");
  EXPECT_EQ(ResolveCaseInsensitive(base + "/COMP/"), base + "/Comp/");
  EXPECT_EQ(ResolveCaseInsensitive(base + "/comp/New.ini"), base + "/Comp/New.ini")
      << "a new file keeps the name as given";
  EXPECT_EQ(ResolveCaseInsensitive(base + "/none/Sub/x"), base + "/none/Sub/x");
  EXPECT_TRUE(FileExists(base + "/COMP/XAMUWEBIP.INI"));
  EXPECT_FALSE(FileExists(base + "/COMP")) << "a folder is not a file";
  EXPECT_TRUE(IsExistingFolder(base + "/comp"));
  EXPECT_FALSE(IsExistingFolder(base + "/comp/xamuwebip.ini"));
}

TEST(FileAttributes, MapReadOnlyHiddenAndNormal) {
  testing::TempDir dir;
  const std::string file = dir.File("a.exe");
  Touch(file);
  ASSERT_TRUE(SetReadOnlyAttribute(file));
  EXPECT_TRUE(GetFileAttributes(file)->read_only);
  ASSERT_TRUE(SetNormalAttributes(file));
  EXPECT_FALSE(GetFileAttributes(file)->read_only);
  ASSERT_TRUE(CreateFolder(dir.File(".hidden")));
  EXPECT_TRUE(GetFileAttributes(dir.File(".hidden"))->hidden);
  EXPECT_FALSE(GetFileAttributes(dir.File(".hidden/"))->IsPlainDirectory());
  ASSERT_TRUE(CreateFolder(dir.File("plain")));
  EXPECT_TRUE(GetFileAttributes(dir.File("plain"))->IsPlainDirectory());
  EXPECT_FALSE(GetFileAttributes(dir.File("missing")).has_value());
  EXPECT_FALSE(CreateFolder(dir.File("no/parent")));
}

TEST(ListFolder, ListsMatchingEntriesWithTheirAttributes) {
  testing::TempDir dir;
  Touch(dir.File("One.EXE"));
  Touch(dir.File("two.exe"));
  Touch(dir.File("three.dll"));
  ASSERT_TRUE(CreateFolder(dir.File("folder.exe")));
  ASSERT_EQ(symlink("/nonexistent", dir.File("dangling.exe").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("folder.exe").c_str(), dir.File("link.exe").c_str()), 0);
  const std::vector<FolderEntry> entries = ListFolder(dir.Path().string(), "*.exe");
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"One.EXE", "folder.exe", "link.exe", "two.exe"}));
  for (const FolderEntry& e : entries) {
    EXPECT_EQ(e.attributes.directory, e.name == "folder.exe" || e.name == "link.exe") << e.name;
    EXPECT_EQ(e.attributes.reparse_point, e.name == "link.exe") << e.name;
  }
  EXPECT_TRUE(ListFolder(dir.File("missing"), "*.*").empty());
}

TEST(WriteProbe, AnswersForTheFolderAndLeavesNothing) {
  testing::TempDir dir;
  EXPECT_TRUE(CanCreateFileIn(dir.Path().string()));
  EXPECT_TRUE(ListFolder(dir.Path().string(), "*.*").empty());
  // An old launcher's leftover no longer stands in the way.
  Touch(dir.File("ChecK.TMP"));
  EXPECT_TRUE(CanCreateFileIn(dir.Path().string()));
  EXPECT_FALSE(CanCreateFileIn(dir.File("missing")));
  Touch(dir.File("file"));
  EXPECT_FALSE(CanCreateFileIn(dir.File("file"))) << "a file is no folder";
}

// Killed at any instant of its probes, a process leaves no file behind: the probe's file
// never has a name. Each child probes in a loop until it is killed.
TEST(WriteProbe, AKillAtAnyInstantLeavesNoFile) {
  testing::TempDir dir;
  const std::string folder = dir.Path().string();
  for (int kill_after_us : {0, 50, 200, 500, 1000, 1500, 2000, 3000, 5000, 8000}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) (void)CanCreateFileIn(folder);
    }
    usleep(static_cast<useconds_t>(kill_after_us));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(Names(ListFolder(folder, "*.*")), std::vector<std::string>{})
        << "killed after " << kill_after_us << " us";
  }
}

TEST(ReplaceFileAtomically, ReplacesWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::string path = dir.File("table.cds");
  const std::vector<std::uint8_t> first = {1, 2, 3};
  ReplaceFileAtomically(path, first);
  EXPECT_EQ(ReadFileBytes(path), first);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ReplaceFileAtomically(dir.File("program.exe"), first, true);
  ASSERT_EQ(stat(dir.File("program.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "an executable new file";
  std::filesystem::remove(dir.File("program.exe"));
  ASSERT_TRUE(SetReadOnlyAttribute(path));
  const std::vector<std::uint8_t> second(100000, 7);
  ReplaceFileAtomically(dir.File("TABLE.cds"), second);
  EXPECT_EQ(ReadFileBytes(path), second);
  EXPECT_EQ(Names(ListFolder(dir.Path().string(), "*.*")), std::vector<std::string>{"table.cds"});
  const timespec written[2] = {{0, UTIME_OMIT}, {1234567890, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), written, 0), 0);
  EXPECT_TRUE(CopyFile(path, dir.File("copy.cds")));
  EXPECT_EQ(ReadFileBytes(dir.File("copy.cds")), second);
  struct stat copied {};
  ASSERT_EQ(stat(dir.File("copy.cds").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mtim.tv_sec, 1234567890) << "the copy keeps the source's date";
  EXPECT_EQ(copied.st_mtim.tv_nsec, 500000000);
  EXPECT_FALSE(CopyFile(dir.File("missing"), dir.File("copy.cds")));
  EXPECT_EQ(ReadFileBytes(dir.File("copy.cds")), second) << "a failed copy leaves the target";
}

// Every name the file system takes can be replaced, the longest too: the temporary file's
// name beside it is cut to fit.
TEST(ReplaceFileAtomically, TakesNamesUpToTheLongestTheFileSystemTakes) {
  testing::TempDir dir;
  for (const std::size_t length : {std::size_t{238}, std::size_t{247}, std::size_t{255}}) {
    const std::string path = dir.File(std::string(length - 4, 'n') + ".cds");
    const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(length)};
    ReplaceFileAtomically(path, bytes);
    ReplaceFileAtomically(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes) << length;
  }
  EXPECT_THROW(ReplaceFileAtomically(dir.File(std::string(256, 'n')), std::vector<std::uint8_t>{1}),
               EInOutError);
}

// Written a piece at a time; a producer that fails leaves the file and nothing beside it.
TEST(ReplaceFileAtomically, InPiecesReplacesWholeOrNotAtAll) {
  testing::TempDir dir;
  const std::string path = dir.File("out");
  ReplaceFileAtomicallyInPieces(path, [](const PieceSink& write) {
    write(std::vector<std::uint8_t>{1, 2});
    write(std::vector<std::uint8_t>{3});
  });
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_THROW(ReplaceFileAtomicallyInPieces(path,
                                             [](const PieceSink& write) {
                                               write(std::vector<std::uint8_t>{9});
                                               throw std::runtime_error("the source broke");
                                             }),
               std::runtime_error);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Names(ListFolder(dir.Path().string(), "*.*")), std::vector<std::string>{"out"});
}

TEST(FailedCalls, KeepTheSystemsReason) {
  testing::TempDir dir;
  const Outcome copy = CopyFile(dir.File("missing"), dir.File("copy.cds"));
  EXPECT_EQ(copy.Reason(), "No such file or directory");
  Touch(dir.File("a"));
  const Outcome into_missing = CopyFile(dir.File("a"), dir.File("no/such/folder/a"));
  EXPECT_NE(into_missing.Reason().find("No such file or directory"), std::string::npos)
      << into_missing.Reason();
  EXPECT_EQ(DeleteFile(dir.File("missing")).Reason(), "No such file or directory");
  EXPECT_EQ(CreateFolder(dir.File("a")).Reason(), "File exists");
  EXPECT_TRUE(DeleteFile(dir.File("a")));
}

TEST(LeftoverTempFiles, OnlyThoseOfAnInterruptedReplaceAreRemoved) {
  testing::TempDir dir;
  const std::vector<std::string> ours = {".Paises.cds.xamu-Ab12Cd", ".XAMUwebIP.ini.xamu-000000",
                                         ".probe.xamu-q1W2e3",
                                         // Older launchers' probes.
                                         "ChecK.TMP", "DA1F.TMP", "DAFFFF.TMP", "DA0.TMP"};
  const std::vector<std::string> others = {".Paises.cds.xamu-Ab12C",  // one character short
                                           "Paises.cds.xamu-Ab12Cd",  // not hidden
                                           ".Paises.cds.Ab12Cd",      // no mark
                                           ".xamu-Ab12Cd",            // no target's name
                                           "Paises.cds",
                                           "DATOS.TMP",  // not hex digits
                                           "DA12345.TMP"};
  for (const auto& name : ours) std::ofstream(dir.File(name)) << "left";
  for (const auto& name : others) std::ofstream(dir.File(name)) << "kept";
  // A link by the pattern is not followed, nor removed.
  std::ofstream(dir.File("target.txt")) << "elsewhere";
  ASSERT_EQ(symlink(dir.File("target.txt").c_str(), dir.File(".x.cds.xamu-Zz9Zz9").c_str()), 0);
  mkdir(dir.File(".d.cds.xamu-Zz9Zz9").c_str(), 0755);

  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Path().string()), ours.size());
  for (const auto& name : ours) EXPECT_FALSE(FileExists(dir.File(name))) << name;
  for (const auto& name : others) EXPECT_TRUE(FileExists(dir.File(name))) << name;
  EXPECT_TRUE(FileExists(dir.File("target.txt")));
  EXPECT_TRUE(IsExistingFolder(dir.File(".d.cds.xamu-Zz9Zz9")));
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.File("missing")), 0u);

  // A replacement's own temporary file carries the mark, and none is left once it is done.
  ReplaceFileAtomically(dir.File("Paises.cds"), std::vector<std::uint8_t>{1});
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Path().string()), 0u);
}

TEST(SymbolicLinks, AreReplacedAndTheirAttributesLeaveTheTargetAlone) {
  testing::TempDir dir;
  testing::TempDir elsewhere;
  const std::string target = elsewhere.File("target");
  ReplaceFileAtomically(target, std::vector<std::uint8_t>{1});
  ASSERT_TRUE(SetReadOnlyAttribute(target));
  const std::string link = dir.File("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(SetNormalAttributes(link)) << "a link has no write bits to clear";
  EXPECT_FALSE(SetReadOnlyAttribute(link));
  ReplaceFileAtomically(link, std::vector<std::uint8_t>{2}, false);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "the target's mode is untouched";
  EXPECT_EQ(ReadFileBytes(target), std::vector<std::uint8_t>{1});
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced";
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace xamu::platform
