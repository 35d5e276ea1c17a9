// LauncherXamuWEB.exe for Windows run as a user runs it, against xamu-service on loopback:
// the test finds the launcher's windows, reads them and presses their buttons by window
// messages, then checks what the run left behind: the program files placed, the dataset
// files written (the same bytes as the Linux launcher's), what XamuWEB.exe was handed, and
// the calls the service answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/wide_text_win.h"
#include "support/linux_program_win.h"
#include "support/no_system_proxy.h"
#include "support/service_process.h"
#include "support/temp_dir.h"
#include "support/test_publishers.h"
#include "support/window_driver_win.h"
#include "support/wine_paths_win.h"

namespace xamu::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wine on a loaded machine is slow to start a program and to show its windows.
constexpr auto kLimit = std::chrono::milliseconds(90s);

// The offer's two buttons are the dialog's OK and Cancel (Enter and Esc press them); the user
// data form's Ok and Exit; the Yes and No of the system's question box.
constexpr int kIdContinuar = 1;
constexpr int kIdSalir = 2;
constexpr int kIdAceptarDatos = 201;
constexpr int kIdSalirDatos = 202;
constexpr int kIdSi = 6;
constexpr int kIdNo = 7;

constexpr const char* kRecibido =
    "XamuWEB.exe received:\nIDCliente=17\nIDUsuario=203\nIDPais=1\n"
    "NombreCliente=Grupo Financiero Altiplano\nNombreUsuario=María García López\n";

