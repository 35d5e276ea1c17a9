// The launcher's whole run in this process, its window driven and its modal windows
// answered, against xamu-service: the straight path, the session's and the worker's
// failures, the user data form, the update offer and the download of program files.
#include "ui/qt/lanzador_qt.h"

#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>

#include "encoding/compresion.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "support/run_command.h"
#include "ui/codigos.h"
#include "ui/qt/lanzador_fixture.h"

namespace xamu::testing {
namespace {

constexpr const char* kSinProgramas = "";
const std::string kTresProgramas = "XamuReportes.exe, XamuGraficos.dll, XamuIconos.res";

class Arranque : public LanzadorFixture {};

TEST_F(Arranque, GoesStraightThroughWholeOrInPackets) {
  struct Case {
    const char* settings;
    const char* operation;
  };
  const Case cases[] = {
      {"", "Sincronizar"},
      {"BloqueDeDatosStatus=1\nBloqueDeDatosValor=4096\n", "SincronizarGenerarPaquetes"}};
  for (const Case& c : cases) {
    Fresh();
    Session("", kSinProgramas);
    StartService(c.settings);
    Run();
    EXPECT_TRUE(proceso_terminado) << c.operation;
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Tables(), 31u);
    const std::vector<std::string> ops = Operations();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops.front(), "AutenticarCliente");
    EXPECT_EQ(ops[1], c.operation);
    EXPECT_EQ(ops.back(), "SincronizarConfirmar");
    EXPECT_EQ(estado_->Sincronizacion.CodigoError, 0);
    EXPECT_TRUE(estado_->Sincronizacion.FinalizarLanzador) << "the hand-off ran";
    EXPECT_EQ(lanzador_->Ventana().ProgressBar1->value(), 100);
  }
}

// The worker's end is taken up when it happens, not at the timer's next tick: with a timer
// that would not tick for an hour, the run still hands over, and at once.
TEST_F(Arranque, TheWorkersEndIsTakenUpWithoutWaitingForATick) {
  Session("", kSinProgramas);
  StartService();
  intervalo_temporizador_ms = 3'600'000;
  Run();
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Tables(), 31u);
  EXPECT_TRUE(estado_->Sincronizacion.FinalizarLanzador) << "the hand-off ran";
  EXPECT_EQ(lanzador_->Ventana().ProgressBar1->value(), 100);
}

TEST_F(Arranque, WhileTheWorkerRunsTheTimerStepCyclesTheBarThroughOneToHundred) {
  LanzadorQt lanzador(*estado_,
                      {.TerminarProceso = [](int) { FAIL() << "nothing has ended"; },
                       .TerminarAplicacion = [] { FAIL() << "nothing has ended"; }},
                      RealMachine());
  lanzador.Comportamiento().Etapa = 1;
  std::vector<int> positions;
  for (int i = 0; i < 102; ++i) {
    lanzador.Comportamiento().Timer1Timer();
    positions.push_back(lanzador.Ventana().ProgressBar1->value());
  }
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[99], 100);
  EXPECT_EQ(positions[100], 1) << "after 100 it starts again";
  EXPECT_EQ(positions[101], 2);
}

TEST_F(Arranque, AStartRemovesWhatAnInterruptedReplacementOrProbeLeft) {
  Session("", kSinProgramas);
  fs::create_directories(install_ / "ArchivosCDS");
  for (const char* sub : {"Temporales", "Comp", "Work1"}) fs::create_directories(install_ / sub);
  const fs::path leftovers[] = {install_ / "ArchivosCDS" / ".Paises.cds.xamu-Ab12Cd",
                                install_ / "ChecK.TMP", install_ / "Comp" / "ChecK.TMP",
                                install_ / "Temporales" / "DA3F2.TMP",
                                install_ / "Work1" / ".probe.xamu-Zz9Zz9"};
  const fs::path own = install_ / "ArchivosCDS" / ".notas";
  for (const fs::path& leftover : leftovers) std::ofstream(leftover) << std::string(1000, 'x');
  std::ofstream(own) << "the user's";
  StartService();
  Run();
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Shown(), "") << "a leftover probe file no longer stops the start";
  for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
  EXPECT_TRUE(fs::exists(own));
}

