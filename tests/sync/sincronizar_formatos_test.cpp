// The format synchronization driver against fake services, on a real folder.
#include "sync/sincronizar_formatos.h"

#include <gtest/gtest.h>

#include "encoding/compresion.h"
#include "encoding/writer.h"
#include "platform/file_times.h"
#include "platform/text_encoding.h"
#include "service/errors.h"
#include "service/estructura_paquetes.h"
#include "support/bytes.h"
#include "support/files.h"
#include "sync/sync_fixture.h"
#include "tables/data_packet.h"

namespace xamu {
namespace {

using testing::Entry;
using Call = testing::FaultyFileSystem::Call;

// Short program contents, compared byte for byte with what gets staged.
const TipoArregloByte kPrograma = {'#', '!', 'x', 'a', 'm', 'u'};

// What the driver left.
struct Result {
  std::int16_t CodigoError = 0;
  std::int32_t Status = 0;
  std::string texto_error;
};

// Runs the driver on the installation the environment points to.
Result RunDriver(const EntornoSincronizacion& entorno, const std::string& ruta) {
  Result r;
  CodigosSesion codigos;
  TipoArregloByte cds = {1, 2, 3};
  // The session uses client 17 and user 203, which come back in the notice test;
  // DebeSincronizarProgramas asks for program files as well as tables.
  SincronizarFormatos({.IDCliente = 17, .IDUsuario = 203, .DebeSincronizarProgramas = true},
                      codigos, cds, ruta, r.texto_error, entorno);
  r.CodigoError = codigos.CodigoError;
  r.Status = codigos.Status;
  return r;
}

// Holds one installation and one service; tests that need several runs make their own inside a
// loop instead.
class Driver : public ::testing::Test {
 protected:
  Result Run() { return RunDriver(in_.Entorno(service_), in_.ruta); }
  // The codes of the notices shown, in the order they were shown.
  std::vector<std::uint16_t> Notices() const {
    std::vector<std::uint16_t> codes;
    for (const DatosAviso& a : in_.ui.avisos) codes.push_back(a.CodigoError);
    return codes;
  }

