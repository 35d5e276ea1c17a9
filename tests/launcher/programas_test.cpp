// The update list, the addresses of program files, and their placing.
#include "launcher/programas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "encoding/value_type.h"
#include "encoding/writer.h"
#include "launcher/cargar_xamu.h"
#include "launcher/colocar_programa.h"
#include "launcher/hand_off.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "support/files.h"
#include "support/recording_ui.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/test_publishers.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

namespace fs = std::filesystem;

// Builds an update list as the service sends it: name/date pairs inside a list, compressed. The
// writer's scope ends before the stream is moved into ComprimirArreglo.
TipoArregloByte Lista(const std::vector<std::pair<std::u16string, double>>& programas) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteListBegin();
    for (const auto& [nombre, fecha] : programas) {
      writer.WriteString(nombre);
      writer.WriteFloat(fecha);
    }
    writer.WriteListEnd();
  }
  return ComprimirArreglo(std::move(stream));
}

TEST(ListaProgramas, NamesAreUpperCasedAndTrimmedEachStillToBeFetched) {
  // Spaces and tabs around a name are trimmed and the name is upper-cased. A date is kept as
  // given, even 1.
  const auto programas = LeerListaProgramas(Lista({{u" xamu.exe\t", 45000.5}, {u"Setup.Dll", 1}}));
  ASSERT_EQ(programas.size(), 2u);
  EXPECT_EQ(programas[0].Archivo, "XAMU.EXE");
  EXPECT_DOUBLE_EQ(programas[0].Fecha, 45000.5);
  // Status true marks a program still to be fetched.
  EXPECT_TRUE(programas[0].Status);
  EXPECT_EQ(programas[1].Archivo, "SETUP.DLL");
}

TEST(ListaProgramas, ThatDoesNotDecodeIsRaised) {
  // Bytes that are not compressed data raise Error. Valid compressed data that starts with a
  // string instead of a list raises EReadError.
  EXPECT_THROW(LeerListaProgramas({1, 2, 3, 4, 5}), Error);
  MemoryStream sin_lista;
  TWriter(sin_lista).WriteString(u"X.EXE");
  EXPECT_THROW(LeerListaProgramas(ComprimirArreglo(std::move(sin_lista))), EReadError);
}

TEST(ListaProgramas, PresenceIgnoresLetterCase) {
  const std::vector<std::string> locales = {"XamuWEB.exe", "setup.dll"};
  EXPECT_TRUE(EstaPresente("XAMUWEB.EXE", locales));
  EXPECT_TRUE(EstaPresente("SETUP.DLL", locales));
  // Comparison is of whole names, so a prefix does not count as present.
  EXPECT_FALSE(EstaPresente("SETUP.DL", locales));
  // Two of the three listed programs are present locally.
  EXPECT_EQ(ContarPresentes({{"SETUP.DLL"}, {"OTRO.DLL"}, {"XAMUWEB.EXE"}}, locales), 2u);
}

TEST(DireccionPrograma, AlwaysOverPlainHttp) {
  // A lower-case https scheme becomes http. An upper-case HTTPS is left as it is, and a port is
  // kept.
  EXPECT_EQ(DireccionPrograma("https://servicios.example.com", "X.DLL"),
            "http://servicios.example.com/Programas/X.DLL");
  EXPECT_EQ(DireccionPrograma("HTTPS://a.example", "X.DLL"), "HTTPS://a.example/Programas/X.DLL");
  EXPECT_EQ(DireccionPrograma("http://127.0.0.1:8080", "X.DLL"),
            "http://127.0.0.1:8080/Programas/X.DLL");
}

TEST(DireccionPrograma, OnlyAPlainHostResolves) {
  // Only an http address whose remaining text is a resolvable host name passes.
  EXPECT_TRUE(ServidorResuelve("http://localhost"));
  EXPECT_FALSE(ServidorResuelve("http://localhost:8080"));  // the port stays in the name
  EXPECT_FALSE(ServidorResuelve("https://localhost"));
  EXPECT_FALSE(ServidorResuelve("http://0.0.0.0"));  // an address, but no server's
}

class ColocarPrograma_ : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three folders the launcher places files into must exist before any placing.
    for (const char* folder : {"Comp", "Work1", "ArchivosCDS"})
      fs::create_directory(dir_.Path() / folder);
    // Ends in a slash, the form DownloadDestinationOf and ListFolder are given.
    ruta_ = dir_.Path().string() + "/";
  }
  // The bytes are compressed and then written as an array into a stream, the form a download
  // buffer takes.
  MemoryStream Compressed(const TipoArregloByte& bytes) {
    MemoryStream stream;
    ArregloAStream(stream, ComprimirArreglo(MemoryStream(bytes)));
    return stream;
  }
  platform::Outcome Colocar(MemoryStream& buffer, const TipoSyncPrograma& programa) {
    return ColocarPrograma(buffer, programa, DownloadDestinationOf(ruta_, programa.Archivo),
                           publishers_, platform::RealFileSystem());
  }
  testing::TempDir dir_;
  std::string ruta_;
  PinnedPublishers publishers_;
  // The seconds are even, so the DOS form's two-second steps keep this date exactly.
  const double fecha_ = platform::LocalToFloatDate({2024, 5, 6, 7, 8, 10});
};

