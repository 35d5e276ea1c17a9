// The worker's body and thread: each of its ends, as the completion step reads them.
#include "sync/thrd_sincronizar.h"

#include <gtest/gtest.h>

#include "service/errors.h"
#include "support/bytes.h"
#include "support/files.h"
#include "sync/sync_fixture.h"

namespace xamu {
namespace {

using testing::Entry;
using Call = testing::FaultyFileSystem::Call;

// The installation and service live as long as the test, so calling Run more than once lets each
// run meet the files, staging folders and warnings that earlier runs left behind.
class Worker : public ::testing::Test {
 protected:
  // The tests read estado_ as soon as this returns, so the run is taken to be over once hilo
  // leaves scope at the end of the method.
  void Run() {
    TrabajoSincronizacion trabajo{.IDCliente = 17,
                                  .IDUsuario = 203,
                                  .RutaAplicacion = in_.ruta,
                                  .textos = {"NoCopia", "NoBorra"},
                                  .settings = in_.Settings(service_),
                                  .ui = in_.ui,
                                  .archivos = in_.files};
    estado_.CodigoError = 9;  // set to 0 when the worker starts
    const thrdSincronizar hilo(std::move(trabajo), cds_, estado_);
  }

  testing::Installation in_;
  testing::WholeAnswerService service_;
  TipoArregloByte cds_ = {1, 2, 3};
  EstadoSincronizacion estado_;
};

// Both entries carry IDObjeto 1. The expectations show XamuWEB.exe going to the application folder
// and A.dll to Comp, with nothing left staged in Work1.
TEST_F(Worker, ASuccessfulRunInstallsAndPublishes) {
  service_.entradas = {Entry(1, "XamuWEB.exe", {'x'}), Entry(1, "A.dll", {'a'})};
  Run();
  ASSERT_TRUE(estado_.SincronizacionTerminada());
  EXPECT_EQ(estado_.CodigoError, 0);
  // The service's Sincronizar sets Status to 77 and the confirmation sets 99, so 99 shows that the
  // confirmation ran after the answer was taken.
  EXPECT_EQ(estado_.Status, 99);
  EXPECT_EQ(estado_.TextoError, "");
  EXPECT_FALSE(estado_.FinalizarLanzador);
  EXPECT_EQ(estado_.PasoSincronizacion, "T : 004");
  EXPECT_TRUE(in_.Exists("XamuWEB.exe"));
  EXPECT_TRUE(in_.Exists("Comp/A.dll"));
  EXPECT_FALSE(in_.Exists("Work1/A.dll"));
  EXPECT_TRUE(in_.ui.posiciones.empty()) << "the bar is the completion step's on success";
}

// The program files of one answer belong together: whatever runs failed before, the worker
// installs a whole set or nothing of it, and an earlier run's set is never lost to a later
// run's failure.
TEST_F(Worker, InstallsAProgramSetWholeOrNotAtAllAcrossFailedRuns) {
  // Each program's bytes are 'v' plus the version letter, so reading an installed file tells which
  // run's set it came from.
  const auto programa = [](char version) { return TipoArregloByte{'v', std::uint8_t(version)}; };
  const auto answer = [&](char version) {
    return SincronizacionArchivoInformacion{
        Entry(1, "XamuReportes.exe", programa(version)),
        Entry(1, "XamuGraficos.dll", programa(version)),
        Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
  };
  const auto installed = [&](const char* path) {
    return testing::ReadFile(in_.Path(path).string());
  };

  // Run 1: both programs arrive, a table is cut: the run fails and installs nothing.
  service_.entradas = answer('1');
  // Halving the compressed Adjetivos data makes that table fail after both program entries of the
  // answer have been staged.
  service_.entradas[2].Datos.resize(service_.entradas[2].Datos.size() / 2);
  Run();
  EXPECT_NE(estado_.CodigoError, 0);
  EXPECT_FALSE(in_.Exists("XamuReportes.exe"));
  EXPECT_FALSE(in_.Exists("Comp/XamuGraficos.dll"));
  EXPECT_EQ(installed("Work1/XamuReportes.exe"), programa('1')) << "staged whole";

  // Run 2: the second program is cut. Its set goes, run 1's whole set is installed.
  service_.entradas = answer('2');
  // This time a program entry itself is cut: 5000 bytes of sample data, compressed and then
  // halved, replace the second program.
  service_.entradas[1] = Entry(1, "XamuGraficos.dll", testing::SampleData(5000, 3));
  service_.entradas[1].Datos.resize(service_.entradas[1].Datos.size() / 2);
  Run();
  EXPECT_EQ(estado_.CodigoError, 0) << "the second pass sets it back";
  // Run 2's failure reaches the UI as one warning with code 24 instead of ending the run, and no
  // confirmation is sent for it.
  ASSERT_EQ(in_.ui.avisos.size(), 1u);
  EXPECT_EQ(in_.ui.avisos[0].CodigoError, 24);
  EXPECT_EQ(service_.confirmations, 0);
  EXPECT_EQ(installed("XamuReportes.exe"), programa('1'));
  EXPECT_EQ(installed("Comp/XamuGraficos.dll"), programa('1'));

  // Run 3, clean: its own set.
  service_.entradas = answer('3');
  Run();
  EXPECT_EQ(estado_.CodigoError, 0);
  EXPECT_EQ(installed("XamuReportes.exe"), programa('3'));
  EXPECT_EQ(installed("Comp/XamuGraficos.dll"), programa('3'));
  EXPECT_EQ(service_.confirmations, 1);
  // After a clean run both staging folders must be empty, so nothing staged can be carried into a
  // later run.
  EXPECT_TRUE(std::filesystem::is_empty(in_.Path("Work1")));
  EXPECT_TRUE(std::filesystem::is_empty(in_.Path("Temporales/Work1")));
}

// Each case gets a fresh installation and service, so a fault set up for one case never reaches
// the next.
TEST_F(Worker, EveryFailureEndsWithItsTextCodeAndAFullBar) {
  struct Case {
    const char* what;
    std::function<void(testing::Installation&, testing::WholeAnswerService&)> set_up;
    std::int16_t codigo;
    std::string texto;  // "{ruta}" stands for the application folder
  };
  const Case cases[] = {
      {"a code from the service", [](auto&, auto& s) { s.code = 5; }, 5,
       "Error Sincronizando : 5\n1 / 1"},
      {"a transport error",
       [](auto&, auto& s) { s.on_call = [] { throw ESOAPHTTPException("Connection refused"); }; },
       788,
       "Exception class name = ESOAPHTTPException\nException message = Connection refused\n1 / 1"},
      {"a folder that cannot be written",
       [](auto& in, auto&) { in.files.FailFrom(Call::kProbeFile, 1, "Permission denied"); }, 788,
       "Folder: {ruta}is write protected"},
      {"a staged file not copied",
       [](auto& in, auto& s) {
         s.entradas = {Entry(1, "A.dll", {'a'})};
         // The count 1 makes the first copy fail.
         in.files.FailFrom(Call::kCopyFile, 1);
       },
       788, "NoCopia: A.dll"},
      {"a staged file not deleted",
       [](auto& in, auto& s) {
         s.entradas = {Entry(1, "A.dll", {'a'})};
         // The first deletion is that of the mark of the set moved into Work1.
         in.files.FailFrom(Call::kDeleteFile, 2);
       },
       788, "NoBorra: A.dll"},
      {"a confirmation that answers a code",
       [](auto&, auto& s) {
         s.entradas = {Entry(1, "A.dll", {'a'})};
         // A code from the confirmation ends with the step reached, "T : 004", where failures in
         // the answer itself end with "1 / 1".
         s.confirmation_code = 67;
       },
       67, "Error Sincronizando : 67\nT : 004"},
      {"a confirmation that fails",
       [](auto&, auto& s) {
         s.entradas = {Entry(1, "A.dll", {'a'})};
         s.confirmation_fails = true;
       },
       788,
       "Exception class name = ESOAPHTTPException\nException message = Operation timed out\n"
       "T : 004"},
  };
  for (const Case& c : cases) {
    testing::Installation in;
    testing::WholeAnswerService service;
    c.set_up(in, service);
    TipoArregloByte cds;
    EstadoSincronizacion estado;
    { const thrdSincronizar hilo(in.Trabajo(service), cds, estado); }
    std::string texto = c.texto;
    // The folder differs for each TempDir, so the placeholder is filled in per case; 6 is the
    // length of "{ruta}".
    if (const auto at = texto.find("{ruta}"); at != std::string::npos)
      texto.replace(at, 6, in.ruta);
    ASSERT_TRUE(estado.SincronizacionTerminada()) << c.what;
    EXPECT_EQ(estado.CodigoError, c.codigo) << c.what;
    EXPECT_EQ(estado.TextoError, texto) << c.what;
    // Unlike a successful run, every failure asks the launcher to finish and moves the bar once,
    // straight to kProgresoMaximo.
    EXPECT_TRUE(estado.FinalizarLanzador) << c.what;
    EXPECT_EQ(in.ui.posiciones, std::vector<int>{kProgresoMaximo}) << c.what;
  }
}

}  // namespace
}  // namespace xamu
