#pragma once

#include <string>

#include "platform/file_system.h"

// The checks of a file just written (fresh, dated as asked) and the folder write probe of
// the format synchronization (not the installation's write-permission probe, which probes
// every subfolder). Each answers as a value and raises nothing.
namespace xamu {

// The file exists and its last write lies within 30 whole minutes of the local clock,
// either way (30 minutes 59 seconds still passes, 31 minutes does not).
bool ArchivoRecienGrabado(const std::string& path, platform::FileSystem& archivos);

// Sets the file's last write to `date` through the file system's DOS form (2-second steps);
// a date that form cannot hold leaves the time as written. Whether it was set is for the
// caller's check of FechaGrabadaCercana to tell.
void FijarFechaDos(const std::string& path, double date, platform::FileSystem& archivos);

// The file's date can be read back and lies within 30 whole minutes of `esperada`.
bool FechaGrabadaCercana(const std::string& path, double esperada, platform::FileSystem& archivos);

// Whether a file can be created in the folder, the probe leaving nothing there.
bool PuedeGrabarEnCarpeta(const std::string& folder, platform::FileSystem& archivos);

}  // namespace xamu