TEST_F(Arranque, TheWorkersFailuresEndWithTheirOneMessage) {
  struct Case {
    const char* faults;
    const char* shown;  // a regular expression
  };
  const Case cases[] = {
      {"[Sincronizar]\nCodigoError=67\nStatus=3\n",
       "aviso: Servidor en mantenimiento.\nIntente más tarde.\n"},
      {"[Sincronizar]\nSoapFault=Base de datos no disponible\n",
       "dialogo: [^]*Base de datos no disponible[^]*\nFase : [0-9]+\n"},
      {"[Sincronizar]\nCodigoError=84\n", "dialogo: Aviso: 84 : [0-9]+\n"},
  };
  for (const Case& c : cases) {
    Fresh();
    Session("", kSinProgramas);
    Faults(c.faults);
    StartService();
    Run();
    EXPECT_TRUE(proceso_terminado) << c.faults;
    EXPECT_TRUE(std::regex_match(Shown(), std::regex(c.shown))) << Shown();
    EXPECT_FALSE(estado_->Sincronizacion.FinalizarLanzador && Shown().empty());
  }
}

// Code 24's notice was shown where the write failed: the launcher ends without another,
// and without the hand-off (whose progress step would have followed).
// A whole run that finds no main application to hand over to says so and ends with a code
// that is not 0.
TEST_F(Arranque, AMissingMainApplicationIsSaidWithItsPath) {
  Session("", kSinProgramas);
  fs::remove(install_ / "XamuWEB.exe");
  StartService();
  Run();
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(codigo_salida, kEstadoSinAplicacion);
  EXPECT_EQ(Tables(), 31u);
  EXPECT_EQ(Shown(),
            "aviso: " + estado_->Mensajes.NoHallaPrograma + "\n" + ruta_ + "XamuWEB.exe\n");
}

// While the session opens against a slow service the window keeps painting and answering:
// its events run all along (a timer of the window's thread keeps ticking), and the sequence
// goes on as before once the answer has come.
TEST_F(Arranque, TheWindowAnswersWhileASlowServiceOpensTheSession) {
  Session("", kSinProgramas);
  Faults("[AutenticarCliente]\nDemoraMs=1500\n");
  StartService();
  std::vector<std::chrono::steady_clock::time_point> ticks;
  QTimer answering;
  answering.setInterval(50);
  QObject::connect(&answering, &QTimer::timeout,
                   [&] { ticks.push_back(std::chrono::steady_clock::now()); });
  answering.start();
  Run();
  answering.stop();
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(codigo_salida, 0);
  EXPECT_EQ(Tables(), 31u);
  // No gap between two ticks as long as the service's answer took.
  std::chrono::steady_clock::duration longest{};
  for (std::size_t i = 1; i < ticks.size(); ++i)
    longest = std::max(longest, ticks[i] - ticks[i - 1]);
  EXPECT_GE(ticks.size(), 20u);
  EXPECT_LT(longest, std::chrono::milliseconds(1000))
      << "the window's thread was held for the session's opening";
}

TEST_F(Arranque, Code24EndsTheLauncherWithoutAFurtherMessage) {
  Session("", kSinProgramas);
  Faults("[Sincronizar]\nCodigoError=24\n");
  StartService();
  Run();
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(estado_->Sincronizacion.CodigoError, 24);
  const std::vector<std::string> ops = Operations();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "SincronizarConfirmar"), 0);
}

TEST_F(Arranque, ASessionThatCannotOpenSaysSoAndItsCloseEndsTheApplication) {
  struct Case {
    const char* faults;
    const char* shown;
  };
  const Case cases[] = {
      {"[AutenticarCliente]\nHttpStatus=503\n",
       "aviso: No se puede establecer conexión con el servidor\nIntente nuevamente\n"},
      {"[AutenticarCliente]\nCodigoError=67\n",
       "aviso: Servidor en mantenimiento.\nIntente más tarde.\n"},
      {"[AutenticarCliente]\nCodigoError=190\nStatus=-4\n", "aviso: Aviso :  # 190\nStatus : -4\n"},
  };
  for (const Case& c : cases) {
    Fresh();
    Session("", kSinProgramas);
    Faults(c.faults);
    StartService();
    Run();
    EXPECT_EQ(Shown(), c.shown);
    ASSERT_EQ(modales.size(), 1u);
    EXPECT_TRUE(modales[0].aviso.SalirAlCerrar);
    EXPECT_FALSE(proceso_terminado);
    const std::vector<std::string> ops = Operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), 0);
  }
}

