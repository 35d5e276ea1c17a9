// xamu-service as the launcher meets it: the real binary on loopback, called through the
// project's own clients, packet transfer and table builders.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "encoding/reader.h"
#include "encoding/value_type.h"
#include "encoding/writer.h"
#include "http_get.h"
#include "platform/file_times.h"
#include "platform/local_time.h"
#include "platform/text_encoding.h"
#include "service/clientes.h"
#include "service/errors.h"
#include "service/paquetes.h"
#include "support/no_system_proxy.h"
#include "support/recording_ui.h"
#include "support/run_command.h"
#include "support/service_process.h"
#include "support/temp_dir.h"
#include "sync/progreso_sincronizacion.h"
#include "tables/catalogo.h"
#include "tables/data_packet.h"
#include "tables/grabar_tabla.h"

extern char** environ;

namespace xamu {
namespace {

namespace fs = std::filesystem;
using testing::ServiceProcess;

// The client and user that AutenticarCliente answers from the sample content; Sync below passes
// the same numbers, 17 and 203, to xamu-tool on its command line.
constexpr std::int16_t kIDCliente = 17;
constexpr std::int16_t kIDUsuario = 203;
// The program files of the sample's programas folder, in the order the update list of
// AutenticarCliente names them; the tests expect only the .res file to travel uncompressed.
const std::vector<std::string> kProgramas = {"XamuReportes.exe", "XamuGraficos.dll",
                                             "XamuIconos.res"};

// Whole file as raw bytes, for comparing with what the service sends or sync installs; a file that
// cannot be opened reads as an empty array.
TipoArregloByte ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The parentheses around the first iterator keep this line from parsing as a function
  // declaration.
  return TipoArregloByte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates and rewrites the file; the tests rely on the running service seeing such edits to
// faults.ini, sesion.ini and the tables without being restarted.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Inflates in place: the bytes become the stream, DescomprimirStream replaces its contents, and
// Take hands the result back, for entries and program files that arrive compressed.
TipoArregloByte Decompressed(TipoArregloByte bytes) {
  MemoryStream stream(std::move(bytes));
  DescomprimirStream(stream);
  return stream.Take();
}

MemoryStream DecompressedStream(TipoArregloByte bytes) {
  MemoryStream stream;
  DescomprimirArreglo(stream, bytes);
  return stream;
}

// Runs `call` and returns the kind and message of the Error it raises ("" when none).
std::string RaisedError(const std::function<void()>& call) {
  // Only Error and its subclasses are caught; any other exception leaves this function and fails
  // the test. A typical result is "ESOAPHTTPException: Empty reply from server".
  try {
    call();
  } catch (const Error& e) {
    return e.Kind() + ": " + e.what();
  }
  return "";
}

// The user record as AutenticarCliente sends it: nine texts and the sign-up date.
struct Record {
  std::vector<std::string> texts;
  double FechaRegistro = 0;
  bool complete = false;  // nothing after the date
};

// Follows the record's layout strictly: nine UTF-16 strings turned into UTF-8, then one float;
// complete is false if anything follows the float, so a record with an extra value fails the tests
// that check it.
Record ReadRecord(const TipoArregloByte& arreglo) {
  MemoryStream stream = DecompressedStream(arreglo);
  TReader reader(stream);
  Record r;
  for (int i = 0; i < 9; ++i) r.texts.push_back(Utf16ToUtf8(reader.ReadString()));
  r.FechaRegistro = static_cast<double>(reader.ReadFloat());
  r.complete = reader.AtEnd();
  return r;
}

// A line counts once however often the fragment occurs in it, so on the request log the result is
// a number of requests; tests take differences of it to count what one call added.
std::size_t CountLines(const std::string& text, const std::string& fragment) {
  std::size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    count += line.find(fragment) != std::string::npos;
  return count;
}

// A fresh copy of the sample content for each test, served on a free port.
class XamuService : public ::testing::Test {
 protected:
  // Each test gets its own copy of the content and its own log, so the edits some tests make to
  // sesion.ini, faults.ini or the tables never reach another test or the sample.
  void SetUp() override {
    testing::ForgetSystemProxy();
    fs::copy(XAMU_SERVICE_SAMPLE_CONTENT, content_, fs::copy_options::recursive);
    service_ = std::make_unique<ServiceProcess>(
        XAMU_SERVICE_PATH,
        std::vector<std::string>{"--content", content_.string(), "--log", log_.string()});
    // The port must begin with a digit from 1 to 9, so port 0 or a leading zero fails here, before
    // any client uses Url().
    ASSERT_TRUE(std::regex_match(service_->FirstLine(),
                                 std::regex("listening on http://127\\.0\\.0\\.1:[1-9][0-9]*")))
        << service_->FirstLine();
  }

  // service_ stays null if copying the content threw; otherwise the service must stop with 0 for
  // the test to pass.
  void TearDown() override {
    if (service_) {
      EXPECT_EQ(service_->Stop(), 0);
    }
  }

  // Only the address is set; every other setting keeps its default, and each client below is made
  // anew from it on every call.
  ServiceSettings Settings() const {
    ServiceSettings s;
    s.URLServ = service_->Url();
    return s;
  }
  std::unique_ptr<ISincronizacion> Sincronizacion() const {
    return CrearClienteSincronizacion(Settings());
  }
  std::unique_ptr<IAutenticacionNEW> Autenticacion() const {
    return CrearClienteAutenticacion(Settings());
  }

  // Rewrites the whole fault file; an empty text leaves no faults in force, which the last run of
  // AProgramSetStagedBeforeAFailedRunIsInstalledWhole relies on.
  void SetFaults(const std::string& text) const { WriteText(content_ / "faults.ini", text); }
  std::string Log() const { return ReadText(log_); }

  // The answer of one synchronization, whole or in packets, with the call's boolean result and the
  // progress text the packet path writes.
  struct Answer : RespuestaSincronizacion {
    bool result = false;
    std::string PasoSincronizacion;
  };

  // One Sincronizar call that fills the entries, the three codes and ArregloFormatos of the
  // answer; the byte array passed with it stays empty.
  Answer Whole() const {
    Answer a;
    TipoArregloByte bytes;
    a.result = Sincronizacion()->Sincronizar(kIDCliente, kIDUsuario, a.entradas, bytes, 0, false,
                                             true, a.codes.CodigoError, a.codes.ProximaAccion,
                                             a.codes.Status, a.ArregloFormatos);
    return a;
  }

  // The packet path: SincronizarEnPaquetes through a RecordingUi, so the progress it reports ends
  // up in PasoSincronizacion and can be compared, for example with "T : 002".
  Answer InPackets(std::int16_t TamanoPaquete) const {
    Answer a;
    TipoArregloByte bytes;
    testing::RecordingUi ui;
    a.result = SincronizarEnPaquetes(
        *Sincronizacion(),
        {.IDCliente = kIDCliente,
         .IDUsuario = kIDUsuario,
         .DebeSincronizarProgramas = true,
         .TamanoPaquete = TamanoPaquete},
        bytes, a, ProgresoSincronizacion(ui, "Sincronizando", a.PasoSincronizacion));
    return a;
  }

