// Our archives checked by the 7-Zip command-line program, and its archives read by us.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "encoding/compresion.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace xamu {
namespace {

using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;

// Decodes the first item of an archive held in memory by running DescomprimirArreglo into a
// MemoryStream. The tests compare its bytes with what 7z was given.
TipoArregloByte Decompress(TipoArregloByte compressed) {
  MemoryStream out;
  DescomprimirArreglo(out, compressed);
  return out.Bytes();
}

// Each test gets its own TempDir. Every test is skipped before its body runs when no 7z program
// can be found on the path.
class SevenZipInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ProgramOnPath("7z"))
      GTEST_SKIP() << "the 7-Zip command-line program is not installed";
  }
  // Runs 7z and fails the test unless it succeeds.
  std::string SevenZip(std::vector<std::string> args, std::vector<std::string> env = {}) {
    // The program name goes first, so callers pass only the command and its switches.
    args.insert(args.begin(), "7z");
    const testing::CommandResult r = RunCommand(args, env);
    // EXPECT rather than ASSERT: a failed run is reported with its output and error streams, and
    // the test still goes on to its later checks.
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  testing::TempDir dir_;
};

TEST_F(SevenZipInterop, OurArchivePassesTheTestAndListsAsWritten) {
  // Numbers the archives ours-0.7z, ours-1.7z and ours-2.7z, so no zone reads an archive written
  // under another.
  int index = 0;
  for (const char* zone : {"UTC", "Europe/Berlin", "Australia/Sydney"}) {
    testing::ScopedTimeZone pinned(zone);
    const std::string path = dir_.File("ours-" + std::to_string(index++) + ".7z");
    const TipoArregloByte data = testing::SampleData(123456, 3);
    WriteFile(path, ComprimirArreglo(MemoryStream(data)));

    // 7z runs with the same TZ as the writer, so item times written at local midnight list as
    // 00:00:00 in each zone.
    const std::string tz = std::string("TZ=") + zone;
    EXPECT_NE(SevenZip({"t", path}, {tz}).find("Everything is Ok"), std::string::npos) << zone;
    const std::string listing = SevenZip({"l", "-slt", path}, {tz});
    // Only the text from the first dashed line on is searched, so archive-level lines cannot
    // satisfy the item checks. Without that line, find gives npos and substr throws
    // std::out_of_range.
    const std::string item = listing.substr(listing.find("----------"));
    // The newline keeps a longer size that starts with 123456 from matching.
    EXPECT_NE(item.find("Size = 123456\n"), std::string::npos) << item;
    EXPECT_NE(item.find("Method = LZMA:"), std::string::npos) << item;
    EXPECT_NE(item.find("Attributes = A\n"), std::string::npos) << item;
    EXPECT_NE(item.find("Modified = 1982-02-18 00:00:00"), std::string::npos) << zone << item;
    EXPECT_NE(item.find("Created = 1982-02-18 00:00:00"), std::string::npos) << zone << item;

    // Extracts to standard output and compares the raw bytes rather than a file on disk.
    const testing::CommandResult out = RunCommand({"7z", "e", "-so", path});
    EXPECT_EQ(TipoArregloByte(out.out.begin(), out.out.end()), data) << zone;
  }
}

struct CliForm {
  const char* name;
  std::vector<std::string> switches;
};

TEST_F(SevenZipInterop, ArchivesOfTheCliGiveTheirFirstItem) {
  const TipoArregloByte data = testing::SampleData(300000, 9);
  const std::string input = dir_.File("table.dat");
  WriteFile(input, data);
  const CliForm forms[] = {
      {"default LZMA2 with encoded header", {}},
      {"LZMA level 9", {"-m0=LZMA", "-mx9"}},
      // The literal and position bits at their edges, a dictionary smaller than the item, and
      // an end marker after the item: LZMA as our own decoder reads it.
      {"LZMA lc0 lp2 pb0", {"-m0=LZMA:lc0:lp2:pb0"}},
      {"LZMA lc8 pb4", {"-m0=LZMA:lc8:pb4"}},
      {"LZMA with a 64 KiB dictionary", {"-m0=LZMA:d64k"}},
      {"LZMA with an end marker", {"-m0=LZMA:eos"}},
      {"plain header", {"-mhc=off"}},
      {"PPMd", {"-m0=PPMd"}},
      {"BZip2", {"-m0=BZip2"}},
      {"Deflate", {"-m0=Deflate"}},
  };
  for (const CliForm& form : forms) {
    // The form's position in the array, 0 to 9, gives each form its own archive.
    const std::string archive =
        dir_.File(std::string("cli-") + std::to_string(&form - forms) + ".7z");
    std::vector<std::string> args = {"a", archive, input};
    args.insert(args.end(), form.switches.begin(), form.switches.end());
    SevenZip(args);
    EXPECT_EQ(Decompress(ReadFile(archive)), data) << form.name;
  }
}

TEST_F(SevenZipInterop, SeveralItemsGiveTheFirstOneListed) {
  const std::string first = dir_.File("a.dat");
  const std::string second = dir_.File("b.dat");
  WriteFile(first, testing::SampleData(40000, 1));
  WriteFile(second, testing::SampleData(50000, 2));
  const std::string archive = dir_.File("two.7z");
  // -ms=off writes a non-solid archive, with each item packed on its own.
  SevenZip({"a", archive, first, second, "-m0=LZMA", "-ms=off"});
  const std::string listing = SevenZip({"l", "-slt", archive});
  // The first Path line after the dashed line names the first item listed. The 7 skips "Path = ",
  // and 5 is the length of both a.dat and b.dat, which are then looked up in dir_.
  const std::size_t item0 = listing.find("Path = ", listing.find("----------"));
  const std::string first_name = listing.substr(item0 + 7, 5);
  EXPECT_EQ(Decompress(ReadFile(archive)), ReadFile(dir_.File(first_name))) << first_name;

  const std::string solid = dir_.File("solid.7z");
  SevenZip({"a", solid, first, second});
  // In the default solid archive, only the length of the first listed item is compared.
  EXPECT_EQ(Decompress(ReadFile(solid)).size(), ReadFile(dir_.File(first_name)).size());
}

TEST_F(SevenZipInterop, NamelessItemFromStandardInput) {
  const TipoArregloByte data = testing::SampleData(70000, 4);
  const std::string input = dir_.File("input.dat");
  WriteFile(input, data);
  const std::string archive = dir_.File("stdin.7z");
  // Goes through sh so the shell redirects the input file into 7z -si. The single quotes keep
  // paths with spaces whole.
  const testing::CommandResult r =
      RunCommand({"sh", "-c", "7z a -si '" + archive + "' < '" + input + "'"});
  // ASSERT: without an archive there is nothing to decode.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Decompress(ReadFile(archive)), data);
}

}  // namespace
}  // namespace xamu