TEST_F(Arranque, AnotherLauncherRunningEndsTheApplicationWithNotice27) {
  Session("", kSinProgramas);
  StartService();
  const fs::path stand_in = dir_->Path() / "LauncherXamuWEB.exe";
  fs::copy_file(XAMU_TEST_SLEEPER_PATH, stand_in);
  // This test's process is no launcher: two stand-ins make "another copy" of a running one.
  BackgroundProcess first({stand_in.string(), "20000"});
  BackgroundProcess second({stand_in.string(), "20000"});
  Run();
  EXPECT_TRUE(aplicacion_terminada);
  EXPECT_FALSE(proceso_terminado);
  ASSERT_EQ(modales.size(), 1u);
  EXPECT_EQ(modales[0].aviso.CodigoError, kCodigoProgramaEjecutandose);
  EXPECT_EQ(Operations(), std::vector<std::string>{}) << "no session is opened";
}

TEST_F(Arranque, AnInstallationOnARamDiskIsRefused) {
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  const fs::path ram = fs::path("/dev/shm") / dir_->Path().filename();
  fs::create_directories(ram);
  std::ofstream(dir_->Path() / "eXamu.ini")
      << "[CONTROL]\nRutaAplicacion=" << ram.string() << "/\n";
  Session("", kSinProgramas);
  StartService();
  Run();
  fs::remove_all(ram);
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Shown(), "dialogo: Instalación válida únicamente para un disco local\n");
}

// A control file that names no folder, or that cannot be read (binary, or in no encoding the
// reader knows), leaves RutaAplicacion empty: nothing is made in the folder the process
// started in, and the run ends with the text of an installation that is not on a local disk.
TEST_F(Arranque, AControlFileThatNamesNoFolderMakesNothing) {
  const fs::path started_in = dir_->Path() / "started in";
  fs::create_directories(started_in);
  const fs::path before = fs::current_path();
  fs::current_path(started_in);
  for (const std::string& control : {std::string("[CONTROL]\nRutaAplicacion=\n"),
                                     std::string("\x00\x01\xFF\xFE\x00[\x00C", 8)}) {
    modales.clear();
    proceso_terminado = false;
    std::ofstream(dir_->Path() / "eXamu.ini", std::ios::binary) << control;
    Run();
    EXPECT_TRUE(proceso_terminado);
    EXPECT_EQ(Shown(), "dialogo: Instalación válida únicamente para un disco local\n");
    EXPECT_TRUE(fs::is_empty(started_in)) << "nothing made where the process started";
  }
  fs::current_path(before);
}

TEST_F(Arranque, TheUserDataFormGoesOnWithOkAndEndsOnExit) {
  const std::string datos =
      "[DatosUsuario]\nEmpresa=Grupo\nNombre=Ana\nDireccion=Calle 1\nCodigoPais=52\n"
      "CodigoArea=55\nTelefono1=5555\nTelefono2=\nFax=\nEmail=ana@example.com\n"
      "FechaRegistro=2019-03-14 09:30\n";
  struct Case {
    bool ok;
    bool synchronized;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    Fresh();
    Session(datos, kSinProgramas);
    StartService();
    Run([&](ui::TfrmActualizacionDatosUsuarios& form) {
      (c.ok ? form.btnAceptar : form.btnSalir)->click();
    });
    EXPECT_TRUE(proceso_terminado);
    const std::vector<std::string> ops = Operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "GrabarDatosUsuarios"), c.ok ? 1 : 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), c.synchronized ? 1 : 0);
    EXPECT_EQ(Shown(), c.ok ? "datos: Datos usuario\n"
                            : "datos: Datos usuario\npregunta: ¿Está seguro que desea salir?\n");
  }
}

TipoArregloByte Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TipoArregloByte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The direct downloads and service transfers of program files, in order.
std::vector<std::string> Fetches(const std::vector<std::string>& ops) {
  std::vector<std::string> fetches;
  for (const std::string& op : ops) {
    if (op.starts_with("GET ") || op.starts_with("SincronizarProgramas")) fetches.push_back(op);
  }
  return fetches;
}

