#include "installation/place_file.h"

#include "installation/write_checks.h"
#include "platform/errors.h"

namespace xamu {

PlacementOutcome PlaceFile(const std::string& path,
                           std::initializer_list<std::span<const std::uint8_t>> parts,
                           const PlacementOptions& options, platform::FileSystem& archivos) {
  PlacementOutcome outcome;
  if (archivos.FileExists(path)) {
    if (const platform::Outcome normal = archivos.SetNormalAttributes(path); !normal) {
      outcome.error_kind = "EInOutError";
      outcome.reason = normal.Reason();
      return outcome;
    }
  }
  try {
    archivos.ReplaceFileAtomically(path, parts, options.executable);
  } catch (const Error& e) {
    outcome.error_kind = e.Kind();
    outcome.reason = e.what();
    return outcome;
  }
  outcome.written = true;
  outcome.fresh = ArchivoRecienGrabado(path, archivos);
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

}  // namespace xamu