  testing::Installation in_;
  testing::WholeAnswerService service_;
};

TEST_F(Driver, ProgramFilesAreStagedTablesBuiltAndTheInstallConfirmed) {
  // One entry of each kind: a program, a RES file, a known table, and an IDObjeto (500) that has
  // no table builder.
  service_.entradas = {Entry(1, "XamuReportes.exe", kPrograma),
                       Entry(1, "Iconos.ReS", kPrograma, false),
                       Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno")),
                       Entry(500, "Desconocida.cds", {1, 2, 3})};
  const Result r = Run();
  EXPECT_EQ(r.CodigoError, 0);
  EXPECT_EQ(r.Status, 99) << "the confirmation's answer";
  EXPECT_EQ(service_.confirmations, 1);
  EXPECT_EQ(r.texto_error, "");
  EXPECT_EQ(in_.paso, "T : 004");
  EXPECT_EQ(in_.fase, 600) << "the last entry's IDObjeto + 100";
  EXPECT_EQ(testing::ReadFile(in_.Path("Work1/XamuReportes.exe").string()), kPrograma);
  EXPECT_EQ(testing::ReadFile(in_.Path("Work1/Iconos.ReS").string()), kPrograma)
      << "a RES file is written as received";
  const double fecha = *platform::LastWriteTime(in_.Path("Work1/XamuReportes.exe").string());
  // 2.0 / 86400 is two seconds expressed in days, the unit of Fecha, so the time may differ from
  // the sent date by up to one 2-second step.
  EXPECT_NEAR(fecha, service_.entradas[0].Fecha, 2.0 / 86400) << "in 2-second steps";
  EXPECT_EQ(
      ReadDataPacket(testing::ReadFile(in_.Path("ArchivosCDS/Adjetivos.cds").string())).RowCount(),
      1u);
  EXPECT_FALSE(in_.Exists("ArchivosCDS/Desconocida.cds")) << "no builder, nothing written";
  // Every folder the driver prepares exists after the run.
  for (const char* folder : {"ArchivosCDS", "Temporales", "Work1", "Comp"})
    EXPECT_TRUE(std::filesystem::is_directory(in_.Path(folder))) << folder;
  EXPECT_TRUE(in_.ui.avisos.empty());
}

TEST_F(Driver, NamesWithAMeaningHoldBackTheTablesOrTheConfirmation) {
  struct Case {
    const char* nombre;
    bool tables_built;
  };
  // The launcher name leaves ArchivosCDS unwritten, while the mixed-case ini name lets the tables
  // be built; neither run confirms.
  for (const Case c : {Case{"LauncherXamuWEB.exe", false}, Case{"XAMUwebIP.ini", true}}) {
    testing::Installation in;
    testing::WholeAnswerService service;
    service.entradas = {Entry(1, c.nombre, kPrograma),
                        Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    EXPECT_EQ(r.CodigoError, 0) << c.nombre;
    EXPECT_TRUE(in.Exists(std::string("Work1/") + c.nombre)) << c.nombre;
    EXPECT_EQ(in.Exists("ArchivosCDS/Adjetivos.cds"), c.tables_built) << c.nombre;
    EXPECT_EQ(service.confirmations, 0) << c.nombre;
  }
}

TEST_F(Driver, AnEmptyAnswerPreparesTheFoldersAndConfirmsNothing) {
  EXPECT_EQ(Run().CodigoError, 0);
  EXPECT_TRUE(std::filesystem::is_directory(in_.Path("Comp")));
  EXPECT_EQ(in_.paso, "T : 004");
  EXPECT_EQ(service_.confirmations, 0);
}

TEST_F(Driver, AFalseOrFailedAnswerWritesNothing) {
  // An answer of false with code 0, and an answer of true with code 5: both stop before Work1 is
  // made, and the service's code comes back unchanged.
  for (const auto& [result, code] : {std::pair{false, 0}, std::pair{true, 5}}) {
    testing::Installation in;
    testing::WholeAnswerService service;
    service.result = result;
    service.code = static_cast<std::int16_t>(code);
    service.entradas = {Entry(1, "XamuReportes.exe", kPrograma)};
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    EXPECT_EQ(r.CodigoError, code);
    // The step shown stays at the download, "1 / 1".
    EXPECT_EQ(in.paso, "1 / 1");
    EXPECT_FALSE(in.Exists("Work1"));
  }
}

TEST_F(Driver, TheFirstFolderThatCannotBeWrittenStopsEverything) {
  struct Case {
    int probe;  // which probe's temporary file fails
    std::string folder;
  };
  // probe is the index of the probe whose temporary file fails: 1 is the installation folder
  // itself (an empty folder suffix), 2 is ArchivosCDS and 5 is Comp.
  for (const Case& c : {Case{1, ""}, Case{2, "ArchivosCDS"}, Case{5, "Comp"}}) {
    testing::Installation in;
    testing::WholeAnswerService service;
    service.entradas = {Entry(1, "XamuReportes.exe", kPrograma)};
    in.files.FailFrom(Call::kProbeFile, c.probe, "Permission denied");
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    EXPECT_EQ(r.texto_error, "Folder: " + in.ruta + c.folder + "is write protected");
    // The code stays 0: a write-protected folder is reported only through the text.
    EXPECT_EQ(r.CodigoError, 0);
    // The run stops at step "T : 003" with phase 1, before anything is staged.
    EXPECT_EQ(in.paso, "T : 003");
    EXPECT_EQ(in.fase, 1);
    EXPECT_FALSE(in.Exists("Work1/XamuReportes.exe"));
    EXPECT_EQ(service.confirmations, 0);
  }
}

// The program files staged before it are taken back, so that the install does not put one
// new file beside the old ones; what an earlier run left in Work1 stays.
TEST_F(Driver, AProgramFileThatCannotBeStagedShowsNotice24AndHoldsBackTheConfirmation) {
  struct Case {
    const char* what;
    Archivo1Sincronizacion entry;
    std::vector<std::uint16_t> notices;
  };
  Archivo1Sincronizacion old = Entry(1, "Viejo.exe", kPrograma);
  old.Fecha = 20000;  // 1954: its date cannot be set
  Archivo1Sincronizacion corrupt = Entry(1, "Roto.dll", {}, false);
  corrupt.Datos = {0xFF, 0xFF, 0xFF};  // raw DEFLATE that does not inflate
  // SampleData of 5000 bytes, cut to half of its compressed form, so the stream ends before its
  // final block.
  Archivo1Sincronizacion cut = Entry(1, "Roto.dll", testing::SampleData(5000, 3));
  cut.Datos.resize(cut.Datos.size() / 2);
  // A RES entry cut down to 2 of its 6 bytes.
  Archivo1Sincronizacion cut_res = Entry(1, "Roto.res", {1, 2, 3, 4, 5, 6}, false);
  cut_res.Datos.resize(2);
  const Case cases[] = {
      {"a date before 1980", old, {24}},
      {"a name leaving Work1", Entry(1, "../Fuera.exe", kPrograma), {24}},
      {"a separator of the other kind", Entry(1, "..\\Fuera.exe", kPrograma), {24}},
      {"data that does not decompress", corrupt, {24}},
      {"DEFLATE cut before its final block", cut, {24}},
      {"a RES file shorter than its announced length", cut_res, {24}},
  };
  for (const Case& c : cases) {
    testing::Installation in;
    testing::WholeAnswerService service;
    // A file from an earlier run is put in Work1 first, to show that the rollback takes back only
    // this run's files.
    std::filesystem::create_directory(in.Path("Work1"));
    testing::WriteFile(in.Path("Work1/Anterior.dll").string(), kPrograma);
    // Nuevo.dll is staged before the failing entry, so its removal shows the rollback; the table
    // after the failing entry shows that the second pass still runs.
    service.entradas = {Entry(1, "Nuevo.dll", kPrograma), c.entry,
                        Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    std::vector<std::uint16_t> notices;
    for (const DatosAviso& a : in.ui.avisos) {
      notices.push_back(a.CodigoError);
      // Each notice hides its code and carries the client's name.
      EXPECT_FALSE(a.MostrarCodigo) << c.what;
      EXPECT_EQ(a.NombreCliente, "Banco") << c.what;
    }
    EXPECT_EQ(notices, c.notices) << c.what;
    EXPECT_EQ(r.CodigoError, 0) << c.what << ": the second pass sets it back";
    EXPECT_TRUE(in.Exists("ArchivosCDS/Adjetivos.cds")) << c.what;
    EXPECT_EQ(service.confirmations, 0) << c.what;
    EXPECT_FALSE(in.Exists("Fuera.exe")) << c.what;
    EXPECT_FALSE(in.Exists("Work1/Roto.dll")) << c.what;
    EXPECT_FALSE(in.Exists("Work1/Roto.res")) << c.what;
    EXPECT_FALSE(in.Exists("Work1/Nuevo.dll")) << c.what << ": staged before it, taken back";
    EXPECT_TRUE(in.Exists("Work1/Anterior.dll")) << c.what << ": left by an earlier run";
  }
}

// Only data that fails to inflate is refused: a program file may validly be empty.
TEST_F(Driver, AnEmptyProgramFileIsStagedEmptyWithoutANotice) {
  const std::pair<const char*, TipoArregloByte> cases[] = {
      {"the 2 bytes of an empty DEFLATE stream", {0x03, 0x00}},
      {"no data at all", {}},
  };
  // Both forms have to stage a file of zero bytes without any notice.
  for (const auto& [what, datos] : cases) {
    testing::Installation in;
    testing::WholeAnswerService service;
    Archivo1Sincronizacion vacio = Entry(1, "Vacio.dll", datos, false);
    service.entradas = {vacio, Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    EXPECT_TRUE(in.ui.avisos.empty()) << what;
    EXPECT_EQ(r.CodigoError, 0) << what;
    ASSERT_TRUE(in.Exists("Work1/Vacio.dll")) << what;
    EXPECT_EQ(std::filesystem::file_size(in.Path("Work1/Vacio.dll")), 0u) << what;
  }
}

// A table large enough to come as 7z, its archive cut short: the table's own code, as for
// any table that does not decode, and nothing written.
TEST_F(Driver, ATableWhose7zDataIsCutEndsWithTheTablesCode) {
  // 2000 rows of three integers and a string make the stream large enough to be packed as 7z,
  // which the assertion below checks.
  MemoryStream stream;
  {
    TWriter w(stream);
    w.WriteListBegin();
    for (std::int32_t i = 0; i < 2000; ++i) {
      for (std::int32_t v : {std::int32_t{0}, i, std::int32_t{1}}) w.WriteInteger(v);
      w.WriteString(u"Adjetivo número " + Utf8ToUtf16(std::to_string(i)));
    }
    w.WriteListEnd();
  }
  Archivo1Sincronizacion whole = Entry(28, "Adjetivos.cds", stream.Take());
  ASSERT_TRUE(HasSevenZipSignature(whole.Datos));
  // The archive is cut to half and to one byte short of whole; both must end with 202 and write
  // nothing.
  for (const std::size_t kept : {whole.Datos.size() / 2, whole.Datos.size() - 1}) {
    testing::Installation in;
    testing::WholeAnswerService service;
    Archivo1Sincronizacion cut = whole;
    cut.Datos.resize(kept);
    service.entradas = {cut};
    const Result r = RunDriver(in.Entorno(service), in.ruta);
    EXPECT_EQ(r.CodigoError, 202) << kept;
    // A table that fails to decode shows no notice; only the code reports it.
    EXPECT_TRUE(in.ui.avisos.empty()) << kept;
    EXPECT_FALSE(in.Exists("ArchivosCDS/Adjetivos.cds")) << kept;
    EXPECT_EQ(service.confirmations, 0) << kept;
  }
  // The whole archive, in a new installation, is written, which shows that the cuts and not the
  // data caused the failures.
  testing::Installation in;
  testing::WholeAnswerService service;
  service.entradas = {whole};
  EXPECT_EQ(RunDriver(in.Entorno(service), in.ruta).CodigoError, 0) << "whole, it is written";
  EXPECT_TRUE(in.Exists("ArchivosCDS/Adjetivos.cds"));
}

TEST_F(Driver, AFailingTableEndsTheSecondPass) {
  // IDObjeto -8 with two bytes that do not decode; the phase is IDObjeto + 100, as in the first
  // test, so -8 + 100 = 92.
  service_.entradas = {Entry(-8, "Cuentas.cds", {0x07, 0x07}),
                       Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
  EXPECT_EQ(Run().CodigoError, 182);
  EXPECT_EQ(in_.fase, 92);
  EXPECT_FALSE(in_.Exists("ArchivosCDS/Adjetivos.cds")) << "later tables are not written";
  EXPECT_EQ(service_.confirmations, 0);
}

TEST_F(Driver, ATableThatCannotBeWrittenShowsNotice24WithTheSessionAndEndsThePass) {
  // The first table's name leads out of ArchivosCDS, so writing it fails with 24, and Adjetivos,
  // which comes after it, is never written.
  service_.entradas = {Entry(28, "../Fuera.cds", testing::AdjetivosStream(u"Bueno")),
                       Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
  const Result r = Run();
  EXPECT_EQ(r.CodigoError, 24);
  ASSERT_EQ(in_.ui.avisos.size(), 1u);
  const DatosAviso& a = in_.ui.avisos[0];
  EXPECT_EQ(a.CodigoError, 24);
  EXPECT_FALSE(a.MostrarCodigo);
  // Status, the client's name and the ids in the notice come from the session, not from the table.
  EXPECT_EQ(a.Status, 77);
  EXPECT_EQ(a.NombreCliente, "Banco");
  EXPECT_EQ(a.IDCliente, 17);
  EXPECT_EQ(a.IDUsuario, 203);
  EXPECT_FALSE(in_.Exists("Fuera.cds"));
  EXPECT_FALSE(in_.Exists("ArchivosCDS/Adjetivos.cds")) << "later tables are not written";
  EXPECT_EQ(service_.confirmations, 0);
}

TEST_F(Driver, A7zArchiveTheCodecRejectsEndsWithTheTablesCodeInsteadOfConfirming) {
  Archivo1Sincronizacion broken = Entry(28, "Adjetivos.cds", {}, false);
  // Bytes that the driver takes for a 7z archive but that the codec refuses.
  broken.Datos = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0x01};
  service_.entradas = {Entry(1, "XamuReportes.exe", kPrograma), broken};
  const Result r = Run();
  EXPECT_TRUE(in_.ui.avisos.empty()) << "a table that does not decode shows nothing itself";
  EXPECT_EQ(service_.confirmations, 0);
  EXPECT_EQ(in_.paso, "T : 004");
  EXPECT_EQ(r.CodigoError, 202);
  EXPECT_TRUE(in_.Exists("Work1/XamuReportes.exe")) << "what was written stays";
}

TEST_F(Driver, ServiceErrorsLeaveTheDriver) {
  // Any call to the service throws, and the driver lets the exception through to the caller.
  service_.on_call = [] { throw ESOAPHTTPException("Couldn't connect to server"); };
  EXPECT_THROW(Run(), ESOAPHTTPException);
  service_.on_call = nullptr;
  service_.entradas = {Entry(1, "XamuReportes.exe", kPrograma)};
  // The later of two entries of one name is the one staged.
  service_.entradas.push_back(Entry(1, "xamureportes.EXE", {'n', 'e', 'w'}));
  // Names are compared without regard to case: xamureportes.EXE replaces the file staged as
  // XamuReportes.exe.
  EXPECT_EQ(Run().CodigoError, 0);
  EXPECT_EQ(testing::ReadFile(in_.Path("Work1/XamuReportes.exe").string()),
            (TipoArregloByte{'n', 'e', 'w'}));
}

TEST_F(Driver, PacketsAreFetchedWhenTheSettingsAskForThem) {
  testing::FakeSincronizacion packets;
  const Archivo1Sincronizacion e = Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bien"));
  const std::size_t half = e.Datos.size() / 2;
  // The table's bytes are served in two packets, after a structure that lists the single entry.
  packets.packets = {TipoArregloByte(e.Datos.begin(), e.Datos.begin() + half),
                     TipoArregloByte(e.Datos.begin() + half, e.Datos.end())};
  packets.results = {true, true};
  packets.structure = ComprimirArreglo(EscribirEstructura({}, {e}));
  const EntornoSincronizacion entorno = in_.Entorno(packets);
  // These settings are changed after Entorno was made and are still seen: "generar 4096" among the
  // calls shows that the driver reads the settings when it runs.
  in_.settings.BloqueDeDatosStatus = true;
  in_.settings.BloqueDeDatosValor = 4096;
  const Result r = RunDriver(entorno, in_.ruta);
  // One generate call with the block size, then one fetch of 2 packets.
  EXPECT_EQ(packets.calls, (std::vector<std::string>{"generar 4096", "traer 2"}));
  EXPECT_EQ(r.CodigoError, 0);
  EXPECT_TRUE(in_.Exists("ArchivosCDS/Adjetivos.cds"));
  EXPECT_EQ(in_.paso, "T : 004");
  // The caption is put back to "Sincronizando" after the packets are fetched.
  EXPECT_EQ(in_.ui.textos.back(), "Sincronizando") << "the caption put back";
}

}  // namespace
}  // namespace xamu