// The three program files of the sample's update list: what the service holds, and where
// the launcher puts each under its upper-cased name.
struct Programa {
  const char* en_servicio;
  const char* carpeta;  // in the installation; "" for the installation itself
  const char* nombre;
};
constexpr Programa kProgramas[] = {
    {"XamuReportes.exe", "", "XAMUREPORTES.EXE"},
    {"XamuGraficos.dll", "Comp", "XAMUGRAFICOS.DLL"},
    {"XamuIconos.res", "Comp", "XAMUICONOS.RES"},
};

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(folder, none)) {
    if (entry.is_regular_file()) names.push_back(Utf8(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The launcher's main window: the one of its windows that holds the progress bar.
Window MainWindowOf(int pid) {
  for (Window w : TopLevelWindowsOf(pid)) {
    if (ClassOf(w) == "XamuVentana" && ControlOfClass(w, "msctls_progress32")) return w;
  }
  return {};
}

// The user data form, once shown: the window with the form's Ok button.
Window UserDataFormOf(int pid) {
  for (Window w : TopLevelWindowsOf(pid)) {
    if (ClassOf(w) == "XamuVentana" && IsShown(w) && ControlWithId(w, kIdAceptarDatos)) return w;
  }
  return {};
}

// The system's question box, once it shows: the window with a Yes button.
Window QuestionOf(int pid) {
  for (Window w : TopLevelWindowsOf(pid)) {
    if (ClassOf(w) == "#32770" && IsShown(w) && ControlWithId(w, kIdSi)) return w;
  }
  return {};
}

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t count) {
  from = std::min(from, lines.size());
  count = std::min(count, lines.size() - from);
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

std::vector<Window> ControlsOfClass(Window window, const std::string& window_class) {
  std::vector<Window> found;
  for (Window control : ControlsOf(window)) {
    if (ClassOf(control) == window_class) found.push_back(control);
  }
  return found;
}

bool ShowsText(Window window, const std::string& text) {
  for (Window control : ControlsOf(window)) {
    if (IsShown(control) && TextOf(control) == text) return true;
  }
  return false;
}

class LauncherWinE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetSystemProxy();
    content_ = dir_.Path() / "content";
    // Linked tables and programs are copied as files.
    fs::copy(PathOf(XAMU_SERVICE_SAMPLE_CONTENT), content_, fs::copy_options::recursive);
    fs::remove_all(content_ / ".prepared");
    service_ = std::make_unique<ServiceProcess>(
        XAMU_SERVICE_PATH, std::vector<std::string>{"--content", Utf8(content_), "--log",
                                                    Utf8(dir_.Path() / "requests.log")});
    install_ = dir_.Path() / "Archivos de programa" / "Xamu Web";
    fs::create_directories(install_);
    fs::copy_file(PathOf(WindowsPathOf(XAMU_LAUNCHER_PATH)), install_ / "LauncherXamuWEB.exe");
    fs::copy_file(PathOf(WindowsPathOf(XAMU_WEB_PATH)), install_ / "XamuWEB.exe");
    // The main window in Spanish whatever the system's language.
    std::ofstream(install_ / "XamuWin.ini") << "[XAMUWIN]\nIdioma=1\n";
  }

  // The launcher started on the installation with these lines in its settings file.
  std::unique_ptr<DrivenProgram> Launch(const std::string& settings,
                                        const std::vector<std::string>& environment = {}) {
    std::ofstream(install_ / "XAMUwebIP.ini") << "[XAMUWIN]\nURLServ=" << service_->Url() << "\n"
                                              << settings;
    // No control file (nor the one of the machine) names another installation; the run
    // log goes into the test's folder.
    std::vector<std::string> env = {"XAMU_CONTROL_INI=" + Utf8(dir_.Path() / "none.ini"),
                                    "LOCALAPPDATA=" + Utf8(dir_.Path() / "local"),
                                    "XAMU_UNATTENDED"};
    env.insert(env.end(), environment.begin(), environment.end());
    return std::make_unique<DrivenProgram>(
        std::vector<std::string>{Utf8(install_ / "LauncherXamuWEB.exe")}, env);
  }

  // The service's calls so far, one a line: the operation (a download's path) and the
  // status.
  std::vector<std::string> Requests() const {
    std::vector<std::string> calls;
    std::istringstream log(Contents(dir_.Path() / "requests.log"));
    for (std::string line; std::getline(log, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      if (fields.size() < 5) {
        calls.push_back("? " + line);
        continue;
      }
      calls.push_back((fields[0] == "GET" ? "GET " + fields[1] : fields[3]) + " " + fields[4]);
    }
    return calls;
  }

  std::string RunLog() const { return Contents(dir_.Path() / "local" / "Xamu" / "launcher.log"); }

  // The user data form once it shows, or the empty window when it does not in time.
  static Window WaitForUserDataForm(int pid) {
    Window form;
    WaitUntil([&] { return static_cast<bool>(form = UserDataFormOf(pid)); }, kLimit);
    return form;
  }

  // The update offer on the main window once it shows; false when it does not in time.
  struct Offer {
    Window main, continuar, salir;
    std::vector<Window> choices;  // update all, update missing, no update
  };
  static bool WaitForOffer(int pid, Offer& offer) {
    if (!WaitUntil(
            [&] {
              offer.main = MainWindowOf(pid);
              offer.continuar = offer.main ? ControlWithId(offer.main, kIdContinuar) : Window{};
              return offer.continuar && IsShown(offer.continuar);
            },
            kLimit)) {
      return false;
    }
    offer.salir = ControlWithId(offer.main, kIdSalir);
    offer.choices.clear();
    for (Window control : ControlsOf(offer.main)) {
      if (IsRadioButton(control)) offer.choices.push_back(control);
    }
    return offer.choices.size() == 3;
  }

  TempDir dir_;
  fs::path content_;
  std::unique_ptr<ServiceProcess> service_;
  fs::path install_;
};

// The attended run: the user data form, the update offer of three program files, their
// fetching and placing, the synchronization and the hand-off; directly over HTTP, or through
// the service in packets when the direct download cannot even start.
struct Attended {
  const char* name;
  const char* settings;
  const char* tipo_comunicacion;
  // The calls that fetch the three programs, after the session and the user record.
  std::vector<std::string> program_calls;
  // The synchronization's call whose answer the service delays, so that the bar is seen move.
  const char* delayed;
  bool tables_in_packets;
};

void PrintTo(const Attended& c, std::ostream* out) {
  *out << c.name;
}

class AttendedRun : public LauncherWinE2E, public ::testing::WithParamInterface<Attended> {};

TEST_P(AttendedRun, FormOfferDownloadsSynchronizationAndHandOff) {
  const Attended& c = GetParam();
  std::ofstream(content_ / "faults.ini") << "[" << c.delayed << "]\nDemoraMs=1500\n";
  const std::unique_ptr<DrivenProgram> launcher = Launch(c.settings);
  const int pid = launcher->Pid();

  // The user data form, filled with the service's record.
  const Window form = WaitForUserDataForm(pid);
  ASSERT_TRUE(form) << DescribeWindowsOf(pid);
  const std::string caption = TextOf(form);
  EXPECT_TRUE(caption == "User information" || caption == "Datos usuario") << caption;
  const std::vector<Window> edits = ControlsOfClass(form, "Edit");
  ASSERT_EQ(edits.size(), 8u) << DescribeWindowsOf(pid);
  EXPECT_EQ(TextOf(edits[0]), "María García López");
  EXPECT_EQ(TextOf(edits[1]),
            "Av. Paseo de la Reforma 250, piso 12, Col. Juárez, Ciudad de México");
  EXPECT_EQ(TextOf(edits[7]), "maria.garcia@altiplano.example");
  EXPECT_TRUE(ShowsText(form, "Grupo Financiero Altiplano, S.A. de C.V."))
      << DescribeWindowsOf(pid);
  Click(ControlWithId(form, kIdAceptarDatos));

  // The offer: none of the three files is installed, so "update all" is the only choice.
  Offer offer;
  ASSERT_TRUE(WaitForOffer(pid, offer)) << DescribeWindowsOf(pid);
  EXPECT_FALSE(UserDataFormOf(pid)) << "the form closed with Ok";
  EXPECT_EQ(TextOf(offer.main), "XAMU Web");
  EXPECT_TRUE(ShowsText(offer.main, "XAMUweb tiene actualizaciones disponibles para descargar"))
      << DescribeWindowsOf(pid);
  const std::vector<Window>& choices = offer.choices;
  EXPECT_EQ(TextOf(choices[0]), "Actualizar todo (Recomendado)");
  EXPECT_TRUE(IsShown(choices[0]));
  EXPECT_TRUE(IsChecked(choices[0]));
  EXPECT_FALSE(IsShown(choices[1])) << TextOf(choices[1]);
  EXPECT_FALSE(IsShown(choices[2])) << TextOf(choices[2]);
  Click(choices[0]);
  Click(offer.continuar);

  // The synchronization: the bar moves while the service's answer is awaited.
  const Window bar = ControlOfClass(offer.main, "msctls_progress32");
  std::set<int> positions;
  WaitUntil(
      [&] {
        const int position = ProgressPosition(bar);
        if (position > 0) positions.insert(position);
        return !launcher->Running();
      },
      kLimit);
  const CommandResult r = launcher->Wait(kLimit);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, kRecibido) << r.err;
  EXPECT_GE(positions.size(), 2u) << "positions seen: " << positions.size();

  // Each program file in its folder under its upper-cased name, as the service holds it,
  // read-only and dated as on the server (a DOS date, to two seconds).
  for (const Programa& p : kProgramas) {
    SCOPED_TRACE(p.nombre);
    const fs::path placed = install_ / p.carpeta / p.nombre;
    const std::vector<std::string> names = FileNamesIn(install_ / p.carpeta);
    EXPECT_NE(std::find(names.begin(), names.end(), p.nombre), names.end());
    const fs::path original = content_ / "programas" / p.en_servicio;
    EXPECT_EQ(Contents(placed), Contents(original));
    EXPECT_EQ(fs::status(placed).permissions() & fs::perms::owner_write, fs::perms::none)
        << "read-only";
    const auto apart = fs::last_write_time(placed) - fs::last_write_time(original);
    EXPECT_LE(std::chrono::abs(apart), 2s);
  }
  EXPECT_TRUE(FileNamesIn(install_ / "Work1").empty());
  EXPECT_EQ(FileNamesIn(install_ / "ArchivosCDS").size(), 31u);
  EXPECT_NE(Contents(install_ / "XAMUwebIP.ini").find(c.tipo_comunicacion), std::string::npos)
      << Contents(install_ / "XAMUwebIP.ini");

  // The calls: the session, the user record, the programs, then the tables and their
  // confirmation.
  const std::vector<std::string> calls = Requests();
  ASSERT_GE(calls.size(), 2 + c.program_calls.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
            (std::vector<std::string>{"AutenticarCliente 200", "GrabarDatosUsuarios 200"}));
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2,
                                     calls.begin() + 2 + static_cast<long>(c.program_calls.size())),
            c.program_calls);
  const std::vector<std::string> tables(
      calls.begin() + 2 + static_cast<long>(c.program_calls.size()), calls.end());
  EXPECT_NE(std::find(tables.begin(), tables.end(), std::string(c.delayed) + " 200"), tables.end());
  EXPECT_EQ(tables.back(), "SincronizarConfirmar 200");
  EXPECT_EQ(std::count(tables.begin(), tables.end(), "SincronizarTraerPaquetes 200") > 0,
            c.tables_in_packets);
  for (const std::string& call : calls) EXPECT_TRUE(call.ends_with(" 200")) << call;
  const std::string log = RunLog();
  EXPECT_NE(log.find("] hand-off to " + Utf8(install_ / "XamuWEB.exe") + "\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("] exit 0\n"), std::string::npos) << log;

  // The same tables synchronized by the Linux launcher, with the same settings, against the
  // same service's program on the sample content that asks nothing of the user: the same
  // dataset files, byte for byte.
  const fs::path unattended = dir_.Path() / "content-unattended";
  fs::copy(PathOf(XAMU_SERVICE_SAMPLE_CONTENT "-unattended"), unattended,
           fs::copy_options::recursive);
  fs::remove_all(unattended / ".prepared");
  std::vector<std::string> tablas = FileNamesIn(content_ / "tablas");
  ASSERT_EQ(FileNamesIn(unattended / "tablas"), tablas);
  for (const std::string& tabla : tablas) {
    EXPECT_EQ(Contents(unattended / "tablas" / tabla), Contents(content_ / "tablas" / tabla))
        << tabla;
  }
  ServiceProcess other(XAMU_SERVICE_PATH, {"--content", Utf8(unattended)});
  const fs::path linux_install = dir_.Path() / "Linux" / "Xamu Web";
  fs::create_directories(linux_install);
  std::ofstream(linux_install / "XAMUwebIP.ini") << "[XAMUWIN]\nURLServ=" << other.Url() << "\n"
                                                 << c.settings;
  const std::string linux_launcher = UnixPathOf(Utf8(linux_install / "LauncherXamuWEB.exe"));
  ASSERT_EQ(RunLinuxProgram({"/bin/cp", XAMU_LINUX_LAUNCHER, linux_launcher}, {}, 60s).exit_code,
            0);
  // A main application that takes the session and ends.
  ASSERT_EQ(RunLinuxProgram(
                {"/bin/cp", "/bin/true", UnixPathOf(Utf8(linux_install / "XamuWEB.exe"))}, {}, 60s)
                .exit_code,
            0);
  std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen", "XAMU_CONTROL_INI=" + UnixPathOf(Utf8(dir_.Path() / "none.ini")),
      "XDG_STATE_HOME=" + UnixPathOf(Utf8(dir_.Path() / "state")), "XAMU_UNATTENDED"};
  env.insert(env.end(), SystemProxyVariables().begin(), SystemProxyVariables().end());
  // In a PID namespace of its own, so that no other launcher of the machine stops it.
  const CommandResult linux_run =
      RunLinuxProgram({"/bin/sh", XAMU_OWN_PID_NAMESPACE, linux_launcher}, env, 120s);
  ASSERT_EQ(linux_run.exit_code, 0) << linux_run.err;
  const std::vector<std::string> datasets = FileNamesIn(install_ / "ArchivosCDS");
  EXPECT_EQ(FileNamesIn(linux_install / "ArchivosCDS"), datasets);
  for (const std::string& dataset : datasets) {
    EXPECT_EQ(Contents(install_ / "ArchivosCDS" / dataset),
              Contents(linux_install / "ArchivosCDS" / dataset))
        << dataset;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LauncherWinE2E, AttendedRun,
    ::testing::Values(
        Attended{"Directly",
                 "",
                 "TipoComunicacion=0",
                 {"GET /Programas/XAMUREPORTES.EXE 200", "GET /Programas/XAMUGRAFICOS.DLL 200",
                  "GET /Programas/XAMUICONOS.RES 200"},
                 "Sincronizar",
                 false},
        // A proxy port that is not a number fails the direct download before any request.
        // Packets of 200 bytes: of the programs, compressed, the graphics library (313 bytes)
        // comes in two and the others in one; the tables in some sixty.
        Attended{
            "ThroughTheServiceInPackets",
            "PortProxy=x\nBloqueDeDatosStatus=1\nBloqueDeDatosValor=200\n",
            "TipoComunicacion=1",
            {"SincronizarProgramasGenerarPaquetes 200", "SincronizarProgramasGenerarPaquetes 200",
             "SincronizarTraerPaquetes 200", "SincronizarProgramasGenerarPaquetes 200"},
            "SincronizarGenerarPaquetes",
            true}),
    [](const ::testing::TestParamInfo<Attended>& info) { return std::string(info.param.name); });