TEST_F(ColocarPrograma_, PlacesTheFileDecompressedReadOnlyWithTheServersDate) {
  const TipoArregloByte contenido = {'M', 'Z', 1, 2, 3};
  MemoryStream buffer = Compressed(contenido);
  // A DLL goes into Comp under its own name.
  ASSERT_TRUE(Colocar(buffer, {"SETUP.DLL", fecha_}));
  const std::string path = ruta_ + "Comp/SETUP.DLL";
  EXPECT_EQ(testing::ReadFile(path), contenido);
  // The placed file is left without owner write permission.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_NEAR(*platform::LastWriteTime(path), fecha_, 1e-6);

  // Placed again over the read-only file; a RES file as it arrived.
  MemoryStream again = Compressed({9});
  // Placing over that read-only file still succeeds and replaces its content.
  ASSERT_TRUE(Colocar(again, {"SETUP.DLL", fecha_}));
  EXPECT_EQ(testing::ReadFile(path), TipoArregloByte{9});
  MemoryStream res(TipoArregloByte{'R', 'E', 'S'});
  ASSERT_TRUE(Colocar(res, {"ICONOS.RES", fecha_}));
  EXPECT_EQ(testing::ReadFile(ruta_ + "Comp/ICONOS.RES"), (TipoArregloByte{'R', 'E', 'S'}));
}

