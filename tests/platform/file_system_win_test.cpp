// The file calls as Windows has them: wide names, attributes, replacement by rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/wide_text_win.h"
#include "support/stand_in_win.h"
#include "support/temp_dir.h"
#include "support/under_wine_win.h"

namespace xamu::platform {
namespace {

using testing::TempDir;

// Copies each character of text into one byte, so "ab" becomes two bytes and an empty view an
// empty vector.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Keeps only the names and sorts them, so listings compare equal whatever order ListFolder returns
// its entries in.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Asks the system directly rather than through the library, so tests check the library against
// Windows' own answer. For a missing path GetFileAttributesW returns INVALID_FILE_ATTRIBUTES,
// which has every bit set.
DWORD SystemAttributes(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str());
}

// Names in UTF-8 reach the system whole: accents, an ñ, spaces, a letter outside the first
// plane of Unicode.
TEST(FilesOnWindows, NamesWithAccentsAndSpacesArrivedWhole) {
  TempDir scratch;
  const std::string folder = scratch.File("Año de los países");
  ASSERT_TRUE(CreateFolder(folder));
  const std::string name = "Tabla Ñandú \xF0\x9D\x84\x9E.cds";  // U+1D11E, two UTF-16 units
  const std::string path = folder + "\\" + name;
  // Creating the file by replacement sends the wide name through the temporary-file-and-rename
  // route, not only through the plain calls below.
  ReplaceFileAtomically(path, Bytes("contenido"));
  // Had the system not found the name, every bit would be set and this AND would be nonzero, so
  // zero means the file is there under exactly this name.
  EXPECT_EQ(SystemAttributes(path) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the system sees the name";
  EXPECT_EQ(ReadFileBytes(path), Bytes("contenido"));
  // The pattern is upper case and the extension lower, so this also checks that matching ignores
  // case.
  EXPECT_EQ(Names(ListFolder(folder, "*.CDS")), std::vector<std::string>{name});
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(IsExistingFolder(folder));
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_FALSE(FileExists(path));
}

TEST(FilesOnWindows, AttributesAreTheSystemsOwn) {
  TempDir scratch;
  const std::string file = scratch.File("a.exe");
  ReplaceFileAtomically(file, Bytes("x"));
  ASSERT_TRUE(SetReadOnlyAttribute(file));
  EXPECT_NE(SystemAttributes(file) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(GetFileAttributes(file)->read_only);
  // Each case sets exactly the given bits, replacing all others. The last combines two bits and so
  // names no single field; the loop checks every field by mask and never uses the pointer.
  const struct {
    DWORD set;
    bool FileAttributes::*field;
  } cases[] = {
      {FILE_ATTRIBUTE_HIDDEN, &FileAttributes::hidden},
      {FILE_ATTRIBUTE_SYSTEM, &FileAttributes::system},
      {FILE_ATTRIBUTE_READONLY, &FileAttributes::read_only},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetFileAttributesW(Wide(file).c_str(), c.set));
    const std::optional<FileAttributes> a = GetFileAttributes(file);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->read_only, (c.set & FILE_ATTRIBUTE_READONLY) != 0) << c.set;
    EXPECT_EQ(a->hidden, (c.set & FILE_ATTRIBUTE_HIDDEN) != 0) << c.set;
    EXPECT_EQ(a->system, (c.set & FILE_ATTRIBUTE_SYSTEM) != 0) << c.set;
    // However the flags are set, a plain file is reported as neither a directory nor a reparse
    // point.
    EXPECT_FALSE(a->directory || a->reparse_point) << c.set;
  }
  ASSERT_TRUE(SetNormalAttributes(file));
  // Only archive or normal may remain after SetNormalAttributes. Archive is masked out because
  // Wine reports it on every file, as the next test says.
  EXPECT_EQ(SystemAttributes(file) & ~FILE_ATTRIBUTE_ARCHIVE & ~FILE_ATTRIBUTE_NORMAL, 0u);

  const std::string plain = scratch.File("plain");
  ASSERT_TRUE(CreateFolder(plain));
  EXPECT_TRUE(GetFileAttributes(plain)->IsPlainDirectory());
  ASSERT_TRUE(SetFileAttributesW(Wide(plain).c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Any mark beyond the directory bit, here hidden, makes a folder not plain.
  EXPECT_FALSE(GetFileAttributes(plain)->IsPlainDirectory()) << "hidden too";
  // A missing path yields an empty optional, not zeroed attributes.
  EXPECT_FALSE(GetFileAttributes(scratch.File("missing")));
  // CreateFolder makes one level only; a missing parent makes it fail rather than be created.
  EXPECT_FALSE(CreateFolder(scratch.File("no\\parent")));
}

// Wine shows the archive attribute on every file and on no folder, whatever was set: it keeps
// no archive bit of its own. Windows keeps it as set.
TEST(FilesOnWindows, TheArchiveAttributeAsSet) {
  if (testing::UnderWine()) GTEST_SKIP() << "Wine keeps no archive attribute";
  TempDir scratch;
  const std::string file = scratch.File("a.exe");
  ReplaceFileAtomically(file, Bytes("x"));
  ASSERT_TRUE(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(GetFileAttributes(file)->archive);
  ASSERT_TRUE(SetNormalAttributes(file));
  // Exactly FILE_ATTRIBUTE_NORMAL: the archive bit set above is cleared, not merely hidden by the
  // library.
  EXPECT_EQ(SystemAttributes(file), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributes(file)->archive);
  const std::string folder = scratch.File("folder");
  ASSERT_TRUE(CreateFolder(folder));
  ASSERT_TRUE(SetFileAttributesW(Wide(folder).c_str(), FILE_ATTRIBUTE_ARCHIVE));
  // The archive bit alone is enough to make a folder not plain.
  EXPECT_FALSE(GetFileAttributes(folder)->IsPlainDirectory()) << "a folder to archive is skipped";
}

// A read-only target is replaced all the same, and the new file is read-only too. Windows
// refuses to rename over a read-only file, hence the clearing of the mark first; Wine lets
// every user do it, so that under Wine this shows the outcome, not the need for the clearing.
TEST(FilesOnWindows, AReadOnlyTargetIsReplaced) {
  TempDir scratch;
  const std::string path = scratch.File("table.cds");
  ReplaceFileAtomically(path, Bytes("first"));
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  // A hundred thousand bytes, far longer than "first", so leftover old bytes or a cut-short write
  // would fail the comparison.
  const std::vector<std::uint8_t> second(100000, 7);
  // The target is named in another case. The listing below shows the existing lower-case name was
  // replaced, not joined by a second file.
  ReplaceFileAtomically(scratch.File("TABLE.cds"), second);
  EXPECT_EQ(ReadFileBytes(path), second);
  // The read-only mark is put back on the new file after the rename.
  EXPECT_NE(SystemAttributes(path) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Names(ListFolder(scratch.Text(), "*.*")), std::vector<std::string>{"table.cds"});
}

// The new file keeps the hidden mark of the read-only one it replaces.
TEST(FilesOnWindows, AReplacementKeepsTheTargetsAttributes) {
  TempDir scratch;
  const std::string path = scratch.File("table.cds");
  ReplaceFileAtomically(path, Bytes("first"));
  ASSERT_TRUE(
      SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ReplaceFileAtomically(path, Bytes("second"));
  EXPECT_EQ(ReadFileBytes(path), Bytes("second"));
  // Only the two bits are compared, since the archive bit may also be present.
  EXPECT_EQ(SystemAttributes(path) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

TEST(FilesOnWindows, AFailedProducerLeavesTheTargetAndNothingBeside) {
  TempDir scratch;
  const std::string path = scratch.File("out");
  // Pieces land in order in one file: "ab" then "c" read back as "abc".
  ReplaceFileAtomicallyInPieces(path, [](const PieceSink& write) {
    write(Bytes("ab"));
    write(Bytes("c"));
  });
  EXPECT_EQ(ReadFileBytes(path), Bytes("abc"));
  // The producer writes a piece and then throws; the same exception type comes out of the
  // replacement call.
  EXPECT_THROW(ReplaceFileAtomicallyInPieces(path,
                                             [](const PieceSink& write) {
                                               write(Bytes("z"));
                                               throw std::runtime_error("the source broke");
                                             }),
               std::runtime_error);
  EXPECT_EQ(ReadFileBytes(path), Bytes("abc"));
  // The failed attempt left no temporary file beside the target.
  EXPECT_EQ(Names(ListFolder(scratch.Text(), "*.*")), std::vector<std::string>{"out"});
  // A missing folder makes the replacement throw EInOutError, where CopyFile below returns a
  // failed Outcome instead.
  EXPECT_THROW(ReplaceFileAtomically(scratch.File("no\\such\\folder\\x"), Bytes("x")), EInOutError);
}

// Every name the file system takes can be replaced, in a path longer than MAX_PATH too.
TEST(FilesOnWindows, TakesTheLongestNamesInPathsPastMaxPath) {
  TempDir scratch;
  // Each length counts the whole name including the four characters of ".cds". With the scratch
  // folder in front, even the shortest makes a path longer than MAX_PATH.
  for (const std::size_t length : {std::size_t{238}, std::size_t{247}, std::size_t{255}}) {
    const std::string path = scratch.File(std::string(length - 4, 'n') + ".cds");
    // One byte holding the length, so a mixed-up file shows which loop pass wrote it; 255 still
    // fits in uint8_t.
    const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(length)};
    ReplaceFileAtomically(path, bytes);
    // The second call replaces an existing file, which the first, creating it, did not.
    ReplaceFileAtomically(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes) << length;
    const std::string copy = scratch.File(std::string(length - 4, 'c') + ".cds");
    EXPECT_TRUE(CopyFile(path, copy)) << length;
    EXPECT_EQ(ReadFileBytes(copy), bytes) << length;
    EXPECT_TRUE(DeleteFile(path)) << length;
    EXPECT_TRUE(DeleteFile(copy)) << length;
  }
  // A 256-character name is one past what the file system takes for a single name, so the
  // replacement throws.
  EXPECT_THROW(ReplaceFileAtomically(scratch.File(std::string(256, 'n')), Bytes("x")), EInOutError);
}

TEST(FilesOnWindows, CopyKeepsTheDateAndReplacesTheTargetWholeOrNotAtAll) {
  TempDir scratch;
  const std::string source = scratch.File("fuente ñ.ini");
  const std::string target = scratch.File("copia ñ.ini");
  ReplaceFileAtomically(source, Bytes("new"));
  ReplaceFileAtomically(target, Bytes("old"));
  // The target is read-only before the copy, yet the copy still replaces it.
  ASSERT_TRUE(SetReadOnlyAttribute(target));
  const double date = LocalToFloatDate({2009, 2, 13, 23, 31, 30, 500});
  ASSERT_TRUE(SetLastWriteTime(source, date));
  ASSERT_TRUE(CopyFile(source, target));
  EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
  // Compared exactly, so the half second given above must survive the copy too.
  EXPECT_EQ(LastWriteTime(target), date) << "the copy keeps the source's date";
  EXPECT_FALSE(GetFileAttributes(target)->read_only) << "a copy has the source's attributes";

  // A failed Outcome converts to false and carries the system's error number. Its Reason is the
  // text FromSystemError builds for that same number.
  const Outcome missing = CopyFile(scratch.File("missing"), target);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.ErrorNumber(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.Reason(), Outcome::FromSystemError(ERROR_FILE_NOT_FOUND).Reason());
  EXPECT_EQ(ReadFileBytes(target), Bytes("new")) << "a failed copy leaves the target";
  EXPECT_EQ(Names(ListFolder(scratch.Text(), "*.*")),
            (std::vector<std::string>{"copia ñ.ini", "fuente ñ.ini"}));
  // A copy into a missing folder reports failure without throwing.
  EXPECT_FALSE(CopyFile(source, scratch.File("no\\such\\folder\\a")));
}

TEST(FilesOnWindows, FailedCallsCarryTheSystemsErrorAndReason) {
  TempDir scratch;
  // Each outcome is computed when the array is built, so the three calls run in order before the
  // loop checks any of them.
  const struct {
    const char* what;
    Outcome outcome;
    DWORD error;
  } cases[] = {
      {"delete a missing file", DeleteFile(scratch.File("missing")), ERROR_FILE_NOT_FOUND},
      {"create a folder that exists", CreateFolder(scratch.Text()), ERROR_ALREADY_EXISTS},
      {"mark a missing file", SetReadOnlyAttribute(scratch.File("missing")), ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.outcome) << c.what;
    // ErrorNumber returns int, hence the cast of the DWORD constant.
    EXPECT_EQ(c.outcome.ErrorNumber(), static_cast<int>(c.error)) << c.what;
    EXPECT_FALSE(c.outcome.Reason().empty()) << c.what;
  }
}

TEST(WriteProbeOnWindows, AnswersForTheFolderAndLeavesNothing) {
  TempDir scratch;
  const std::string folder = scratch.File("Carpeta de trabajo ñ");
  ASSERT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(CanCreateFileIn(folder));
  // A trailing backslash names the same folder and is accepted.
  EXPECT_TRUE(CanCreateFileIn(folder + "\\"));
  // A probe that answered leaves nothing in the folder.
  EXPECT_TRUE(ListFolder(folder, "*.*").empty());
  // An old launcher's leftover does not stand in the way.
  ReplaceFileAtomically(folder + "\\ChecK.TMP", Bytes(""));
  EXPECT_TRUE(CanCreateFileIn(folder));
  EXPECT_FALSE(CanCreateFileIn(scratch.File("missing")));
  // A path to a file is answered no, not probed as if it were a folder.
  EXPECT_FALSE(CanCreateFileIn(folder + "\\ChecK.TMP")) << "a file is no folder";
}

// Killed at any instant of its probes, a process leaves no file behind: the system deletes
// the probe's file when the dead process's handle closes. The stand-in probes in a loop
// until it is killed.
TEST(WriteProbeOnWindows, AKillAtAnyInstantLeavesNoFile) {
  TempDir scratch;
  const std::wstring mode = L"probe:" + Wide(scratch.Text());
  ASSERT_TRUE(SetEnvironmentVariableW(L"XAMU_TEST_CHILD", mode.c_str()));
  // Delays from immediate to a tenth of a second land the kill at different points of the probe
  // loop.
  for (const DWORD kill_after_ms : {0, 1, 2, 5, 10, 20, 50, 100}) {
    std::wstring command = L"\"" + Wide(testing::StandInProgram()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    Sleep(kill_after_ms);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    // Checking the child is still running shows the kill below really interrupted it.
    EXPECT_EQ(code, STILL_ACTIVE) << "the stand-in ended before it was killed: it did not probe";
    // TerminateProcess gives the child no chance to clean up, so a missing file can only be the
    // system's doing.
    TerminateProcess(child.hProcess, 9);
    // Waiting until the process has ended makes sure its handles are closed before the folder is
    // listed.
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(Names(ListFolder(scratch.Text(), "*.*")), std::vector<std::string>{})
        << "killed after " << kill_after_ms << " ms";
  }
  // Cleared so later child processes do not inherit the probe mode.
  SetEnvironmentVariableW(L"XAMU_TEST_CHILD", nullptr);
}

// Another program holding `path` without sharing it, as a virus scanner or a sync client does
// with a new file, from the moment the object is made until `ms` milliseconds later (or until
// the object goes).
class HeldByAnotherProgram {
 public:
  // Sets the mode just for this child's start and clears it at once. It then waits up to 3000 × 10
  // ms, thirty seconds, for the child's ".held" marker, which shows the hold has begun. It throws
  // if the child never starts or never signals.
  HeldByAnotherProgram(const std::string& path, DWORD ms) {
    const std::wstring mode = L"hold:" + std::to_wstring(ms) + L":" + Wide(path);
    SetEnvironmentVariableW(L"XAMU_TEST_CHILD", mode.c_str());
    std::wstring command = L"\"" + Wide(testing::StandInProgram()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &child_);
    SetEnvironmentVariableW(L"XAMU_TEST_CHILD", nullptr);
    if (!started) throw std::runtime_error("the stand-in did not start");
    for (int i = 0; i < 3000 && !FileExists(path + ".held"); ++i) Sleep(10);
    if (!FileExists(path + ".held")) throw std::runtime_error("the stand-in did not hold the file");
    // The marker is deleted so it does not appear in the tests' folder listings.
    DeleteFileW(Wide(path + ".held").c_str());
  }
  // Kills the child whether or not its time has run out, and waits so the hold is gone before
  // anything else is cleaned up. Each test declares its TempDir before the holder, so the folder
  // outlives the hold.
  ~HeldByAnotherProgram() {
    TerminateProcess(child_.hProcess, 9);
    WaitForSingleObject(child_.hProcess, INFINITE);
    CloseHandle(child_.hThread);
    CloseHandle(child_.hProcess);
  }
  // Copying is refused because two copies would terminate and close the same handles twice.
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

 private:
  PROCESS_INFORMATION child_{};
};

struct FileChange {
  const char* name;
  std::function<Outcome(const std::string& held, const std::string& other)> change;
};

// ReplaceFileAtomically reports failure by throwing, so its entry returns a default Outcome and
// the test turns a throw into a failure. "copy over" writes into the held file, "copy from" reads
// out of it.
const FileChange kFileChanges[] = {
    {"replace",
     [](const std::string& held, const std::string&) {
       ReplaceFileAtomically(held, Bytes("nuevo"));
       return Outcome();
     }},
    {"copy over",
     [](const std::string& held, const std::string& other) { return CopyFile(other, held); }},
    {"copy from",
     [](const std::string& held, const std::string& other) { return CopyFile(held, other); }},
    {"delete", [](const std::string& held, const std::string&) { return DeleteFile(held); }},
};

// One moment of another program's hold costs a pause, not the synchronization.
TEST(HeldFilesOnWindows, AMomentsHoldIsWaitedOut) {
  for (const FileChange& c : kFileChanges) {
    // A fresh folder for each change, so one change's leftovers cannot touch the next.
    TempDir scratch;
    const std::string held = scratch.File("Paises.cds");
    const std::string other = scratch.File("otro.cds");
    ReplaceFileAtomically(held, Bytes("antiguo"));
    ReplaceFileAtomically(other, Bytes("otro"));
    const HeldByAnotherProgram holder(held, 1500);
    const DWORD start = GetTickCount();
    // Starts as a failure; it is overwritten by the change's result or by the message of what it
    // threw.
    Outcome done = Outcome::Failure("raised");
    try {
      done = c.change(held, other);
    } catch (const std::exception& e) {
      done = Outcome::Failure(e.what());
    }
    EXPECT_TRUE(done) << c.name << ": " << done.Reason();
    // At least half a second shows the call waited on the hold, not that the file was free.
    // Unsigned subtraction stays right across a wrap of the tick count.
    EXPECT_GE(GetTickCount() - start, 500u) << c.name << ": the file was held meanwhile";
    // ".*" asks for dot-named entries, the form the leftover test below treats as this library's
    // temporary files.
    EXPECT_EQ(Names(ListFolder(scratch.Text(), ".*")), std::vector<std::string>{})
        << c.name << ": no temporary file left";
  }
}

// A file held for good fails after about ten seconds, saying which file and why.
TEST(HeldFilesOnWindows, AHoldForGoodFailsNamingTheFileAndTheOtherProgram) {
  TempDir scratch;
  const std::string held = scratch.File("Paises.cds");
  ReplaceFileAtomically(held, Bytes("antiguo"));
  // A minute outlasts the roughly ten seconds of retrying, so the call must give up; the
  // destructor ends the hold.
  const HeldByAnotherProgram holder(held, 60'000);
  const DWORD start = GetTickCount();
  try {
    ReplaceFileAtomically(held, Bytes("nuevo"));
    ADD_FAILURE() << "replaced a file another program holds";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(held), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("another program has it open"), std::string::npos)
        << e.what();
  }
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 9'000u);
  // The window of nine to twenty seconds lets the retrying vary without allowing it to wait out
  // the whole hold.
  EXPECT_LT(waited, 20'000u);
  const Outcome deleted = DeleteFile(held);
  EXPECT_FALSE(deleted);
  EXPECT_NE(deleted.Reason().find("another program has it open"), std::string::npos)
      << deleted.Reason();
  // ReadFileBytes gives nullopt when it cannot open the file.
  EXPECT_EQ(ReadFileBytes(held), std::nullopt) << "still held, so not even readable";
}

TEST(LeftoverTempFilesOnWindows, OnlyOursAreRemoved) {
  TempDir scratch;
  // Each kept name differs from one of ours in one visible way: a suffix a character short, no
  // leading dot, nothing before the suffix, or another ".TMP" name.
  const std::vector<std::string> ours = {".Países.cds.xamu-Ab12Cd", ".probe.xamu-q1W2e3",
                                         "ChecK.TMP", "DA1F.TMP", "DAFFFF.TMP"};
  const std::vector<std::string> others = {".Paises.cds.xamu-Ab12C", "Paises.cds.xamu-Ab12Cd",
                                           ".xamu-Ab12Cd", "DATOS.TMP", "DA12345.TMP"};
  for (const auto& name : ours) ReplaceFileAtomically(scratch.File(name), Bytes("left"));
  for (const auto& name : others) ReplaceFileAtomically(scratch.File(name), Bytes("kept"));
  // A folder with a matching name must survive, so only files are removed.
  ASSERT_TRUE(CreateFolder(scratch.File(".d.cds.xamu-Zz9Zz9")));
  // The return value is the count removed, here the five names of ours.
  EXPECT_EQ(RemoveLeftoverTempFiles(scratch.Text()), ours.size());
  for (const auto& name : ours) EXPECT_FALSE(FileExists(scratch.File(name))) << name;
  for (const auto& name : others) EXPECT_TRUE(FileExists(scratch.File(name))) << name;
  EXPECT_TRUE(IsExistingFolder(scratch.File(".d.cds.xamu-Zz9Zz9")));
}

}  // namespace
}  // namespace xamu::platform