TEST_F(Arranque, TheOfferFetchesWhatTheChoiceAsksThenSynchronizes) {
  using Choice = QRadioButton* TfrmAutenticacion::*;
  struct Case {
    std::vector<const char*> present;  // created before the start, relative to the installation
    bool faltantes, no_actualizar;     // the choices shown
    Choice choice;
    std::vector<std::string> fetched;
  };
  const Case cases[] = {
      {{},
       false,
       false,
       &TfrmAutenticacion::rbActualizarTodo,
       {"GET /Programas/XAMUREPORTES.EXE", "GET /Programas/XAMUGRAFICOS.DLL",
        "GET /Programas/XAMUICONOS.RES"}},
      // Present in lower case: counted as present all the same.
      {{"xamureportes.exe"},
       true,
       false,
       &TfrmAutenticacion::rbActualizarFaltantes,
       {"GET /Programas/XAMUGRAFICOS.DLL", "GET /Programas/XAMUICONOS.RES"}},
      {{"XamuReportes.exe", "Comp/XamuGraficos.dll", "Comp/XamuIconos.res"},
       false,
       true,
       &TfrmAutenticacion::rbNoActualizar,
       {}},
      // Missing only, though not offered, with every file present: nothing to fetch.
      {{"XamuReportes.exe", "Comp/XamuGraficos.dll", "Comp/XamuIconos.res"},
       false,
       true,
       &TfrmAutenticacion::rbActualizarFaltantes,
       {}},
  };
  for (const Case& c : cases) {
    Fresh();
    Session("", kTresProgramas);
    for (const char* p : c.present) {
      fs::create_directories((install_ / p).parent_path());
      std::ofstream(install_ / p) << "old";
    }
    StartService();
    bool faltantes = false, no_actualizar = false;
    Run({}, [&](TfrmAutenticacion& v) {
      faltantes = v.rbActualizarFaltantes->isVisible();
      no_actualizar = v.rbNoActualizar->isVisible();
      EXPECT_TRUE(v.rbActualizarTodo->isChecked());
      (v.*c.choice)->setChecked(true);
      v.btnContinuar->click();
    });
    EXPECT_EQ(faltantes, c.faltantes);
    EXPECT_EQ(no_actualizar, c.no_actualizar);
    EXPECT_TRUE(proceso_terminado);
    EXPECT_EQ(Shown(), "");
    const std::vector<std::string> ops = Operations();
    EXPECT_EQ(Fetches(ops), c.fetched);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), 1);
  }
  // The last files of the first case: decompressed, the RES as it was sent, read-only, with
  // the server's date.
  Fresh();
  Session("", kTresProgramas);
  StartService();
  Run({}, [](TfrmAutenticacion& v) { v.btnContinuar->click(); });
  const fs::path programas = content_ / "programas";
  const std::pair<fs::path, fs::path> placed[] = {
      {install_ / "XAMUREPORTES.EXE", programas / "XamuReportes.exe"},
      {install_ / "Comp" / "XAMUGRAFICOS.DLL", programas / "XamuGraficos.dll"},
      {install_ / "Comp" / "XAMUICONOS.RES", programas / "XamuIconos.res"},
  };
  for (const auto& [file, source] : placed) {
    EXPECT_EQ(Bytes(file), Bytes(source)) << file;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << file;
    const auto written = platform::LastWriteTime(file.string());
    const auto served = platform::LastWriteTime(source.string());
    ASSERT_TRUE(written && served);
    EXPECT_NEAR(*written, *served, 2.0 / 86400) << file;
  }
}