// With one of the three files installed the offer adds "update missing"; chosen, it fetches
// only the other two and leaves the installed one as it was.
TEST_F(LauncherWinE2E, TheMissingOnlyChoiceFetchesOnlyWhatIsMissing) {
  std::ofstream(install_ / kProgramas[0].nombre, std::ios::binary) << "the installed version";
  const std::unique_ptr<DrivenProgram> launcher = Launch("");
  const int pid = launcher->Pid();
  const Window form = WaitForUserDataForm(pid);
  ASSERT_TRUE(form) << DescribeWindowsOf(pid);
  Click(ControlWithId(form, kIdAceptarDatos));
  Offer offer;
  ASSERT_TRUE(WaitForOffer(pid, offer)) << DescribeWindowsOf(pid);
  EXPECT_TRUE(IsShown(offer.choices[0]));
  EXPECT_TRUE(IsShown(offer.choices[1]));
  EXPECT_EQ(TextOf(offer.choices[1]), "Actualizar faltantes");
  EXPECT_FALSE(IsShown(offer.choices[2])) << TextOf(offer.choices[2]);
  Click(offer.choices[1]);
  EXPECT_TRUE(WaitUntil([&] { return IsChecked(offer.choices[1]) && !IsChecked(offer.choices[0]); },
                        kLimit));
  Click(offer.continuar);

  const CommandResult r = launcher->Wait(kLimit);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, kRecibido) << r.err;
  EXPECT_EQ(Contents(install_ / kProgramas[0].nombre), "the installed version");
  for (const Programa& p : {kProgramas[1], kProgramas[2]}) {
    EXPECT_EQ(Contents(install_ / p.carpeta / p.nombre),
              Contents(content_ / "programas" / p.en_servicio))
        << p.nombre;
  }
  EXPECT_EQ(Slice(Requests(), 2, 3),
            (std::vector<std::string>{"GET /Programas/XAMUGRAFICOS.DLL 200",
                                      "GET /Programas/XAMUICONOS.RES 200", "Sincronizar 200"}));
  EXPECT_EQ(FileNamesIn(install_ / "ArchivosCDS").size(), 31u);
}

