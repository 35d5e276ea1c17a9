// The one recipe for placing a file, on a real folder with faults on demand.
#include "installation/place_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "support/faulty_file_system.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace xamu {
namespace {

namespace fs = std::filesystem;
using Call = testing::FaultyFileSystem::Call;

// Read-only here means the owner write bit is clear.
bool ReadOnly(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

TEST(PlaceFile, WritesDatesAndMarksAsAsked) {
  testing::TempDir dir;
  const std::string path = dir.File("XAMU.EXE");
  // A local date and time, converted to the float date that the options and LastWriteTime use.
  const double fecha = platform::LocalToFloatDate({2024, 5, 6, 7, 8, 10});
  const TipoArregloByte a = {1, 2}, b = {3};

  // Two parts that must land in order, with the executable bit, this date and the read-only mark.
  const PlacementOutcome placed =
      PlaceFile(path, {a, b}, {.executable = true, .date = fecha, .read_only = true},
                platform::RealFileSystem());
  EXPECT_TRUE(placed);
  EXPECT_EQ(testing::ReadFile(path), (TipoArregloByte{1, 2, 3})) << "the parts in order";
  EXPECT_TRUE(ReadOnly(path));
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);
  // Float dates count days, so 1e-6 allows about 0.086 seconds.
  EXPECT_NEAR(*platform::LastWriteTime(path), fecha, 1e-6);

  // Again over the read-only file it left.
  const TipoArregloByte c = {9};
  EXPECT_TRUE(PlaceFile(path, {c}, {.executable = true, .date = fecha, .read_only = true},
                        platform::RealFileSystem()));
  EXPECT_EQ(testing::ReadFile(path), c);

  // Without a date or a mark: the time of writing, and writable.
  const std::string table = dir.File("tabla.cds");
  EXPECT_TRUE(PlaceFile(table, {a}, {}, platform::RealFileSystem()));
  EXPECT_FALSE(ReadOnly(table));
  // Without the executable option, the owner execute bit stays clear.
  EXPECT_EQ(fs::status(table).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(PlaceFile, EachFailureSaysWhatItLeft) {
  const double fecha = platform::LocalToFloatDate({2024, 5, 6, 7, 8, 10});
  struct Case {
    const char* name;
    std::function<void(testing::FaultyFileSystem&)> fault;
    double date;
    bool written, fresh, dated;
  };
  // Faults before the write leave the old bytes. After the write, written is set, and fresh and
  // dated tell the two checks apart. A 31-minute skew falls outside the 30 whole minutes a fresh
  // file allows, and a date before 1980 keeps the file fresh but undated.
  const Case cases[] = {
      {"read-only mark that cannot be cleared",
       [](auto& f) { f.FailFrom(Call::kSetAttributes, 1); }, fecha, false, false, false},
      {"replacement that fails", [](auto& f) { f.FailFrom(Call::kReplaceFile, 1); }, fecha, false,
       false, false},
      {"written, but the clock is 31 minutes off", [](auto& f) { f.SkewClock(31.0 / 1440); }, fecha,
       true, false, true},
      {"written, but a date before 1980 cannot be kept", [](auto&) {},
       platform::LocalToFloatDate({1975, 1, 1}), true, true, false},
      {"written, but its date cannot be read", [](auto& f) { f.FailFrom(Call::kLastWriteTime, 1); },
       fecha, true, false, false},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.File("SETUP.DLL");
    const TipoArregloByte previous = {7};
    // A previous one-byte file shows whether the new bytes replaced it.
    platform::ReplaceFileAtomically(path, previous);
    testing::FaultyFileSystem files;
    c.fault(files);
    const TipoArregloByte bytes = {1};
    const PlacementOutcome placed =
        PlaceFile(path, {bytes}, {.date = c.date, .read_only = true}, files);
    // Every case fails as a whole, whatever it left.
    EXPECT_FALSE(placed) << c.name;
    EXPECT_EQ(static_cast<bool>(placed.written), c.written) << c.name;
    EXPECT_EQ(placed.fresh, c.fresh) << c.name;
    EXPECT_EQ(placed.dated, c.dated) << c.name;
    EXPECT_EQ(testing::ReadFile(path), c.written ? bytes : previous) << c.name;
    if (c.written) {
      EXPECT_TRUE(ReadOnly(path)) << c.name << ": marked even when its checks fail";
    } else {
      // Unwritten placements carry an EInOutError kind and a reason.
      EXPECT_EQ(placed.written.Kind(), "EInOutError") << c.name;
      EXPECT_FALSE(placed.written.Reason().empty()) << c.name;
    }
    // The folder must hold only the placed file, whatever the failure.
    EXPECT_EQ(platform::ListFolder(dir.Path().string(), "*.*").size(), 1u)
        << c.name << ": no temporary left";
  }
}

}  // namespace
}  // namespace xamu
