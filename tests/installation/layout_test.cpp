// The installation's paths, the two readings of a file name's extension, and where each
// program file goes.
#include "installation/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "installation/destino.h"
#include "platform/paths.h"

namespace xamu {
namespace {

// A path written with "/" as it reads on this system.
std::string S(std::string path) {
  // Swaps every '/' for the platform's separator. Where that separator is '/', the path is
  // unchanged.
  std::replace(path.begin(), path.end(), '/', platform::kPathSeparator);
  return path;
}

TEST(JoinPath, PutsOneSeparatorBetween) {
  // JoinPath adds a separator only when the folder lacks one. An empty folder gives a path that
  // starts with one.
  EXPECT_EQ(JoinPath(S("/x"), "a.cds"), S("/x/a.cds"));
  EXPECT_EQ(JoinPath(S("/x/"), "a.cds"), S("/x/a.cds"));
  EXPECT_EQ(JoinPath("", "ChecK.TMP"), S("/ChecK.TMP"));
}

TEST(SubfolderPath, AppendsToRutaAplicacionAsItStands) {
  // Work1 is appended after the folder's own separator and ends with one.
  EXPECT_EQ(SubfolderPath(S("/x/"), kCarpetaWork1), S("/x/Work1/"));
  // A control file's folder without its separator is used as written.
  EXPECT_EQ(SubfolderPath(S("/x"), kCarpetaComp), S("/xComp/"));
}

// Every name from the service or a listing reaches a folder through here, and only a
// plain file name does.
TEST(FileInFolder, APlainNameStaysInItsFolderAnyOtherIsRefused) {
  EXPECT_EQ(FileInFolder("/x/Comp/", "Reportes.fr3"), "/x/Comp/Reportes.fr3");
  EXPECT_EQ(FileInFolder("/x", "XamuWEB.exe"), "/xXamuWEB.exe") << "the folder as it stands";
  // Three dots form a plain name, unlike "." and "..", which are refused below.
  EXPECT_EQ(FileInFolder("/x/", "..."), "/x/...");
  // Refused: empty and dot-only names, either separator, a drive prefix, an absolute path, and an
  // embedded NUL. The NUL is kept by the explicit length 6, where a C string would cut it short.
  const std::string_view names[] = {"",
                                    ".",
                                    "..",
                                    "../XamuWEB.exe",
                                    "a/b.cds",
                                    "a\\b.cds",
                                    "c:b.cds",
                                    "/etc/passwd",
                                    std::string_view("a\0.cds", 6)};
  for (const std::string_view name : names) {
    EXPECT_EQ(FileInFolder("/x/", name), std::nullopt) << name;
  }
}

TEST(Extension, FromTheFirstOrTheLastDot) {
  struct Case {
    const char* name;
    const char* first;  // nullptr: no dot
    const char* last;
  };
  // "A.B.EXE" is where the two readings part. "FIN." has a dot with nothing after it, which gives
  // an empty text rather than none.
  const Case cases[] = {
      {"XAMU.EXE", "EXE", "EXE"},
      {"A.B.EXE", "B.EXE", "EXE"},
      {"LEEME", nullptr, nullptr},
      {"FIN.", "", ""},
  };
  for (const Case& c : cases) {
    const auto first = TextAfterDot(c.name, Dot::kFirst);
    const auto last = TextAfterDot(c.name, Dot::kLast);
    EXPECT_EQ(first.has_value(), c.first != nullptr) << c.name;
    EXPECT_EQ(last.has_value(), c.last != nullptr) << c.name;
    // Both sides fall back to "(none)", so a missing value compares as text without being
    // dereferenced.
    EXPECT_EQ(first.value_or("(none)"), c.first ? c.first : "(none)") << c.name;
    EXPECT_EQ(last.value_or("(none)"), c.last ? c.last : "(none)") << c.name;
  }
  // HasExtension reads from the last dot, compares the whole extension and ignores case: lowercase
  // "res" matches "RES", and "RESX" does not.
  EXPECT_TRUE(HasExtension("iconos.res", "RES"));
  EXPECT_TRUE(HasExtension("A.B.EXE", "EXE"));
  EXPECT_FALSE(HasExtension("RES", "RES")) << "a name without a dot has no extension";
  EXPECT_FALSE(HasExtension("X.RESX", "RES"));
}

TEST(DownloadDestination, ByTheTextAfterTheFirstDot) {
  struct Case {
    const char* archivo;
    const char* carpeta;
    bool lanzador;
    bool comprimido;
    bool ejecutable;
  };
  // By the first-dot extension, XAMU.EXE goes to the folder and the launcher to Work1, both
  // executable. CDS tables go to ArchivosCDS, XAMUWEBIP.INI alone of the INI files goes to Work1,
  // and the rest, dotless LEEME included, go to Comp. ICONOS.RES alone is not compressed.
  const Case cases[] = {
      {"XAMU.EXE", "/x/", false, true, true},
      {"LAUNCHERXAMUWEB.EXE", "/x/Work1/", true, true, true},
      {"A.B.EXE", "/x/Comp/", false, true, false},  // the extension is B.EXE
      {"PAISES.CDS", "/x/ArchivosCDS/", false, true, false},
      {"XAMUWEBIP.INI", "/x/Work1/", false, true, false},
      {"OTRO.INI", "/x/Comp/", false, true, false},
      {"ICONOS.RES", "/x/Comp/", false, false, false},
      {"LEEME", "/x/Comp/", false, true, false},
  };
  for (const Case& c : cases) {
    const DownloadDestination d = DownloadDestinationOf(S("/x/"), c.archivo);
    EXPECT_EQ(d.carpeta, S(c.carpeta)) << c.archivo;
    EXPECT_EQ(d.es_lanzador, c.lanzador) << c.archivo;
    EXPECT_EQ(d.comprimido, c.comprimido) << c.archivo;
    EXPECT_EQ(d.ejecutable, c.ejecutable) << c.archivo;
  }
}

TEST(InstalledDestination, ProgramsIntoTheApplicationFolderTheRestIntoComp) {
  EXPECT_EQ(InstalledDestinationOf(S("/x/"), "XAMU.exe").carpeta, S("/x/"));
  EXPECT_TRUE(InstalledDestinationOf(S("/x/"), "XAMU.exe").programa);
  // From the last dot here, unlike a download's destination.
  EXPECT_EQ(InstalledDestinationOf(S("/x/"), "A.B.EXE").carpeta, S("/x/"));
  EXPECT_EQ(InstalledDestinationOf(S("/x/"), "SETUP.DLL").carpeta, S("/x/Comp/"));
  EXPECT_FALSE(InstalledDestinationOf(S("/x/"), "SETUP.DLL").programa);
  // A dotless name has no extension, so it is no program and goes to Comp.
  EXPECT_EQ(InstalledDestinationOf(S("/x/"), "EXE").carpeta, S("/x/Comp/"));
}

}  // namespace
}  // namespace xamu