// The form's Exit asks first. Yes ends the launcher there; No closes the form without sending
// the record and the launcher goes on to the offer, whose Cancel then ends the run. Neither
// fetches or synchronizes anything, nor starts XamuWEB.exe.
TEST_F(LauncherWinE2E, TheFormsExitAsksWhetherToQuit) {
  const struct {
    const char* name;
    int answer;
    bool offer_follows;
  } cases[] = {{"answered Yes", kIdSi, false}, {"answered No", kIdNo, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Requests().size();
    const std::unique_ptr<DrivenProgram> launcher = Launch("");
    const int pid = launcher->Pid();
    const Window form = WaitForUserDataForm(pid);
    ASSERT_TRUE(form) << DescribeWindowsOf(pid);
    // The question is in the form's language, the system's.
    const bool spanish = TextOf(form) == "Datos usuario";
    Click(ControlWithId(form, kIdSalirDatos));
    Window question;
    ASSERT_TRUE(WaitUntil([&] { return static_cast<bool>(question = QuestionOf(pid)); }, kLimit))
        << DescribeWindowsOf(pid);
    EXPECT_TRUE(ShowsText(
        question, spanish ? "¿Está seguro que desea salir?" : "Are you sure you want to quit?"))
        << DescribeWindowsOf(pid);
    Click(ControlWithId(question, c.answer));
    if (c.offer_follows) {
      Offer offer;
      ASSERT_TRUE(WaitForOffer(pid, offer)) << DescribeWindowsOf(pid);
      Click(offer.salir);
    }

    const CommandResult r = launcher->Wait(kLimit);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "") << "XamuWEB.exe was started";
    EXPECT_EQ(Slice(Requests(), before, 100), std::vector<std::string>{"AutenticarCliente 200"});
    for (const Programa& p : kProgramas) EXPECT_FALSE(fs::exists(install_ / p.carpeta / p.nombre));
    EXPECT_FALSE(fs::exists(install_ / "ArchivosCDS"));
  }
}