  // SincronizarConfirmar through `settings`; returns the answered CodigoError.
  static std::int16_t Confirm(const ServiceSettings& settings) {
    // Starts at -1 so that a call which never sets the code cannot pass for a success of 0.
    std::int16_t codigo = -1;
    std::uint8_t accion = 0;
    std::int32_t status = 0;
    CrearClienteSincronizacion(settings)->SincronizarConfirmar(kIDUsuario, true, codigo, accion,
                                                               status, 0);
    return codigo;
  }
  // The same confirmation through this test's own service, so tests that set faults can see the
  // code it answers.
  std::int16_t Confirm() const { return Confirm(Settings()); }

  // Authenticates with an empty first argument and a fixed machine name; the session carries the
  // ids, names, codes, update list and user record that the tests check.
  SesionAutenticada Session() const {
    SesionAutenticada s;
    Autenticacion()->AutenticarCliente({}, "equipo-prueba", s);
    return s;
  }

  // dir_ is declared first because content_ and log_ are built from its path; members are
  // destroyed in reverse, so service_ goes before the folder it serves.
  testing::TempDir dir_;
  fs::path content_ = dir_.Path() / "content";
  fs::path log_ = dir_.Path() / "requests.log";
  std::unique_ptr<ServiceProcess> service_;
};

TEST_F(XamuService, AnswersOnBothAddressFormsAndLogsEachRequest) {
  // Both address forms reach the same loopback service; each round authenticates and confirms
  // once, which is what the four lines of the expected log record.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    ServiceSettings settings;
    settings.URLServ = "http://" + host + ":" + std::to_string(service_->Port());
    SesionAutenticada s;
    CrearClienteAutenticacion(settings)->AutenticarCliente({}, "equipo", s);
    EXPECT_EQ(s.IDUsuario, kIDUsuario) << host;
    EXPECT_EQ(Confirm(settings), 0) << host;
  }
  // Each request is one tab-separated line of method, path, SOAPAction, operation and HTTP status;
  // the exact text also fixes which path each client posts to for each address form.
  EXPECT_EQ(
      Log(),
      "POST\t/AutenticacionNEW.exe/soap/IAutenticacionNEW\t"
      "\"urn:AutenticacionNEWIntf-IAutenticacionNEW#AutenticarCliente\"\tAutenticarCliente\t200\n"
      "POST\t/Sincronizacion.exe/soap/ISincronizacion\t"
      "\"urn:SincronizacionIntf-ISincronizacion#SincronizarConfirmar\"\tSincronizarConfirmar\t200\n"
      "POST\t/AutenticacionNEWWAD.Prueba/soap/IAutenticacion\t"
      "\"urn:AutenticacionNEWIntf-IAutenticacionNEW#AutenticarCliente\"\tAutenticarCliente\t200\n"
      "POST\t/SincronizacionWAD.prueba/soap/ISincronizacion\t"
      "\"urn:SincronizacionIntf-ISincronizacion#"
      "SincronizarConfirmar\"\tSincronizarConfirmar\t200\n");
}

TEST_F(XamuService, AutenticarClienteOpensTheContentSession) {
  const SesionAutenticada s = Session();
  EXPECT_EQ(s.IDCliente, kIDCliente);
  EXPECT_EQ(s.IDUsuario, kIDUsuario);
  EXPECT_EQ(s.IDPais, 1);
  EXPECT_EQ(s.NombreCliente, "Grupo Financiero Altiplano");
  EXPECT_EQ(s.NombreUsuario,
            "Mar\xC3\xAD"
            "a Garc\xC3\xAD"
            "a L\xC3\xB3pez");
  EXPECT_EQ(s.codes.CodigoError, 0);

  // The update list: vaList, a name and a date per program file, vaNull.
  MemoryStream programas = DecompressedStream(s.ArregloProgramas);
  TReader lista(programas);
  lista.CheckValue(TValueType::vaList);
  for (const std::string& nombre : kProgramas) {
    ASSERT_FALSE(lista.EndOfList());
    EXPECT_EQ(Utf16ToUtf8(lista.ReadString()), nombre);
    // Each date in the list must equal, as a float date, the modification time of the matching
    // file in this test's content copy.
    EXPECT_EQ(static_cast<double>(lista.ReadFloat()),
              *platform::LastWriteTime((content_ / "programas" / nombre).string()));
  }
  // vaNull right after the last name means the list holds exactly the three program files.
  lista.CheckValue(TValueType::vaNull);

  const Record record = ReadRecord(s.ArregloDatosUsuario);
  EXPECT_EQ(record.texts,
            (std::vector<std::string>{
                "Grupo Financiero Altiplano, S.A. de C.V.",
                "Mar\xC3\xAD"
                "a Garc\xC3\xAD"
                "a L\xC3\xB3pez",
                "Av. Paseo de la Reforma 250, piso 12, Col. Ju\xC3\xA1rez, Ciudad de M\xC3\xA9xico",
                "52", "55", "5555-0123", "", "", "maria.garcia@altiplano.example"}));
  // The sign-up date is compared for exact equality with a fixed local time converted by
  // LocalToFloatDate.
  EXPECT_EQ(record.FechaRegistro, platform::LocalToFloatDate({2019, 3, 14, 9, 30, 0, 0}));
  EXPECT_TRUE(record.complete);
}

TEST_F(XamuService, GrabarDatosUsuariosStoresTheRecordForTheNextSession) {
  // Builds a record as GrabarDatosUsuarios takes it: client and user as 32-bit integers, then
  // eight UTF-16 texts, the whole compressed.
  const auto record = [](std::int16_t cliente, std::int16_t usuario, const std::string& nombre) {
    MemoryStream stream;
    {
      TWriter w(stream);
      w.WriteInteger(std::int32_t{cliente});
      w.WriteInteger(std::int32_t{usuario});
      for (const std::string& s :
           {nombre, std::string("Calle 5 de Mayo 12"), std::string("52"), std::string("33"),
            std::string("3333-4444"), std::string(""), std::string("3333-4445"),
            std::string("ana@altiplano.example")}) {
        w.WriteString(Utf8ToUtf16(s));
      }
    }
    return ComprimirArreglo(std::move(stream));
  };
  // Returns the CodigoError the service answers; accion and status are discarded.
  const auto grabar = [&](TipoArregloByte bytes) {
    std::int16_t codigo = 0;
    std::uint8_t accion = 0;
    std::int32_t status = 0;
    Autenticacion()->GrabarDatosUsuarios(codigo, accion, status, bytes);
    return codigo;
  };

  EXPECT_EQ(grabar(record(kIDCliente, 999, "Otra Persona")), 67);  // not the session's user
  EXPECT_EQ(grabar(record(kIDCliente, kIDUsuario, "Ana Torres")), 0);
  // Three bytes that do not decode raise an ERemotableException; rfind from position 0 can only
  // match at the start, so this checks the message's beginning and lets the detail after it vary.
  EXPECT_EQ(RaisedError([&] {
              grabar({1, 2, 3});
            }).rfind("ERemotableException: The user record does not decode", 0),
            0u);

  // The company and the sign-up date are the service's; the rest is what was stored.
  const Record stored = ReadRecord(Session().ArregloDatosUsuario);
  // The sent texts come back in order behind the company name, nine in all, the count ReadRecord
  // expects.
  EXPECT_EQ(stored.texts,
            (std::vector<std::string>{"Grupo Financiero Altiplano, S.A. de C.V.", "Ana Torres",
                                      "Calle 5 de Mayo 12", "52", "33", "3333-4444", "",
                                      "3333-4445", "ana@altiplano.example"}));
  EXPECT_EQ(stored.FechaRegistro, platform::LocalToFloatDate({2019, 3, 14, 9, 30, 0, 0}));
}

TEST_F(XamuService, EveryTableOfTheCatalogueBuildsItsDatasetFile) {
  // One whole answer; each entry is then built into a dataset file as the launcher would build it,
  // and read back.
  const Answer a = Whole();
  ASSERT_TRUE(a.result);
  EXPECT_EQ(a.codes.CodigoError, 0);
  EXPECT_EQ(a.ArregloFormatos, (TipoArregloSmallInt{1, 2, 3}));

  std::set<std::int16_t> served;
  testing::TempDir tables;
  for (const Archivo1Sincronizacion& e : a.entradas) {
    SCOPED_TRACE(e.Nombre);
    served.insert(e.IDObjeto);
    // Longitud must be the size of the compressed bytes as sent, not of the inflated table.
    EXPECT_EQ(e.Longitud, static_cast<std::int32_t>(e.Datos.size()));
    MemoryStream datos = DecompressedStream(e.Datos);
    std::int16_t codigo = 0;
    // Every entry goes through the same builder, chosen by its IDObjeto; a nonzero code stops the
    // test at that entry, named by the trace above.
    GrabarTablaCDS(e.IDObjeto, tables.Path().string(), e.Nombre, datos, codigo,
                   platform::RealFileSystem());
    ASSERT_EQ(codigo, 0);
    const DataPacket packet = ReadDataPacket(ReadBytes(tables.Path() / e.Nombre));
    // A packet with no rows fails, since every sample table is expected to hold some.
    EXPECT_GT(packet.RowCount(), 0u);
    // A packet table is saved with the columns the service put into it: the catalogue's.
    const EntradaCatalogo* tabla = BuscarTabla(e.IDObjeto);
    ASSERT_NE(tabla, nullptr);
    // A catalogue entry with no columns is one whose table declares its own, as IDObjeto 21 does
    // below; only the others are checked column by column.
    if (!tabla->columnas.empty()) {
      ASSERT_EQ(packet.columns.size(), tabla->columnas.size());
      for (std::size_t i = 0; i < packet.columns.size(); ++i) {
        EXPECT_EQ(packet.columns[i], DescribirColumna(tabla->columnas[i]));
      }
    }
  }
  std::set<std::int16_t> catalogue;
  for (const EntradaCatalogo& t : Catalogo()) catalogue.insert(t.IDObjeto);
  // The sets must match both ways: each catalogue table is served, and nothing outside the
  // catalogue is served from the sample.
  EXPECT_EQ(served, catalogue);

  // Values that need more than TWriter: a Boolean in Discriminado, fractional and whole
  // amounts, an escaped line break; and the columns IDObjeto 21 declares for itself.
  const auto dump = [&](const std::string& nombre) {
    // Runs xamu-tool cds-dump on a built file and returns its standard output, the columns and
    // rows as JSON text; a nonzero exit fails the test with the tool's error text.
    const testing::CommandResult r =
        testing::RunCommand({XAMU_TOOL_PATH, "cds-dump", (tables.Path() / nombre).string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  };
  EXPECT_NE(dump("Formatos.cds")
                .find("[1,0,1,\"Banca m\xC3\xBAltiple CNBV\",\"Bancos M\xC3\xA9xico\","
                      "\"BM-MX\",1,1,4,78,78,1,true,2000,2099,2,3]"),
            std::string::npos);
  EXPECT_NE(dump("Modelos.cds")
                .find("Revisi\xC3\xB3n anual.\",3,0.3333,0.3333,0.3334,0.125,0.125,0.25,1.0]"),
            std::string::npos);
  const std::string plantillas = dump("Plantillas.cds");
  // The file keeps the columns declared by the table's own source: names, types, and a width only
  // for the text column.
  EXPECT_TRUE(plantillas.starts_with(
      "{\"columns\":[{\"name\":\"IDPlantilla\",\"type\":\"int16\",\"width\":null},"
      "{\"name\":\"IDIdioma\",\"type\":\"int16\",\"width\":null},"
      "{\"name\":\"Descripcion\",\"type\":\"text\",\"width\":40},"
      "{\"name\":\"Paginas\",\"type\":\"int32\",\"width\":null},"
      "{\"name\":\"Activa\",\"type\":\"bool\",\"width\":null},"
      "{\"name\":\"CostoMensual\",\"type\":\"currency\",\"width\":null}]"))
      << plantillas;
  EXPECT_NE(plantillas.find("[2,1,\"Comparativo contra el estrato\",12,true,150.5]"),
            std::string::npos)
      << plantillas;
}

TEST_F(XamuService, PacketsReassembleIntoTheWholeAnswer) {
  const Answer whole = Whole();
  std::size_t total = 0;
  for (const Archivo1Sincronizacion& e : whole.entradas) total += e.Datos.size();
  // The bounds keep the cases meaningful: above 2000 there are several 1000-byte packets, and
  // below 32767 the total still fits the int16 packet size.
  ASSERT_GT(total, 2000u);
  ASSERT_LT(total, 32767u);

  struct Case {
    std::int16_t TamanoPaquete;
    std::size_t fetches;  // SincronizarTraerPaquetes calls
  };
  // Fetches are one fewer than packets, the first packet coming with the call that generates them.
  // With a total of 2500: 1000-byte packets give 3 packets and 2 fetches; 1251 gives 2 and 1; 2500
  // gives 1 and 0.
  const Case cases[] = {
      {1000, (total + 999) / 1000 - 1},
      {static_cast<std::int16_t>(total / 2 + 1), 1},
      {static_cast<std::int16_t>(total), 0},
      {0, 0},  // the whole answer in one packet
      {-5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.TamanoPaquete);
    // The log grows across cases, so this case's fetches are the difference between counts taken
    // before and after it.
    const std::size_t before = CountLines(Log(), "\tSincronizarTraerPaquetes\t200");
    const Answer a = InPackets(c.TamanoPaquete);
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.codes.CodigoError, 0);
    EXPECT_EQ(a.ArregloFormatos, whole.ArregloFormatos);
    EXPECT_EQ(a.entradas, whole.entradas);
    EXPECT_EQ(a.PasoSincronizacion, "T : 002");
    EXPECT_EQ(CountLines(Log(), "\tSincronizarTraerPaquetes\t200") - before, c.fetches);
  }
}

TEST_F(XamuService, ProgramFilesArriveAlikeByDownloadAndThroughTheService) {
  const auto get = [&](const std::string& nombre) {
    // Plain HTTP download from the /Programas/ path of the same service, which must answer 200.
    const testing::GetResponse r = testing::HttpGet(service_->Url() + "/Programas/" + nombre);
    EXPECT_EQ(r.status, 200) << nombre;
    return TipoArregloByte(r.body.begin(), r.body.end());
  };
  const auto whole = [&](const std::string& nombre) {
    TipoArregloByte bytes;
    Sincronizacion()->SincronizarProgramas(nombre, bytes);
    return bytes;
  };
  const auto packets = [&](const std::string& nombre) {
    auto client = Sincronizacion();
    TipoArregloByte bytes;
    std::int16_t n = 0;
    const bool result =
        client->SincronizarProgramasGenerarPaquetes(kIDUsuario, nombre, bytes, 100, n);
    // The first packet comes back with the generating call; the stream is positioned at its end so
    // TraerPaquetes appends the remaining packets after it.
    MemoryStream buffer(bytes);
    buffer.Seek(buffer.Size());
    TraerPaquetes(*client, kIDUsuario, n, buffer, bytes, result, {});
    return buffer.Take();
  };
  const std::pair<const char*, std::function<TipoArregloByte(const std::string&)>> ways[] = {
      {"GET", get},
      {"GET in lower case",
       [&](const std::string& n) {
         // The name is lowered before the request, so the service must find the file whatever the
         // case of its name.
         std::string lower = n;
         for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         return get(lower);
       }},
      {"SincronizarProgramas", whole},
      {"in packets", packets},
  };
  for (const std::string& nombre : kProgramas) {
    const TipoArregloByte file = ReadBytes(content_ / "programas" / nombre);
    // Files ending in .res are sent as stored; every other program file must be inflated before it
    // equals the file on disk.
    const bool stored = nombre.ends_with(".res");
    for (const auto& [way, fetch] : ways) {
      SCOPED_TRACE(nombre + " " + way);
      const TipoArregloByte received = fetch(nombre);
      EXPECT_EQ(stored ? received : Decompressed(received), file);
    }
  }
  EXPECT_EQ(testing::HttpGet(service_->Url() + "/Programas/Falta.exe").status, 404);
  // The SOAP path reports a missing file as a remote exception, where the download path answers
  // 404.
  EXPECT_EQ(RaisedError([&] { whole("Falta.exe"); }),
            "ERemotableException: No program file named Falta.exe");
}

TEST_F(XamuService, ServesNoLinkAndLogsEachRequestOnOneLine) {
  // A link in programas/ to a file elsewhere is not served, whatever it points to.
  const fs::path secret = dir_.Path() / "secret.txt";
  // The target exists and is readable, so a 404 can only come from refusing the link itself.
  WriteText(secret, "not for clients");
  fs::create_symlink(secret, content_ / "programas" / "Enlace.dll");
  EXPECT_EQ(testing::HttpGet(service_->Url() + "/Programas/Enlace.dll").status, 404);
  // A line break or a tab in a request's path stays inside its field.
  EXPECT_EQ(testing::HttpGet(service_->Url() + "/Programas/a%0Ab%09c%25.dll").status, 404);
  const std::string log = Log();
  // The characters are logged as sent, still percent-encoded, and a GET carries no SOAPAction or
  // operation, hence the two dashes.
  EXPECT_NE(log.find("GET\t/Programas/a%0Ab%09c%25.dll\t-\t-\t404\n"), std::string::npos) << log;
  // Exactly two GET lines: the link and the encoded path, neither split across lines.
  EXPECT_EQ(CountLines(log, "GET\t"), 2u);
}

TEST_F(XamuService, EightTricklingClientsBlockNoNinth) {
#if defined(__SANITIZE_THREAD__)
  // Many connections at once make ThreadSanitizer report copies inside Debian's
  // cpp-httplib, which is not built for it; silencing that library would also hide the
  // locking it does for us. The other builds run this test.
  GTEST_SKIP() << "not under ThreadSanitizer";
#endif
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    // Raw sockets, so each request can be left without its closing blank line.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(service_->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A request begun and never finished.
    const std::string start = "GET /Programas/XamuIconos.res HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(send(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    slow.push_back(fd);
  }
  EXPECT_EQ(testing::HttpGet(service_->Url() + "/Programas/XamuIconos.res").status, 200);
  // The ninth was served while the eight still waited, not after the service had given up
  // on them: each is still open, and the first is answered once it is finished.
  const std::string end = "\r\n";
  ASSERT_EQ(send(slow[0], end.data(), end.size(), 0), static_cast<ssize_t>(end.size()));
  char status[12];
  // MSG_WAITALL blocks until all 12 bytes arrive, exactly the length of "HTTP/1.1 200".
  ASSERT_EQ(recv(slow[0], status, sizeof status, MSG_WAITALL), static_cast<ssize_t>(sizeof status));
  EXPECT_EQ(std::string(status, sizeof status), "HTTP/1.1 200");
  for (const int fd : slow) close(fd);
}

TEST_F(XamuService, EachFaultGivesTheClientErrorItShould) {
  // The synchronization endpoint as the client builds it from the service URL, quoted in the text
  // of HTTP errors.
  const std::string sync = EndpointSincronizacion(service_->Url());
  struct Case {
    const char* faults;
    std::function<void()> call;
    std::string error;
  };
  // A [*] section applies to every operation and a named section to one; the third case shows the
  // named value, 502, winning over the general 503 for Sincronizar.
  const Case cases[] = {
      {"[Sincronizar]\nSoapFault=Base de datos no disponible\n", [&] { Whole(); },
       "ERemotableException: Base de datos no disponible"},
      {"[*]\nHttpStatus=503\n", [&] { Whole(); },
       "ESOAPHTTPException: Service Unavailable (503) - '" + sync + "'"},
      {"[*]\nHttpStatus=503\n[Sincronizar]\nHttpStatus=502\n", [&] { Whole(); },
       "ESOAPHTTPException: Bad Gateway (502) - '" + sync + "'"},
      {"[SincronizarConfirmar]\nCortar=1\n", [&] { Confirm(); },
       "ESOAPHTTPException: Empty reply from server"},
      {"[GET]\nCortar=1\n",
       [&] { testing::HttpGet(service_->Url() + "/Programas/XamuGraficos.dll"); },
       "ESOAPHTTPException: Empty reply from server"},
      {"[SincronizarTraerPaquetes]\nHttpStatus=500\n", [&] { InPackets(1000); },
       "ESOAPResponseError: Invalid SOAP Response"},
      {"[SincronizarGenerarPaquetes]\nPaqueteCorto=2\n", [&] { InPackets(1000); },
       "EReadError: Stream read error"},
      {"[SincronizarGenerarPaquetes]\nPaqueteFaltante=3\n", [&] { InPackets(1000); },
       "EReadError: Stream read error"},
      {"[AutenticarCliente]\nSoapFault=Usuario bloqueado\n", [&] { Session(); },
       "ERemotableException: Usuario bloqueado"},
  };
  // Each case rewrites faults.ini before its call, so one case's faults are gone by the next; no
  // restart happens in between.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    SetFaults(c.faults);
    EXPECT_EQ(RaisedError(c.call), c.error);
  }
  // Switched off again without a restart.
  fs::remove(content_ / "faults.ini");
  EXPECT_TRUE(InPackets(1000).result);
  // A connection cut on purpose is logged with dropped in the status field, at least once after
  // the SincronizarConfirmar case.
  EXPECT_GE(CountLines(Log(), "\tSincronizarConfirmar\tdropped"), 1u);
}