TEST_F(ColocarPrograma_, RefusesANameThatLeavesItsFolderAndReportsDataThatDoesNotDecompress) {
  MemoryStream buffer = Compressed({1});
  // The check refuses the name before anything is written outside the installation.
  const platform::Outcome fuera = Colocar(buffer, {"../FUERA.DLL", fecha_});
  EXPECT_FALSE(fuera);
  EXPECT_EQ(fuera.Kind(), "") << "a check, not an error";
  EXPECT_FALSE(fs::exists(dir_.Path() / "FUERA.DLL"));
  MemoryStream basura(TipoArregloByte{'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4, 1, 2, 3});
  // Data that does not decompress is reported as an ESevenZipError with a reason.
  const platform::Outcome roto = Colocar(basura, {"SETUP.DLL", fecha_});
  EXPECT_FALSE(roto);
  EXPECT_EQ(roto.Kind(), "ESevenZipError");
  EXPECT_FALSE(roto.Reason().empty());
  EXPECT_FALSE(fs::exists(ruta_ + "Comp/SETUP.DLL")) << "nothing half-written";
}

TEST_F(ColocarPrograma_, AFileThatCannotBeWrittenIsAnErrorWithItsReason) {
  // Removing Comp makes the write fail with EInOutError.
  fs::remove(dir_.Path() / "Comp");  // the destination folder is gone
  MemoryStream buffer = Compressed({1});
  const platform::Outcome colocado = Colocar(buffer, {"SETUP.DLL", fecha_});
  EXPECT_FALSE(colocado);
  EXPECT_EQ(colocado.Kind(), "EInOutError");
  EXPECT_FALSE(colocado.Reason().empty());
}

TEST_F(ColocarPrograma_, ADateTheFileCannotKeepIsNotInPlace) {
  MemoryStream buffer = Compressed({1});
  // Before 1980 the file system's DOS form cannot hold the date.
  EXPECT_FALSE(Colocar(buffer, {"SETUP.DLL", platform::LocalToFloatDate({1975, 1, 1})}));
}

// Once a publisher is pinned, a fetched Windows program replaces the one in place only when
// its pinned publisher signed it; a refused one leaves the old file and nothing beside it.
TEST_F(ColocarPrograma_, AProgramImageIsPlacedOnlyWhenThePinnedPublisherSignedIt) {
  const testing::TestPublishers publishers;
  ASSERT_TRUE(publishers.Ready()) << publishers.Error();
  const testing::SignedPrograms programs = publishers.Programs();
  ASSERT_EQ(programs.error, "");
  std::vector<testing::PinCase> cases = publishers.Cases(programs);
  // Content that is not a program image is admitted whatever the pins are.
  cases.push_back({"not a program image", {'d', 'l', 'l'}, publishers.Pin('A'), true});
  for (const testing::PinCase& c : cases) {
    const std::string path = ruta_ + "XamuWEB.exe";
    // An earlier case may have left the file read-only, so write permission is restored before it
    // is rewritten.
    if (fs::exists(path)) fs::permissions(path, fs::perms::owner_all);
    testing::WriteFile(path, {'o', 'l', 'd'});
    publishers_ = PinnedPublishers(c.pins, "");
    MemoryStream buffer = Compressed(c.bytes);
    const platform::Outcome colocado = Colocar(buffer, {"XamuWEB.exe", fecha_});
    EXPECT_EQ(static_cast<bool>(colocado), c.admitted) << c.what << ": " << colocado.Described();
    const TipoArregloByte old = {'o', 'l', 'd'};
    EXPECT_EQ(testing::ReadFile(path), c.admitted ? c.bytes : old) << c.what;
    if (!c.admitted) {
      EXPECT_EQ(colocado.Kind(), "ESignatureError") << c.what;
      EXPECT_TRUE(colocado.Reason().starts_with("not signed by the pinned publisher"))
          << c.what << ": " << colocado.Reason();
    }
    // No temporary file matching *.xamu-* is left in the installation after either outcome.
    EXPECT_TRUE(platform::ListFolder(ruta_, "*.xamu-*").empty()) << c.what << ": nothing beside";
  }
}

TEST(CargarXamu, AMissingMainApplicationOrAFailedStartIsSaid) {
  testing::TempDir dir;
  EstadoLanzador estado;
  estado.RutaAplicacion = dir.Path().string() + "/";
  // English texts make the notice descriptions below predictable.
  CargarMensajes(estado.Mensajes, kIdiomaIngles);
  testing::RecordingUi ui;
  // Missing: notice 156 with the file's path on a line of its own.
  EXPECT_FALSE(CargarXamu(estado, 1, ui, platform::RealFileSystem()));
  // A failed hand-off also marks the launcher to finish.
  EXPECT_TRUE(estado.Sincronizacion.FinalizarLanzador);
  ASSERT_EQ(ui.avisos.size(), 1u);
  EXPECT_EQ(ui.avisos[0].CodigoError, kCodigoNoHallaPrograma);
  EXPECT_EQ(DescripcionAviso(estado.Mensajes, ui.avisos[0]),
            "Can not find file XamuWEB.exe\nContact your local dealer\n" + estado.RutaAplicacion +
                "XamuWEB.exe");

  // A main application that cannot be run: notice 156 with the system's error number.
  const std::pair<fs::perms, const char*> cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write, " (13)"},  // EACCES: not executable
      {fs::perms::owner_all, " (8)"},                             // ENOEXEC: not a program
  };
  for (const auto& [permissions, number] : cases) {
    std::ofstream(dir.Path() / "XamuWEB.exe") << "not a program";
    fs::permissions(dir.Path() / "XamuWEB.exe", permissions);
    ui.avisos.clear();
    estado.Sincronizacion.FinalizarLanzador = false;
    // A status left at 9 shows the notice always carries status 0, whatever the state held.
    estado.Sincronizacion.Status = 9;
    EXPECT_FALSE(CargarXamu(estado, 1, ui, platform::RealFileSystem()));
    ASSERT_EQ(ui.avisos.size(), 1u);
    EXPECT_EQ(ui.avisos[0].CodigoError, kCodigoNoHallaPrograma);
    EXPECT_EQ(ui.avisos[0].Status, 0);
    EXPECT_EQ(DescripcionAviso(estado.Mensajes, ui.avisos[0]),
              std::string("Can not find file XamuWEB.exe\nContact your local dealer") + number);
    EXPECT_EQ(estado.Mensajes.NoHallaPrograma,
              "Can not find file XamuWEB.exe\nContact your local dealer")
        << "the catalogue stays as it was";
    EXPECT_TRUE(estado.Sincronizacion.FinalizarLanzador);
  }

  // A Windows main application where no Wine can start it: the notice as for any failed
  // start, with the number of a program not found.
  const testing::ScopedEnvironment no_wine({{"PATH", "/nowhere"}, {"XAMU_WINE", nullptr}});
  std::ofstream(dir.Path() / "XamuWEB.exe", std::ios::binary) << "MZ\x90";
  ui.avisos.clear();
  EXPECT_FALSE(CargarXamu(estado, 1, ui, platform::RealFileSystem()));
  ASSERT_EQ(ui.avisos.size(), 1u);
  // The number 2 is ENOENT: the program to start it was not found.
  EXPECT_EQ(DescripcionAviso(estado.Mensajes, ui.avisos[0]),
            "Can not find file XamuWEB.exe\nContact your local dealer (2)");
}

}  // namespace
}  // namespace xamu