// Nobody answers the user data form of an unattended run: the run ends there, saying so.
TEST_F(LauncherWinE2E, AnUnattendedRunStopsAtTheUserDataForm) {
  const std::unique_ptr<DrivenProgram> launcher = Launch("", {"XAMU_UNATTENDED=1"});
  const CommandResult r = launcher->Wait(kLimit);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  // Standard error is in the C runtime's text mode: the line ends as Windows' lines do.
  EXPECT_EQ(r.err, "LauncherXamuWEB.exe: user data form: the user's record is to be checked\r\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Requests(), std::vector<std::string>{"AutenticarCliente 200"});
  for (const Programa& p : kProgramas) EXPECT_FALSE(fs::exists(install_ / p.carpeta / p.nombre));
  EXPECT_FALSE(fs::exists(install_ / "ArchivosCDS"));
  const std::string log = RunLog();
  EXPECT_NE(log.find("] unattended: user data form would wait for an answer"), std::string::npos)
      << log;
  EXPECT_NE(log.find("] exit 3\n"), std::string::npos) << log;
}

// A launcher its vendor signed pins its own signer when its settings pin nobody: the
// synchronization then stages a program only when that publisher signed it too. An unattended
// run, so that the refusal's notice ends it with its text.
TEST_F(LauncherWinE2E, ASignedLauncherWithNoPinRefusesAnotherPublishersProgram) {
  const testing::TestPublishers publishers;
  ASSERT_TRUE(publishers.Ready()) << publishers.Error();
  const fs::path launcher = install_ / "LauncherXamuWEB.exe";
  ASSERT_EQ(publishers.Sign(Utf8(launcher), 'A', Utf8(install_ / "signed.exe")), "");
  fs::remove(launcher);
  fs::rename(install_ / "signed.exe", launcher);
  // Nothing to offer; XamuReportes.exe comes with the synchronization's answer.
  std::string sesion =
      Contents(PathOf(std::string(XAMU_SERVICE_SAMPLE_CONTENT) + "-unattended") / "sesion.ini");
  sesion.replace(sesion.find("Sincronizacion="), 15, "Sincronizacion=XamuReportes.exe");
  std::ofstream(content_ / "sesion.ini", std::ios::binary) << sesion;
  const fs::path program = dir_.Path() / "program.exe";
  std::ofstream(program, std::ios::binary)
      .write(reinterpret_cast<const char*>(testing::SmallWindowsProgram().data()),
             static_cast<std::streamsize>(testing::SmallWindowsProgram().size()));
  for (const char publisher : {'B', 'A'}) {
    fs::remove(content_ / "programas" / "XamuReportes.exe");
    ASSERT_EQ(publishers.Sign(Utf8(program), publisher,
                              Utf8(content_ / "programas" / "XamuReportes.exe")),
              "");
    const CommandResult r = Launch("", {"XAMU_UNATTENDED=1"})->Wait(kLimit);
    if (publisher == 'B') {
      EXPECT_EQ(r.exit_code, 3) << r.err;
      EXPECT_NE(r.err.find("XamuReportes.exe: not signed by the pinned publisher (signed by "
                           "Publisher B, whose key " +
                           publishers.Pin('B') + " is not pinned)"),
                std::string::npos)
          << r.err;
      EXPECT_FALSE(fs::exists(install_ / "XamuReportes.exe"));
      EXPECT_NE(RunLog().find("refused"), std::string::npos);
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(Contents(install_ / "XamuReportes.exe"),
                Contents(content_ / "programas" / "XamuReportes.exe"));
    }
  }
}

// While a slow service opens the session, the main window takes its messages: Windows calls
// a window that takes none for 5 s "Not Responding" and offers to end it.
TEST_F(LauncherWinE2E, TheWindowAnswersWhileASlowServiceOpensTheSession) {
  std::ofstream(content_ / "faults.ini") << "[AutenticarCliente]\nDemoraMs=8000\n";
  const std::unique_ptr<DrivenProgram> launcher = Launch("", {"XAMU_UNATTENDED=1"});
  Window main;
  ASSERT_TRUE(
      WaitUntil([&] { return static_cast<bool>(main = MainWindowOf(launcher->Pid())); }, kLimit));
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(Answers(main, 1000ms)) << "probe " << i << " at " << 1.5 * (i + 1) << " s";
  }
  EXPECT_TRUE(Requests().empty()) << "the probes came while the session was opening";
  const CommandResult r = launcher->Wait(kLimit);
  // The sequence went on as before: the session, then the user data form, which an
  // unattended run ends at.
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(Requests(), std::vector<std::string>{"AutenticarCliente 200"});
}

