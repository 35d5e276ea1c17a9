#pragma once

#include <optional>
#include <string>
#include <string_view>

// The installation on disk: the folders under RutaAplicacion and the files with a meaning
// there, named once, and how their paths are formed.
namespace xamu {

inline constexpr const char* kCarpetaArchivosCDS = "ArchivosCDS";
inline constexpr const char* kCarpetaTemporales = "Temporales";
inline constexpr const char* kCarpetaWork1 = "Work1";
inline constexpr const char* kCarpetaComp = "Comp";

// The launcher's own executable: the name the running-copy check looks for, and the
// update that stays staged in Work1.
inline constexpr const char* kNombreLauncher = "LauncherXamuWEB.exe";
// The main application the session is handed to.
inline constexpr const char* kNombreAplicacion = "XamuWEB.exe";
// The settings file, staged and installed like the program files.
inline constexpr const char* kArchivoConfiguracion = "XAMUwebIP.ini";
// The language file.
inline constexpr const char* kArchivoIdioma = "XamuWin.ini";

// `folder` + `name`, with a separator between unless `folder` ends with one (an empty
// folder is the root, as a path that begins with the separator).
std::string JoinPath(std::string folder, std::string_view name);

// `folder` followed by `name`, a name the service sent or a folder listed: none when it is
// no plain file name, which would lead out of `folder`. `folder` is used as it stands: with
// its separator, or as RutaAplicacion stands.
std::optional<std::string> FileInFolder(std::string_view folder, std::string_view name);

// A subfolder of RutaAplicacion with its trailing separator. RutaAplicacion is used as it
// stands, nothing put between it and the name: taken from the control file it may lack
// the separator, and the installation is then where that text leads.
std::string SubfolderPath(const std::string& RutaAplicacion, std::string_view subfolder);

// Which dot of a file name its extension starts after.
enum class Dot { kFirst, kLast };

// The text after the first or the last dot of `name`; nothing when it has no dot.
std::optional<std::string_view> TextAfterDot(std::string_view name, Dot dot);

// Whether the text after the last dot of `name` is `extension`, letter case ignored.
bool HasExtension(std::string_view name, std::string_view extension);

}  // namespace xamu
