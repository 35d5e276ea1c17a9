/*
 * Puts a file on disk in a fixed order: clear a read-only mark, replace the file atomically, check
 * freshness, then set and check the date and mark it read-only. PlaceProgramFile confines the name
 * to its folder before delegating. A failure of the first two steps returns at once, with fresh
 * and dated still false. After a successful write, every later step runs whatever an earlier check
 * found.
 */
#include "installation/place_file.h"

#include "installation/layout.h"
#include "installation/write_checks.h"
#include "platform/errors.h"

namespace xamu {

PlacementOutcome PlaceFile(const std::string& path,
                           std::initializer_list<std::span<const std::uint8_t>> parts,
                           const PlacementOptions& options, platform::FileSystem& archivos) {
  PlacementOutcome outcome;
  if (archivos.FileExists(path)) {
    if (platform::Outcome normal = archivos.SetNormalAttributes(path); !normal) {
      outcome.written = std::move(normal);
      return outcome;
    }
  }
  try {
    archivos.ReplaceFileAtomically(path, parts, options.executable);
  } catch (const Error& e) {
    outcome.written = platform::Outcome::OfKind(e.Kind(), e.what());
    return outcome;
  }
  outcome.written = platform::Outcome();
  outcome.fresh = ArchivoRecienGrabado(path, archivos);
  // True up front so that a placement asking no date passes the date check.
  outcome.dated = true;
  if (options.date) {
    FijarFechaDos(path, *options.date, archivos);
    // Marked before the check, so that a file dated wrong is still left read-only.
    if (options.read_only) (void)archivos.SetReadOnlyAttribute(path);
    outcome.dated = FechaGrabadaCercana(path, *options.date, archivos);
  } else if (options.read_only) {
    (void)archivos.SetReadOnlyAttribute(path);
  }
  return outcome;
}

PlacementOutcome PlaceProgramFile(const std::string& folder, const std::string& name,
                                  std::span<const std::uint8_t> bytes,
                                  const PlacementOptions& options, platform::FileSystem& archivos) {
  const std::optional<std::string> path = FileInFolder(folder, name);
  if (!path) {
    PlacementOutcome refused;
    refused.written =
        platform::Outcome::OfKind("", "a name that would leave its folder").About(name);
    return refused;
  }
  return PlaceFile(*path, {bytes}, options, archivos);
}

}  // namespace xamu