// An installation folder whose path leaves XamuWEB.exe past MAX_PATH, from which Windows
// cannot start it, is refused at the start, before anything is made in it, rather than after
// a whole update and synchronization.
TEST_F(LauncherWinE2E, AFolderTooLongToStartTheMainApplicationFromIsRefusedFirst) {
  // Removed by hand, deepest first: the test folder's own removal takes no such path.
  struct Folders {
    std::vector<std::string> made;
    ~Folders() {
      for (auto f = made.rbegin(); f != made.rend(); ++f) {
        RemoveDirectoryW((L"\\\\?\\" + platform::Wide(*f)).c_str());
      }
    }
  } folders;
  std::string deep = Utf8(dir_.Path());
  while (deep.size() < 280) {
    deep += "\\Carpeta de instalación";
    ASSERT_TRUE(platform::CreateFolder(deep)) << deep;
    folders.made.push_back(deep);
  }
  const fs::path control = dir_.Path() / "control.ini";
  std::ofstream(control) << "[CONTROL]\r\nRutaAplicacion=" << deep << "\\\r\n";
  const std::unique_ptr<DrivenProgram> launcher =
      Launch("", {"XAMU_CONTROL_INI=" + Utf8(control), "XAMU_UNATTENDED=1"});
  const CommandResult r = launcher->Wait(kLimit);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.err.find("too long for Windows to start XamuWEB.exe from it: " + deep + "\\ "),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(platform::IsExistingFolder(deep + "\\Work1")) << "nothing made there";
  EXPECT_TRUE(Requests().empty());
}

