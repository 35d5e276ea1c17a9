#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace xamu {

// How a file is to end up once placed.
struct PlacementOptions {
  bool executable = false;     // written with execute permission
  std::optional<double> date;  // the float date it must carry: set in the DOS form, checked
  bool read_only = false;      // marked read-only once dated
};

// What placing a file came to. Every step after a successful write runs whatever an
// earlier check said, so that a caller showing one notice per failed check sees each.
struct PlacementOutcome {
  // The file was replaced; when it failed, nothing changed on disk.
  platform::Outcome written = platform::Outcome::Failure("not written");
  bool fresh = false;  // its last write lies within 30 minutes of the clock
  bool dated = false;  // no date was asked for, or it reads back within 30 minutes of it

  explicit operator bool() const { return written && fresh && dated; }
};

// The one recipe for putting a file of the installation in place: a read-only mark on an
// existing file cleared (a mark that cannot be cleared refuses the file), the parts
// written over it atomically, then checked fresh, dated and marked as `options` ask. Raises
// nothing: a failure to write is an outcome with its reason. Any thread may call.
PlacementOutcome PlaceFile(const std::string& path,
                           std::initializer_list<std::span<const std::uint8_t>> parts,
                           const PlacementOptions& options, platform::FileSystem& archivos);

// The one recipe for a program file that arrived, fetched by the update or in an answer of
// the synchronization: `name`, as the server gave it, placed in `folder` by PlaceFile; a
// name that would lead out of `folder` is refused by a check, nothing written. `folder` is
// used as it stands, with its separator.
PlacementOutcome PlaceProgramFile(const std::string& folder, const std::string& name,
                                  std::span<const std::uint8_t> bytes,
                                  const PlacementOptions& options, platform::FileSystem& archivos);

}  // namespace xamu