TEST_F(XamuService, CodesOfTheFaultFileReachEveryAnswer) {
  // Codes from a [*] section make every operation answer them instead of its normal result.
  SetFaults("[*]\nCodigoError=72\nStatus=9001\nProximaAccion=3\n");
  // Both paths must fail with the codes and no entries; the packet path must give up before asking
  // for any packet.
  for (const Answer& a : {Whole(), InPackets(1000)}) {
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.codes.CodigoError, 72);
    EXPECT_EQ(a.codes.Status, 9001);
    EXPECT_EQ(a.codes.ProximaAccion, 3);
    EXPECT_TRUE(a.entradas.empty());
  }
  EXPECT_EQ(CountLines(Log(), "SincronizarTraerPaquetes"), 0u);
  const SesionAutenticada s = Session();
  EXPECT_EQ(s.codes.CodigoError, 72);
  EXPECT_EQ(s.codes.Status, 9001);
  // Confirm returns just the CodigoError, so the same 72 reaches SincronizarConfirmar as well.
  EXPECT_EQ(Confirm(), 72);

  // A slow answer still arrives, late.
  SetFaults("[SincronizarConfirmar]\nDemoraMs=400\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Confirm(), 0);
  // steady_clock is used so a change of the wall clock cannot shorten or lengthen the measured
  // delay.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST_F(XamuService, ServesWhatTheContentHoldsNowWithoutARestart) {
  const Answer before = Whole();
  // Files changed in place after they were served: a table, and a program file whose size
  // stays the same.
  WriteText(content_ / "tablas" / "28_Adjetivos.cds.tsv",
            "IDCliente\tIDAdjetivo\tIDIdioma\tNombre\n0\t9\t1\tNuevo\n");
  const fs::path programa = content_ / "programas" / "XamuReportes.exe";
  std::string texto = ReadText(programa);
  // One character changes and the length stays, so the file is new in content only.
  texto[0] = '%';
  const fs::file_time_type fecha = fs::last_write_time(programa);
  WriteText(programa, texto);
  // The date is moved two seconds past the old one, so a file of the same size also differs in
  // date.
  fs::last_write_time(programa, fecha + std::chrono::seconds(2));
  TipoArregloByte descarga;
  Sincronizacion()->SincronizarProgramas("XamuReportes.exe", descarga);
  // SincronizarProgramas must send the edited bytes, not a form made when the file was served
  // before.
  EXPECT_EQ(Decompressed(descarga), ReadBytes(programa));

  std::string sesion = ReadText(content_ / "sesion.ini");
  // "Sincronizacion=" is 15 characters, so only the key is replaced and the two names land in
  // front of whatever value the line held.
  sesion.replace(sesion.find("Sincronizacion="), 15,
                 "Sincronizacion=XamuIconos.res, xamureportes.exe");
  WriteText(content_ / "sesion.ini", sesion);
  // An IDObjeto the catalogue does not know is served too; the launcher skips it.
  WriteText(content_ / "tablas" / "500_Extra.cds.tsv", "Id:int16\tTexto:text(10)\n7\tsiete\n");

  const Answer a = Whole();
  ASSERT_GE(a.entradas.size(), 3u);
  // The listed program files come first, in list order; the lower-case name is answered under the
  // file's own spelling.
  EXPECT_EQ(a.entradas[0].IDObjeto, 1);
  EXPECT_EQ(a.entradas[0].Nombre, "XamuIconos.res");
  EXPECT_EQ(a.entradas[0].Datos, ReadBytes(content_ / "programas" / "XamuIconos.res"));
  EXPECT_EQ(a.entradas[1].IDObjeto, 1);
  EXPECT_EQ(a.entradas[1].Nombre, "XamuReportes.exe");
  EXPECT_EQ(Decompressed(a.entradas[1].Datos),
            ReadBytes(content_ / "programas" / "XamuReportes.exe"));
  // The unknown IDObjeto 500 lies among the entries, yet the last entry is still IDObjeto 1300.
  EXPECT_EQ(a.entradas.back().IDObjeto, 1300);
  const auto extra = std::find_if(a.entradas.begin(), a.entradas.end(),
                                  [](const auto& e) { return e.IDObjeto == 500; });
  ASSERT_NE(extra, a.entradas.end());
  EXPECT_EQ(Decompressed(extra->Datos),
            (TipoArregloByte{0x01, 0x02, 0x07, 0x06, 0x05, 's', 'i', 'e', 't', 'e', 0x00}));
  // Finds the adjectives table by IDObjeto 28 in an answer; the dereference relies on that entry
  // being present.
  const auto adjetivos = [](const Answer& a) {
    return *std::find_if(a.entradas.begin(), a.entradas.end(),
                         [](const auto& e) { return e.IDObjeto == 28; });
  };
  EXPECT_EQ(Decompressed(adjetivos(a).Datos),
            (TipoArregloByte{0x01, 0x02, 0x00, 0x02, 0x09, 0x02, 0x01, 0x06, 0x05, 'N', 'u', 'e',
                             'v', 'o', 0x00}));
  // Rewriting the table moved its modification time, and the entry's date follows it.
  EXPECT_NE(adjetivos(a).Fecha, adjetivos(before).Fecha);
}