// The control file at its own place, c:\XamuINI\eXamu.ini, as the vendor's installer writes
// it (every other test names a file of its own): it names the installation that a launcher
// started from elsewhere works on, and the user's record there stops the unattended run.
TEST_F(LauncherWinE2E, TheControlFileOnDriveCNamesTheInstallation) {
  const fs::path folder = L"c:\\XamuINI";
  // Only the test's own prefix has drive C: to itself; a real installation's file is not ours.
  if (fs::exists(folder)) GTEST_SKIP() << "c:\\XamuINI belongs to this machine";
  ASSERT_TRUE(fs::create_directory(folder));
  struct RemovedAtTheEnd {
    fs::path folder;
    ~RemovedAtTheEnd() { fs::remove_all(folder); }
  } removed{folder};
  std::ofstream(folder / "eXamu.ini")
      << "[CONTROL]\r\nRutaAplicacion=" << Utf8(install_) << "\\\r\n";
  std::ofstream(install_ / "XAMUwebIP.ini") << "[XAMUWIN]\nURLServ=" << service_->Url() << "\n";
  const fs::path elsewhere = dir_.Path() / "Escritorio";
  fs::create_directories(elsewhere);
  fs::copy_file(install_ / "LauncherXamuWEB.exe", elsewhere / "LauncherXamuWEB.exe");
  DrivenProgram launcher(
      {Utf8(elsewhere / "LauncherXamuWEB.exe")},
      {"XAMU_CONTROL_INI", "LOCALAPPDATA=" + Utf8(dir_.Path() / "local"), "XAMU_UNATTENDED=1"});
  const CommandResult r = launcher.Wait(kLimit);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(r.err, "LauncherXamuWEB.exe: user data form: the user's record is to be checked\r\n");
  EXPECT_EQ(Requests(), std::vector<std::string>{"AutenticarCliente 200"})
      << "the session was opened with the installation's settings";
  EXPECT_FALSE(fs::exists(elsewhere / "Work1")) << "the launcher's own folder was not used";
}

}  // namespace
}  // namespace xamu::testing