TEST_F(Arranque, AFailedDirectDownloadFetchesEverythingThroughTheService) {
  struct Case {
    const char* faults;
    const char* settings;
    std::vector<std::string> gets;  // the direct downloads tried
  };
  const Case cases[] = {
      {"[GET]\nHttpStatus=404\n", "", {"GET /Programas/XAMUREPORTES.EXE"}},
      {"", "PortProxy=80a\n", {}},  // not a number: no request is made
      // The third fails after two came: all three come again through the service.
      {"[GET XAMUICONOS.RES]\nHttpStatus=404\n",
       "",
       {"GET /Programas/XAMUREPORTES.EXE", "GET /Programas/XAMUGRAFICOS.DLL",
        "GET /Programas/XAMUICONOS.RES"}},
  };
  for (const Case& c : cases) {
    Fresh();
    Session("", kTresProgramas);
    Faults(c.faults);
    StartService(c.settings);
    Run({}, [](TfrmAutenticacion& v) { v.btnContinuar->click(); });
    EXPECT_TRUE(proceso_terminado);
    EXPECT_EQ(Shown(), "");
    std::vector<std::string> expected = c.gets;
    for (int i = 0; i < 3; ++i) expected.push_back("SincronizarProgramas");
    EXPECT_EQ(Fetches(Operations()), expected) << c.faults << c.settings;
    std::ifstream ini(install_ / "XAMUwebIP.ini");
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("TipoComunicacion=1"), std::string::npos) << text;
    EXPECT_EQ(Bytes(install_ / "Comp" / "XAMUICONOS.RES"),
              Bytes(content_ / "programas" / "XamuIconos.res"));
  }
}

// The update list is offered from 5 bytes on: both lists hold no entry, as an empty list
// deflated in 4 bytes, and in 5 (the same in two blocks).
TEST_F(Arranque, AnUpdateListIsOfferedFromFiveBytes) {
  const std::pair<const char*, bool> cases[] = {{"63 64 00 00", false}, {"62 64 00 0C 00", true}};
  for (const auto& [bytes, offered] : cases) {
    Fresh();
    Session("", kSinProgramas);
    std::ofstream(content_ / "sesion.ini", std::ios::app) << "ListaEnBytes=" << bytes << "\n";
    StartService();
    bool shown = false;
    Run({}, [&](TfrmAutenticacion& v) {
      shown = true;
      v.btnContinuar->click();
    });
    EXPECT_EQ(shown, offered) << bytes;
    EXPECT_TRUE(proceso_terminado) << bytes;
    EXPECT_EQ(Shown(), "") << bytes;
    const std::vector<std::string> ops = Operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), 1) << bytes;
  }
}

// Of a download whose size is not said, the text names the file until it ends.
TEST_F(Arranque, ADownloadOfUnknownSizeShowsNoPercentageBeforeItsEnd) {
  struct TextsPainted : QObject {
    std::vector<std::string> texts;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        const std::string text = static_cast<QLabel*>(object)->text().toStdString();
        if (texts.empty() || texts.back() != text) texts.push_back(text);
      }
      return false;
    }
  };
  const std::vector<std::string> expected = {"XAMUREPORTES.EXE", "XAMUREPORTES.EXE    (100%)"};
  for (const bool unknown : {true, false}) {
    const char* faults = unknown ? "[GET]\nSinLongitud=1\n" : "";
    Fresh();
    Session("", "XamuReportes.exe");
    Faults(faults);
    StartService();
    TextsPainted painted;
    Run({}, [&](TfrmAutenticacion& v) {
      v.lblDesarrollo->installEventFilter(&painted);
      v.btnContinuar->click();
      v.lblDesarrollo->removeEventFilter(&painted);
    });
    EXPECT_EQ(Shown(), "") << faults;
    std::erase(painted.texts, "");
    if (unknown) {
      EXPECT_EQ(painted.texts, expected) << faults;
    } else {
      // A slow machine may paint a percentage on the way; the ends are the same.
      ASSERT_GE(painted.texts.size(), 2u);
      EXPECT_EQ(painted.texts.front(), expected.front());
      EXPECT_EQ(painted.texts.back(), expected.back());
    }
    EXPECT_EQ(lanzador_->Comportamiento().TamanoTotal == 0, unknown) << faults;
  }
}