TEST(XamuServiceCommandLine, RefusesWhatItCannotServeAndStopsOnSigint) {
  testing::TempDir dir;
  const fs::path content = dir.Path() / "content";
  fs::copy(XAMU_SERVICE_SAMPLE_CONTENT, content, fs::copy_options::recursive);
  // This service keeps its port bound through all the cases, so the last case can ask for that
  // same port.
  ServiceProcess running(XAMU_SERVICE_PATH, {"--content", content.string()});
  ASSERT_TRUE(running.FirstLine().starts_with("listening on http://127.0.0.1:"));

  const fs::path broken = dir.Path() / "broken";
  fs::copy(content, broken, fs::copy_options::recursive);
  WriteText(broken / "tablas" / "6_Paises.cds.tsv",
            "IDPais\tIDPaisFD\tPaisActivo\tIDIdioma\tDescripcion\tNick\tIDMoneda\n"
            "1\t1\ttrue\t1\tM\xC3\xA9xico\tMEX\t1\nx\t2\ttrue\t1\tArgentina\tARG\t2\n");
  const std::string port = std::to_string(running.Port());
  const struct {
    std::vector<std::string> args;
    std::string err;
    int exit_code;  // 2 for a command line that does not fit, as xamu-tool's
  } cases[] = {
      {{}, "usage: xamu-service --content DIR [--port N] [--log FILE]\n", 2},
      {{"--content", content.string(), "--port", "70000"},
       "usage: xamu-service --content DIR [--port N] [--log FILE]\n",
       2},
      {{"--content", (dir.Path() / "none").string()},
       "xamu-service: " + (dir.Path() / "none" / "sesion.ini").string() + ": missing\n",
       1},
      {{"--content", broken.string()},
       "xamu-service: " + (broken / "tablas" / "6_Paises.cds.tsv").string() +
           " line 3: \"x\" is not a valid value for column IDPais\n",
       1},
      {{"--content", content.string(), "--port", port},
       "xamu-service: cannot listen on 127.0.0.1:" + port + "\n",
       1},
  };
  // Exit 2 for arguments that do not fit the usage, such as port 70000, above 65535; exit 1 for
  // content that fails to load or a port already taken.
  for (const auto& [args, err, exit_code] : cases) {
    std::vector<std::string> argv = {XAMU_SERVICE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const testing::CommandResult r = testing::RunCommand(argv);
    EXPECT_EQ(r.exit_code, exit_code) << r.err;
    // Every refusal writes only to standard error; standard output stays empty.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, err);
  }
  const testing::CommandResult help = testing::RunCommand({XAMU_SERVICE_PATH, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--content DIR"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("/usr/share/doc/xamu-launcher/xamu-service.md"), std::string::npos)
      << help.out;
  EXPECT_EQ(help.err, "");
  const testing::CommandResult version = testing::RunCommand({XAMU_SERVICE_PATH, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("xamu-service ")) << version.out;
  // The first service must still stop with 0 on SIGINT after all the refused starts beside it.
  EXPECT_EQ(running.Stop(SIGINT), 0);
}

TEST(XamuServiceCommandLine, ASignalAsSoonAsItListensStopsIt) {
  // The signal may come before the thread that accepts connections has begun; that used to
  // leave the service running for ever. The window is narrow, so the start is repeated.
  testing::TempDir dir;
  const fs::path content = dir.Path() / "content";
  fs::copy(XAMU_SERVICE_SAMPLE_CONTENT, content, fs::copy_options::recursive);
  for (int i = 0; i < 20; ++i) {
    // Each start waits for the first line and then signals at once, right after the service
    // listens.
    ServiceProcess running(XAMU_SERVICE_PATH, {"--content", content.string()});
    ASSERT_TRUE(running.FirstLine().starts_with("listening on")) << running.FirstLine();
    // Even starts get SIGINT and odd ones SIGTERM, ten of each.
    ASSERT_EQ(running.Stop(i % 2 == 0 ? SIGINT : SIGTERM), 0) << "start " << i;
  }
}

}  // namespace
}  // namespace xamu

namespace xamu {
namespace {

TEST_F(XamuService, XamuToolSincronizarGivesTheSameEntriesWholeAndInPackets) {
  // One call for the whole answer; its JSON output is the reference for the other options.
  const testing::CommandResult whole =
      testing::RunCommand({XAMU_TOOL_PATH, "sincronizar", service_->Url(), "1", "2"});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_TRUE(
      whole.out.starts_with("{\"result\":true,\"CodigoError\":0,\"ProximaAccion\":0,"
                            "\"Status\":0,\"entries\":[{\"IDObjeto\":"))
      << whole.out;
  // Exactly one line of the output holds the digest fields.
  EXPECT_EQ(CountLines(whole.out, "\"sha256\":\""), 1u);
  // Each date also as people read it, next to its raw form.
  EXPECT_TRUE(std::regex_search(
      whole.out,
      std::regex(
          R"("Fecha":[0-9.]+,"date":"20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-9]{2}:[0-9]{2}:[0-9]{2}")")))
      << whole.out.substr(0, 300);
  // Asking for 700-byte packets must change nothing in the output, digests included.
  const testing::CommandResult packets = testing::RunCommand(
      {XAMU_TOOL_PATH, "sincronizar", service_->Url(), "1", "2", "--paquetes", "700"});
  ASSERT_EQ(packets.exit_code, 0) << packets.err;
  EXPECT_EQ(packets.out, whole.out);
  // --verbose: each exchange on standard error, the output as it was.
  const testing::CommandResult verbose =
      testing::RunCommand({XAMU_TOOL_PATH, "sincronizar", service_->Url(), "1", "2", "--verbose"});
  EXPECT_EQ(verbose.out, whole.out);
  EXPECT_TRUE(verbose.err.starts_with("POST " + service_->Url() + "/Sincronizacion.exe/soap/"))
      << verbose.err;
  EXPECT_NE(verbose.err.find("#Sincronizar proxy none: HTTP 200 in "), std::string::npos)
      << verbose.err;
  // --no-digest: the same answer without the digests.
  const testing::CommandResult bare = testing::RunCommand(
      {XAMU_TOOL_PATH, "sincronizar", service_->Url(), "1", "2", "--no-digest"});
  // Removing every digest field and its leading comma from the full output must give exactly the
  // --no-digest output.
  EXPECT_EQ(bare.out, std::regex_replace(whole.out, std::regex(R"(,"sha256":"[0-9a-f]{64}")"), ""));
  EXPECT_EQ(CountLines(bare.out, "sha256"), 0u);

  SetFaults("[*]\nSoapFault=Servicio detenido\n");
  const testing::CommandResult fault =
      testing::RunCommand({XAMU_TOOL_PATH, "sincronizar", service_->Url(), "1", "2"});
  EXPECT_EQ(fault.exit_code, 1);
  // The fault goes to standard error with the tool's prefix, in the same kind-and-message form
  // RaisedError builds.
  EXPECT_EQ(fault.err, "xamu-tool: ERemotableException: Servicio detenido\n");
}

}  // namespace
}  // namespace xamu

namespace xamu {
namespace {

// An installation folder that xamu-tool sync brings up to date from the running service.
class XamuToolSync : public XamuService {
 protected:
  // Writes the settings file, with this test's service as URLServ followed by any extra lines, and
  // runs xamu-tool sync on the installation for client 17 and user 203.
  testing::CommandResult Sync(const std::string& settings) {
    WriteText(install_.Path() / "XAMUwebIP.ini",
              "[XAMUWIN]\nURLServ=" + service_->Url() + "\n" + settings);
    return testing::RunCommand(
        {XAMU_TOOL_PATH, "sync", install_.Path().string(), "--cliente", "17", "--usuario", "203"});
  }
  testing::TempDir install_;
};

// doctor checks an installation the way the launcher will, and changes nothing.
TEST_F(XamuToolSync, DoctorChecksAnInstallationAndGoesOnPastEachFailure) {
  // The vendor's main application is a Windows program; a stand-in Wine is there to start it.
  WriteText(install_.Path() / "XamuWEB.exe", "MZ\x90");
  const fs::path wine = install_.Path() / "bin" / "wine";
  fs::create_directories(wine.parent_path());
  WriteText(wine, "#!/bin/sh\n");
  // owner_all gives read, write and execute to the owner, so the script can be run as a program.
  fs::permissions(wine, fs::perms::owner_all);
  // Rewrites the settings before each check and passes the Wine program through XAMU_WINE, so each
  // case controls both.
  const auto doctor = [&](const fs::path& folder, const std::string& settings,
                          const std::string& wine_program) {
    WriteText(install_.Path() / "XAMUwebIP.ini",
              "[XAMUWIN]\nURLServ=" + service_->Url() + "\n" + settings);
    return testing::RunCommand({XAMU_TOOL_PATH, "doctor", folder.string()},
                               {"XAMU_WINE=" + wine_program});
  };
  // An installation that was synchronized once.
  ASSERT_EQ(Sync("").exit_code, 0);
  // POST requests so far, so the doctor's own requests can be counted as a difference.
  const std::size_t posts_before = CountLines(Log(), "POST");
  const testing::CommandResult good = doctor(install_.Path(), "", wine.string());
  EXPECT_EQ(good.exit_code, 0) << good.out << good.err;
  const std::string with_wine =
      " is a Windows program, started through Wine (" + wine.string() + ")\n";
  // Fragments, each looked for anywhere in the output; some are whole lines and some only a line's
  // start, where a path or address follows.
  const std::string expected[] = {
      std::string("ok       folder: "),
      "ok       write access: the launcher and the synchronization can write in every folder "
      "they use\n",
      "ok       publishers: none pinned: program files are installed unchecked\n",
      "ok       service host: 127.0.0.1 resolves\n",
      "/Programas/xamu-doctor-no-such-file.txt answered 404\n",
      "ok       synchronization service: ",
      "ok       authentication service: ",
      "ok       ArchivosCDS: 31 dataset files load, each table there\n",
      std::string("ok       main application: "),
      with_wine};
  for (const std::string& line : expected) {
    EXPECT_NE(good.out.find(line), std::string::npos) << line << "\n" << good.out;
  }
  EXPECT_EQ(good.out.find("failed"), std::string::npos) << good.out;
  EXPECT_EQ(CountLines(Log(), "GET\t/Programas/xamu-doctor-no-such-file.txt"), 1u) << Log();
  // Of the services only an operation that none has was asked for, which changes nothing.
  EXPECT_EQ(CountLines(Log(), "POST") - posts_before, 2u) << Log();
  EXPECT_EQ(CountLines(Log(), "XamuDoctorNoOperation"), 2u) << Log();
  // A pinned publisher given in upper case is reported in lower case, with where it came from.
  const testing::CommandResult pinned =
      doctor(install_.Path(), "FirmantesProgramas=" + std::string(64, 'A') + "\n", wine.string());
  EXPECT_NE(pinned.out.find("ok       publishers: " + std::string(64, 'a') +
                            ", from FirmantesProgramas in XAMUwebIP.ini\n"),
            std::string::npos)
      << pinned.out;

  // The cases run in order and build on one another: Roto.cds is made by one case and removed by
  // the next, ArchivosCDS is then emptied, and Comp finally becomes a file. Reordering them
  // changes what each one sees.
  const struct {
    const char* name;
    std::function<fs::path()> make;
    const char* settings;
    const char* failed;
  } cases[] = {
      {"a folder that does not exist", [&] { return install_.Path() / "nowhere"; }, "",
       "failed   folder: "},
      {"a file", [&] { return install_.Path() / "XamuWEB.exe"; }, "", " is not a folder\n"},
      {"broken settings", [&] { return install_.Path(); }, "PasswordProxy=0a0\n",
       "failed   settings: "},
      {"a dataset file that does not load",
       [&] {
         fs::create_directories(install_.Path() / "ArchivosCDS");
         WriteText(install_.Path() / "ArchivosCDS" / "Roto.cds", "xx");
         return install_.Path();
       },
       "", "failed   ArchivosCDS: do not load: Roto.cds ("},
      {"a table missing",
       [&] {
         fs::remove(install_.Path() / "ArchivosCDS" / "Roto.cds");
         fs::remove(install_.Path() / "ArchivosCDS" / "Paises.cds");
         return install_.Path();
       },
       "", "but no file holds 1 of the catalogue's tables (IDObjeto 6); start the launcher"},
      {"no table at all",
       [&] {
         fs::remove_all(install_.Path() / "ArchivosCDS");
         fs::create_directories(install_.Path() / "ArchivosCDS");
         return install_.Path();
       },
       "", "failed   ArchivosCDS: no dataset files: the tables were never synchronized"},
      // What the synchronization probes and cannot write in, whoever runs it.
      {"a folder it cannot write in",
       [&] {
         fs::remove_all(install_.Path() / "Comp");
         WriteText(install_.Path() / "Comp", "not a folder");
         return install_.Path();
       },
       "", "failed   write access: cannot write in "},
      {"no Wine to start the main application", [&] { return install_.Path(); }, "",
       " is a Windows program and Wine is needed to start it: install the package wine, or "
       "name the Wine program in XAMU_WINE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the last case points XAMU_WINE at a path that does not exist; the others keep the
    // working script.
    const bool no_wine = std::string(c.name).starts_with("no Wine");
    const testing::CommandResult r =
        doctor(c.make(), c.settings, no_wine ? "/nowhere/wine" : wine.string());
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.failed), std::string::npos) << r.out;
    // The main application line is the last check listed above; finding it shows doctor went on
    // past the failure.
    EXPECT_NE(r.out.find(" main application: "), std::string::npos) << "went on: " << r.out;
  }

  // A web server that is not the SOAP service: an address that serves only files.
  WriteText(install_.Path() / "XAMUwebIP.ini",
            "[XAMUWIN]\nURLServ=" + service_->Url() + "/Programas\n");
  const testing::CommandResult web =
      testing::RunCommand({XAMU_TOOL_PATH, "doctor", install_.Path().string()});
  EXPECT_NE(web.out.find("failed   synchronization service: " + service_->Url() +
                         "/Programas/Sincronizacion.exe/soap/ISincronizacion does not answer "
                         "as the SOAP service"),
            std::string::npos)
      << web.out;

  // The host is read from the address as an address: an IPv6 one whole, not as "[".
  WriteText(install_.Path() / "XAMUwebIP.ini", "[XAMUWIN]\nURLServ=http://[::1]:9\n");
  // Only the host's part of the report is checked here, not whether anything answers on port 9.
  const testing::CommandResult v6 =
      testing::RunCommand({XAMU_TOOL_PATH, "doctor", install_.Path().string()});
  EXPECT_NE(v6.out.find(" service host: ::1 "), std::string::npos) << v6.out;
  // A web server that does not answer: where program updates come from, and what to check.
  WriteText(install_.Path() / "XAMUwebIP.ini", "[XAMUWIN]\nURLServ=http://127.0.0.1:9\n");
  const testing::CommandResult down =
      testing::RunCommand({XAMU_TOOL_PATH, "doctor", install_.Path().string()});
  EXPECT_NE(down.out.find("; program updates download from there: check URLServ in "
                          "XAMUwebIP.ini, the proxy, and that the vendor's web server runs\n"),
            std::string::npos)
      << down.out;
}

TEST_F(XamuToolSync, InstallsEveryTableAndProgramFileWholeAndInPackets) {
  std::string sesion = ReadText(content_ / "sesion.ini");
  // The three program files go in front of the list, so every one is synchronized.
  sesion.replace(sesion.find("Sincronizacion="), 15,
                 "Sincronizacion=XamuReportes.exe, XamuGraficos.dll, XamuIconos.res");
  WriteText(content_ / "sesion.ini", sesion);
  for (const char* settings : {"", "BloqueDeDatosStatus=1\nBloqueDeDatosValor=700\n"}) {
    // ArchivosCDS is removed before each pass, so the 31 files counted below come from that pass
    // alone.
    fs::remove_all(install_.Path() / "ArchivosCDS");
    // What a killed older launcher's probes left is swept, as a launcher's start does.
    fs::create_directories(install_.Path() / "Temporales");
    const fs::path leftovers[] = {install_.Path() / "ChecK.TMP",
                                  install_.Path() / "Temporales" / "DA1C.TMP"};
    for (const fs::path& leftover : leftovers) WriteText(leftover, "left");
    const testing::CommandResult r = Sync(settings);
    // The leftovers must be gone before the run's result is even looked at.
    for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    ASSERT_EQ(r.exit_code, 0) << settings << r.err << r.out;
    // The whole standard output is fixed: codes, empty error text, phase and the last progress
    // step.
    EXPECT_EQ(r.out, "CodigoError=0\nTextoError=\nFase=1400\nPasoSincronizacion=T : 004\n")
        << settings;
    std::size_t tables = 0;
    for (const auto& entry : fs::directory_iterator(install_.Path() / "ArchivosCDS")) {
      const testing::CommandResult dump =
          testing::RunCommand({XAMU_TOOL_PATH, "cds-dump", entry.path().string()});
      EXPECT_EQ(dump.exit_code, 0) << entry.path() << dump.err;
      ++tables;
    }
    EXPECT_EQ(tables, 31u) << settings;
    const fs::path programas = content_ / "programas";
    // The .exe is installed in the folder itself, the .dll and the .res in Comp.
    EXPECT_EQ(ReadBytes(install_.Path() / "XamuReportes.exe"),
              ReadBytes(programas / "XamuReportes.exe"));
    EXPECT_EQ(ReadBytes(install_.Path() / "Comp" / "XamuGraficos.dll"),
              ReadBytes(programas / "XamuGraficos.dll"));
    EXPECT_EQ(ReadBytes(install_.Path() / "Comp" / "XamuIconos.res"),
              ReadBytes(programas / "XamuIconos.res"));
    const double installed =
        *platform::LastWriteTime((install_.Path() / "XamuReportes.exe").string());
    const double served = *platform::LastWriteTime((programas / "XamuReportes.exe").string());
    // 2.0 / 86400 is two seconds when the date counts days.
    EXPECT_NEAR(installed, served, 2.0 / 86400) << "the program keeps its date";
    // Nothing staged is left behind in Work1 once the files are installed.
    EXPECT_TRUE(fs::is_empty(install_.Path() / "Work1"));
  }
  // Two passes, two confirmations: each successful run confirms once.
  EXPECT_EQ(CountLines(Log(), "\tSincronizarConfirmar\t200"), 2u);
}

// A program file cut short: notice 24, and the program file staged before it taken back,
// so that the installation keeps one consistent set of old program files; the run fails.
TEST_F(XamuToolSync, AProgramCutShortInstallsNoneOfItsSet) {
  std::string sesion = ReadText(content_ / "sesion.ini");
  sesion.replace(sesion.find("Sincronizacion="), 15,
                 "Sincronizacion=XamuReportes.exe, XamuGraficos.dll, XamuIconos.res");
  WriteText(content_ / "sesion.ini", sesion);
  // Every operation sends the .dll entry cut short; the .exe ahead of it in the list arrives
  // whole.
  SetFaults("[*]\nEntradaCorta=XamuGraficos.dll\n");
  for (const char* settings : {"", "BloqueDeDatosStatus=1\nBloqueDeDatosValor=700\n"}) {
    const testing::CommandResult r = Sync(settings);
    EXPECT_EQ(r.exit_code, 1) << settings << r.out;
    EXPECT_NE(r.err.find(" 24: "), std::string::npos) << settings << r.err;
    // The .exe arrived whole yet is not installed, since its set is incomplete.
    EXPECT_FALSE(fs::exists(install_.Path() / "XamuReportes.exe")) << settings;
    EXPECT_FALSE(fs::exists(install_.Path() / "Comp" / "XamuGraficos.dll")) << settings;
    EXPECT_TRUE(fs::is_empty(install_.Path() / "Work1")) << settings;
    // The tables come all the same, as the second pass writes them.
    EXPECT_TRUE(fs::exists(install_.Path() / "ArchivosCDS" / "Paises.cds")) << settings;
  }
  // No run confirms, so the service never records a synchronization that failed.
  EXPECT_EQ(CountLines(Log(), "\tSincronizarConfirmar\t"), 0u);
}

// A run that staged a whole set and then failed at a table, then a run whose own set is cut:
// the earlier set is installed whole, and a clean run installs its own.
TEST_F(XamuToolSync, AProgramSetStagedBeforeAFailedRunIsInstalledWhole) {
  std::string sesion = ReadText(content_ / "sesion.ini");
  sesion.replace(sesion.find("Sincronizacion="), 15,
                 "Sincronizacion=XamuReportes.exe, XamuGraficos.dll");
  WriteText(content_ / "sesion.ini", sesion);
  const fs::path programas = content_ / "programas";
  // Replaces both program files with short texts that name a version, so the installed pair shows
  // which run it came from.
  const auto serve = [&](const std::string& version) {
    WriteText(programas / "XamuReportes.exe", "MZ reportes " + version);
    WriteText(programas / "XamuGraficos.dll", "MZ graficos " + version);
  };
  const auto installed = [&] {
    return ReadText(install_.Path() / "XamuReportes.exe") + ", " +
           ReadText(install_.Path() / "Comp" / "XamuGraficos.dll");
  };

  serve("1");
  // The first run fails at the countries table, after its version-1 programs have arrived.
  SetFaults("[*]\nEntradaCorta=Paises.cds\n");
  const testing::CommandResult first = Sync("");
  EXPECT_EQ(first.exit_code, 1) << first.out << first.err;
  EXPECT_FALSE(first.out.starts_with("CodigoError=0\n")) << first.out;
  EXPECT_FALSE(fs::exists(install_.Path() / "XamuReportes.exe"));

  serve("2");
  SetFaults("[*]\nEntradaCorta=XamuGraficos.dll\n");
  const testing::CommandResult second = Sync("");
  EXPECT_EQ(second.exit_code, 1) << second.out << second.err;
  EXPECT_NE(second.err.find(" 24: "), std::string::npos) << second.err;
  // The second run's own set is cut at the .dll, and what ends up installed is the first run's
  // pair.
  EXPECT_EQ(installed(), "MZ reportes 1, MZ graficos 1") << "the first run's set, whole";

  SetFaults("");
  const testing::CommandResult third = Sync("");
  EXPECT_EQ(third.exit_code, 0) << third.out << third.err;
  EXPECT_EQ(installed(), "MZ reportes 2, MZ graficos 2");
  EXPECT_TRUE(fs::is_empty(install_.Path() / "Work1"));
  // Only the third, clean run confirms.
  EXPECT_EQ(CountLines(Log(), "\tSincronizarConfirmar\t200"), 1u);
}

TEST_F(XamuToolSync, AServiceFailureEndsWithItsTextAndCode) {
  SetFaults("[Sincronizar]\nSoapFault=Servicio detenido\n");
  const testing::CommandResult r = Sync("");
  EXPECT_EQ(r.exit_code, 1);
  // Line breaks inside TextoError are written as the two characters backslash and n, so each key
  // stays on one output line.
  EXPECT_EQ(r.out,
            "CodigoError=788\nTextoError=Exception class name = ERemotableException\\n"
            "Exception message = Servicio detenido\\n1 / 1\nFase=0\nPasoSincronizacion=1 / 1\n");
  // Faults on the way: each ends as a failure of the synchronization, code 788.
  const std::pair<const char*, const char*> transport[] = {
      {"[*]\nHttpStatus=503\n", "Exception class name = ESOAPHTTPException\\n"},
      {"[*]\nCortar=1\n", "Exception class name = ESOAPHTTPException\\n"},
      {"[SincronizarGenerarPaquetes]\nPaqueteCorto=2\n",
       "Exception class name = EReadError\\nException message = Stream read error\\nT : 001"},
  };
  // Each transport fault goes through the packet path and must end with code 788 and the class of
  // the exception that caused it.
  for (const auto& [faults, texto] : transport) {
    SetFaults(faults);
    const testing::CommandResult failed = Sync("BloqueDeDatosStatus=1\nBloqueDeDatosValor=700\n");
    EXPECT_EQ(failed.exit_code, 1) << faults;
    EXPECT_TRUE(failed.out.starts_with(std::string("CodigoError=788\nTextoError=") + texto))
        << faults << failed.out;
  }
  // A code answered by the generating call itself is reported as it is, not as 788.
  SetFaults("[SincronizarGenerarPaquetes]\nCodigoError=5\n");
  // Only BloqueDeDatosStatus is set here, with no packet size beside it.
  const testing::CommandResult code = Sync("BloqueDeDatosStatus=1\n");
  EXPECT_EQ(code.exit_code, 1);
  EXPECT_EQ(code.out,
            "CodigoError=5\nTextoError=Error Sincronizando : 5\\n1 / N\nFase=0\n"
            "PasoSincronizacion=1 / N\n");
}

}  // namespace
}  // namespace xamu