// A download whose connection closed early, with no length said, answers 200 all the same:
// its cut DEFLATE data is refused and the program in place stays.
TEST_F(Arranque, ACutProgramIsRefusedAndTheOldOneStays) {
  Session("", "XamuReportes.exe");
  std::ofstream(install_ / "XamuReportes.exe") << "old";
  Faults("[GET]\nCuerpoCorto=20\n");
  StartService();
  Run({}, [](TfrmAutenticacion& v) {
    v.rbActualizarTodo->setChecked(true);
    v.btnContinuar->click();
  });
  EXPECT_TRUE(proceso_terminado);
  // The service's address has a port, which the host check keeps in the name: the notice
  // says the internet cannot be reached, then the decompression's failure.
  EXPECT_EQ(Shown(),
            "aviso: No pose autorizacion para acceder a internet. EZDecompressionError. Buffer "
            "error\n");
  EXPECT_EQ(Bytes(install_ / "XamuReportes.exe"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(estado_->Sincronizacion.FinalizarLanzador) << "nothing is handed over";
}

TEST_F(Arranque, AServiceTransferThatFailsEndsWithNotice28AndTheErrorsText) {
  Session("", kTresProgramas);
  Faults("[GET]\nHttpStatus=404\n[SincronizarProgramas]\nSoapFault=Archivo no disponible\n");
  StartService();
  Run({}, [](TfrmAutenticacion& v) { v.btnContinuar->click(); });
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Shown(),
            "aviso: Aviso: falla en la conexión. ERemotableException. Archivo no disponible\n");
  const std::vector<std::string> ops = Operations();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), 0);
  EXPECT_FALSE(fs::exists(install_ / "XAMUREPORTES.EXE"));
}

TEST_F(Arranque, InPacketsEachPacketAfterTheFirstIsCounted) {
  Session("", "XamuReportes.exe");
  Faults("[GET]\nHttpStatus=500\n");
  MemoryStream file(Bytes(content_ / "programas" / "XamuReportes.exe"));
  const std::size_t compressed = ComprimirArreglo(std::move(file)).size();
  const std::size_t packet = (compressed + 4) / 5;
  ASSERT_EQ((compressed + packet - 1) / packet, 5u) << "the fixture's file gives five packets";
  StartService("BloqueDeDatosStatus=1\nBloqueDeDatosValor=" + std::to_string(packet) + "\n");
  std::unique_ptr<PaintedTexts> painted;
  Run({}, [&](TfrmAutenticacion& v) {
    painted = std::make_unique<PaintedTexts>(*v.lblDesarrollo);
    v.btnContinuar->click();
  });
  EXPECT_EQ(Shown(), "");
  ASSERT_TRUE(painted);
  const std::vector<std::string> expected = {"XAMUREPORTES.EXE", "XAMUREPORTES.EXE (2/5)",
                                             "XAMUREPORTES.EXE (3/5)", "XAMUREPORTES.EXE (4/5)",
                                             "XAMUREPORTES.EXE (5/5)"};
  std::vector<std::string> seen = painted->texts;
  seen.erase(std::remove(seen.begin(), seen.end(), ""), seen.end());
  EXPECT_EQ(
      std::vector<std::string>(seen.end() - std::min<std::ptrdiff_t>(5, seen.size()), seen.end()),
      expected);
  EXPECT_EQ(Bytes(install_ / "XAMUREPORTES.EXE"),
            Bytes(content_ / "programas" / "XamuReportes.exe"));
}

TEST_F(Arranque, TheLaunchersOwnExecutableGoesStraightToTheHandOff) {
  std::ofstream(content_ / "programas" / "LauncherXamuWEB.exe") << "a newer launcher";
  // The settings come with it: put in place here, as the synchronization does not run.
  const std::string settings = "[XAMUWIN]\nURLServ=http://servicios.example\n";
  std::ofstream(content_ / "programas" / "XAMUwebIP.ini") << settings;
  Session("", "XamuReportes.exe, XAMUwebIP.ini, LauncherXamuWEB.exe");
  StartService();
  Run({}, [](TfrmAutenticacion& v) { v.btnContinuar->click(); });
  EXPECT_TRUE(proceso_terminado);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(Bytes(install_ / "Work1" / "LAUNCHERXAMUWEB.EXE"),
            Bytes(content_ / "programas" / "LauncherXamuWEB.exe"));
  EXPECT_EQ(Bytes(install_ / "XAMUwebIP.ini"), TipoArregloByte(settings.begin(), settings.end()));
  EXPECT_NE(fs::status(install_ / "Work1" / "XAMUWEBIP.INI").permissions() & fs::perms::owner_write,
            fs::perms::none)
      << "the staged copy is left writable";
  const std::vector<std::string> ops = Operations();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "Sincronizar"), 0);
  EXPECT_TRUE(estado_->Sincronizacion.FinalizarLanzador);
}

}  // namespace
}  // namespace xamu::testing
