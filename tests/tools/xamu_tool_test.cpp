// xamu-tool run as a support engineer would: its output and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "encoding/memory_stream.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/no_system_proxy.h"
#include "support/peak_memory.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/test_publishers.h"

namespace xamu {
namespace {

using testing::CommandResult;
using testing::ReadFile;
using testing::WriteFile;

CommandResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), XAMU_TOOL_PATH);
  return testing::RunCommand(args);
}

void ExpectOutput(const CommandResult& r, const std::string& out) {
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "");
}

// A failure is exactly one line on standard error, after the program's name, and exit
// code 1.
void ExpectError(const CommandResult& r, const std::string& fragment) {
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.starts_with("xamu-tool: ")) << r.err;
  EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A command line that does not fit: what is wrong, where to read the usage, exit code 2.
void ExpectUsageError(const CommandResult& r, const std::string& fragment) {
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("xamu-tool: ")) << r.err;
  EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
}

// What support asks of a program file: who signed it, its key pin, and whether an
// installation would take it.
TEST(XamuTool, VerifySaysWhoSignedAProgramAndWhetherAnInstallationTakesIt) {
  const testing::TestPublishers publishers;
  ASSERT_TRUE(publishers.Ready()) << publishers.Error();
  testing::TempDir dir;
  const std::string program = dir.File("program.exe");
  WriteFile(program, testing::SmallWindowsProgram());
  ASSERT_EQ(publishers.Sign(program, 'A', dir.File("A.exe")), "");
  const std::string a = publishers.Pin('A');
  const std::string b = publishers.Pin('B');

  const CommandResult alone = Tool({"verify", dir.File("A.exe")});
  ExpectOutput(alone, "file: " + dir.File("A.exe") +
                          "\nsignature: valid\nsigner: Publisher A\npin: " + a + "\n");
  const CommandResult unsigned_ = Tool({"verify", program});
  EXPECT_EQ(unsigned_.exit_code, 1);
  EXPECT_EQ(unsigned_.out, "file: " + program + "\nsignature: none (no signature)\n");

  struct Case {
    std::string pins;
    int exit_code;
    std::string last_line;
  };
  const Case cases[] = {
      {a, 0, "verdict: installed"},
      {b + ", " + a, 0, "verdict: installed"},
      {b, 1,
       "verdict: refused, not signed by the pinned publisher (signed by Publisher A, whose key " +
           a + " is not pinned)"},
      {"", 0, "verdict: installed, as nothing is pinned"},
  };
  const std::string install = dir.File("install");
  std::filesystem::create_directory(install);
  for (const Case& c : cases) {
    {
      std::ofstream(dir.File("install/XAMUwebIP.ini"))
          << "[XAMUWIN]\nFirmantesProgramas=" << c.pins << "\n";
    }
    const CommandResult r = Tool({"verify", dir.File("A.exe"), install});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.pins << r.err;
    EXPECT_TRUE(r.out.ends_with(c.last_line + "\n")) << c.pins << "\n" << r.out;
    if (!c.pins.empty()) {
      EXPECT_NE(r.out.find("from FirmantesProgramas in XAMUwebIP.ini"), std::string::npos) << r.out;
    }
  }
}

TEST(XamuTool, VsEncodeWritesEachKindOfValue) {
  ExpectOutput(Tool({"vs-encode", "int:127", "int:128", "int64:2147483648", "str:A\xC3\xB1o",
                     "float:1", "list", "end"}),
               "02 7F 03 80 00 13 00 00 00 80 00 00 00 00 14 04 00 00 00 41 C3 B1 6F "
               "05 00 00 00 00 00 00 00 80 FF 3F 01 00\n");
  ExpectOutput(Tool({"vs-encode", "str:"}), "12 00 00 00 00\n");
  ExpectUsageError(Tool({"vs-encode", "int:2147483648"}), "2147483648");
  ExpectUsageError(Tool({"vs-encode", "bogus"}), "bogus");
}

// On Windows too: a path such as Wine gives for a Linux file is not taken for a Windows-style
// option ("FILE is required"); "/?" alone asks for the help.
TEST(XamuTool, AnArgumentBeginningWithASlashIsAPath) {
  ExpectError(Tool({"vs-dump", "/no/such/folder/tabla.bin"}),
              "cannot read /no/such/folder/tabla.bin");
  const CommandResult help = Tool({"/?"});
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_NE(help.out.find("doctor"), std::string::npos) << help.out;
}

TEST(XamuTool, VsDumpPrintsEveryValueThenTheError) {
  testing::TempDir dir;
  const std::string file = dir.File("stream.bin");
  WriteFile(file, testing::Hex("01 02 7F 03 2C 01 13 00 00 00 80 00 00 00 00 06 03 41 42 43 "
                               "14 04 00 00 00 41 C3 B1 6F 06 02 22 0A "
                               "05 00 00 00 00 00 00 00 C0 FF 3F 15 00 00 00 00 00 00 F8 3F "
                               "10 39 30 00 00 00 00 00 00 09 08 00"));
  ExpectOutput(Tool({"vs-dump", file}),
               "vaList\nvaInt8 127\nvaInt16 300\nvaInt64 2147483648\nvaString \"ABC\"\n"
               "vaUTF8String \"A\xC3\xB1o\"\nvaString \"\\\"\\n\"\nvaExtended 1.5\nvaDouble 1.5\n"
               "vaCurrency 1.2345\nvaTrue\nvaFalse\nvaNull\n");

  WriteFile(file, testing::Hex("02 05 06 09 41"));
  const CommandResult truncated = Tool({"vs-dump", file});
  EXPECT_EQ(truncated.out, "vaInt8 5\n");
  ExpectError(truncated, "Stream read error");

  WriteFile(file, testing::Hex("02 05 11 00"));
  const CommandResult date = Tool({"vs-dump", file});
  EXPECT_EQ(date.out, "vaInt8 5\n");
  ExpectError(date, "Invalid property value");
}

TEST(XamuTool, CompressAndDecompressBothVariants) {
  testing::TempDir dir;
  for (const std::size_t size : {std::size_t{1000}, std::size_t{50000}}) {
    const TipoArregloByte data = testing::SampleData(size);
    WriteFile(dir.File("in"), data);
    ExpectOutput(Tool({"compress", dir.File("in"), dir.File("packed")}), "");
    const TipoArregloByte packed = ReadFile(dir.File("packed"));
    EXPECT_EQ(packed.size() >= 4 && packed[0] == 0x37 && packed[1] == 0x7A, size >= 20000);
    ExpectOutput(Tool({"decompress", dir.File("packed"), dir.File("out")}), "");
    EXPECT_EQ(ReadFile(dir.File("out")), data);
  }
  // An archive that breaks in the middle of its item leaves the output file as it was.
  TipoArregloByte broken = ReadFile(dir.File("packed"));
  for (std::size_t i = 200; i < 400; ++i) broken[i] ^= 0x5A;
  WriteFile(dir.File("broken7z"), broken);
  WriteFile(dir.File("out"), testing::Hex("01 02 03"));
  ExpectError(Tool({"decompress", dir.File("broken7z"), dir.File("out")}), "ESevenZipError");
  EXPECT_EQ(ReadFile(dir.File("out")), testing::Hex("01 02 03"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            4)
      << "in, packed, broken7z and out: nothing left beside out";
  // An output that is a link is replaced by the file; what it pointed to stays as it was.
  WriteFile(dir.File("elsewhere"), testing::Hex("0A 0B"));
  std::error_code no_link;  // MinGW's C++ library makes no links on Windows
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("linked"), no_link);
  if (!no_link) {
    ExpectOutput(Tool({"decompress", dir.File("packed"), dir.File("linked")}), "");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("linked")));
    EXPECT_EQ(ReadFile(dir.File("linked")), testing::SampleData(50000));
    EXPECT_EQ(ReadFile(dir.File("elsewhere")), testing::Hex("0A 0B"));
  }
  WriteFile(dir.File("bad"), testing::Hex("FF 00 01"));
  ExpectError(Tool({"decompress", dir.File("bad"), dir.File("out")}), "Data error");
  WriteFile(dir.File("bad7z"), testing::Hex("37 7A BC AF 27 1C 00 04"));
  ExpectError(Tool({"decompress", dir.File("bad7z"), dir.File("out")}), "ESevenZipError");
  ExpectError(Tool({"compress", dir.File("missing"), dir.File("out")}), "missing");
}

// decompress reads as the launcher reads: an archive of the 7-Zip program with eight
// literal context bits, which the launcher's own decoder takes and liblzma refuses.
TEST(XamuTool, DecompressReadsSevenZipAsTheLauncherDoes) {
  if (!testing::ProgramOnPath("7z")) GTEST_SKIP() << "no 7z program here";
  testing::TempDir dir;
  const TipoArregloByte data = testing::SampleData(60000, 3);
  WriteFile(dir.File("table.dat"), data);
  const testing::CommandResult made = testing::RunCommand(
      {"7z", "a", dir.File("lc8.7z"), dir.File("table.dat"), "-m0=LZMA:lc8:pb4"});
  ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  ExpectOutput(Tool({"decompress", dir.File("lc8.7z"), dir.File("out")}), "");
  EXPECT_EQ(ReadFile(dir.File("out")), data);
}

// The desktop's proxy is recognized with libproxy's PAC engine loaded once, not loaded,
// unloaded and loaded again by libproxy's two passes over its modules.
TEST(XamuTool, ThePacEngineIsLoadedOnce) {
  testing::TempDir dir;
  const CommandResult r = testing::RunCommand({XAMU_TOOL_PATH, "settings", dir.Path().string()},
                                              {"LD_DEBUG=files", "PX_CONFIG_ORDER=config_envvar"});
  ASSERT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
  if (r.err.find("/pacrunner_") == std::string::npos) GTEST_SKIP() << "no PAC runner installed";
  std::size_t loads = 0;
  for (std::size_t at = r.err.find("generating link map"); at != std::string::npos;
       at = r.err.find("generating link map", at + 1)) {
    const std::size_t line = r.err.rfind('\n', at) + 1;
    if (r.err.find("/pacrunner_", line) < at) ++loads;
  }
  EXPECT_EQ(loads, 1u);
}

TEST(XamuTool, HandOffRoundTripsTheFiveValuesInRecordOrder) {
  const CommandResult encoded = Tool({"handoff-encode", "1", "-2", "58", "Banco & Cia",
                                      "Mar\xC3\xAD"
                                      "a"});
  ASSERT_EQ(encoded.exit_code, 0) << encoded.err;
  ASSERT_EQ(encoded.out.back(), '\n');
  ExpectOutput(Tool({"handoff-decode", encoded.out.substr(0, encoded.out.size() - 1)}),
               "IDCliente=1\nIDUsuario=-2\nIDPais=58\nNombreCliente=Banco & Cia\n"
               "NombreUsuario=Mar\xC3\xAD"
               "a\n");
  ExpectUsageError(Tool({"handoff-encode", "40000", "1", "1", "a", "b"}), "40000");
  ExpectError(Tool({"handoff-decode", "12/x/"}), "EConvertError");
}

TEST(XamuTool, PasswordRoundTripsThroughTheTripletForm) {
  const CommandResult encoded = Tool({"password-encode", "clave secreta"});
  ASSERT_EQ(encoded.exit_code, 0);
  EXPECT_EQ(encoded.out.find_first_not_of("0123456789\n"), std::string::npos) << encoded.out;
  EXPECT_EQ((encoded.out.size() - 1) % 3, 0u);
  ExpectOutput(Tool({"password-decode", encoded.out.substr(0, encoded.out.size() - 1)}),
               "clave secreta\n");
  ExpectError(Tool({"password-decode", "0a0"}), "EConvertError");
}

// The desktop's proxy settings as GNOME keeps them, in a GSettings key file of a private
// configuration folder (no dconf daemon, no real desktop), and a PAC file they name.
TEST(XamuTool, SettingsTakeTheDesktopsProxyForTheServiceAddress) {
#ifdef _WIN32
  GTEST_SKIP() << "the desktop's settings of Linux; Windows has its internet settings";
#endif
  const testing::TempDir dir;
  const std::string ruta = dir.Path().string();
  const std::string pac = ruta + "/proxy.pac";
  std::ofstream(pac) << "function FindProxyForURL(url, host) {\n"
                        "  return host == \"servicios.example\" ? \"PROXY pac.example:8081\"\n"
                        "                                     : \"DIRECT\";\n}\n";
  const std::string manual =
      "[system/proxy]\nmode='manual'\n[system/proxy/http]\nhost='desk.example'\nport=3128\n";
  const std::string automatic =
      "[system/proxy]\nmode='auto'\nautoconfig-url='file://" + pac + "'\n";
  const std::string socks =
      "[system/proxy]\nmode='manual'\n[system/proxy/socks]\nhost='socks.example'\nport=1080\n";
  struct Case {
    bool gnome;
    std::string desktop;  // the key file
    const char* http_proxy;
    const char* URLServ;
    const char* expected;  // Proxy, PortProxy and ProxySistema as the tool prints them
  };
  const Case cases[] = {
      {true, manual, nullptr, "http://servicios.example",
       "Proxy=DESK.EXAMPLE\nPortProxy=3128\nProxySistema=1"},
      // The desktop before the environment.
      {true, manual, "http://env.example:1", "http://servicios.example",
       "Proxy=DESK.EXAMPLE\nPortProxy=3128\nProxySistema=1"},
      {true, automatic, nullptr, "http://servicios.example",
       "Proxy=PAC.EXAMPLE\nPortProxy=8081\nProxySistema=1"},
      // The PAC file is asked for the service's own address.
      {true, automatic, nullptr, "http://otro.example", "Proxy=\nPortProxy=\nProxySistema=0"},
      // A kind of proxy the service clients cannot use.
      {true, socks, nullptr, "http://servicios.example", "Proxy=\nPortProxy=\nProxySistema=0"},
      // No desktop: the environment.
      {false, manual, "http://user:secret@env.example:8080/", "http://servicios.example",
       "Proxy=ENV.EXAMPLE\nPortProxy=8080\nProxySistema=1"},
      {false, manual, nullptr, "http://servicios.example", "Proxy=\nPortProxy=\nProxySistema=0"},
  };
  std::filesystem::create_directories(ruta + "/glib-2.0/settings");
  for (const Case& c : cases) {
    std::ofstream(ruta + "/glib-2.0/settings/keyfile") << c.desktop;
    std::ofstream(ruta + "/XAMUwebIP.ini") << "[XAMUWIN]\r\nURLServ=" << c.URLServ << "\r\n";
    std::vector<std::string> env = testing::SystemProxyVariables();
    env.insert(env.end(), {"XDG_CONFIG_HOME=" + ruta, "GSETTINGS_BACKEND=keyfile"});
    if (c.gnome) env.push_back("DESKTOP_SESSION=gnome");
    if (c.http_proxy) env.push_back(std::string("http_proxy=") + c.http_proxy);
    const CommandResult r = testing::RunCommand({XAMU_TOOL_PATH, "settings", ruta}, env);
    const std::string context = c.desktop + " for " + c.URLServ;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("\n") + c.expected + "\n"), std::string::npos)
        << context << r.out;
  }
}

// Settings files as Notepad, PowerShell 5.1 and an installer save them: in UTF-16 with its mark
// and in the ANSI code page, read as the launcher reads them.
TEST(XamuTool, SettingsSavedAsWindowsSavesThemAreRead) {
  testing::TempDir dir;
  const std::string ruta = dir.Path().string();
  const std::u16string text = u"[XAMUWIN]\r\nURLServ=http://127.0.0.1:8123/Se\u00F1or\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char16_t c : text)
    utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  std::ofstream(ruta + "/XAMUwebIP.ini", std::ios::binary) << utf16;
  // "Idioma=1" in UTF-16 big-endian.
  std::ofstream(ruta + "/XamuWin.ini", std::ios::binary) << std::string(
      "\xFE\xFF\0[\0X\0A\0M\0U\0W\0I\0N\0]\0\n\0I\0d\0i\0o\0m\0a\0=\0"
      "1",
      38);
  const CommandResult unicode = Tool({"settings", ruta});
  EXPECT_EQ(unicode.exit_code, 0) << unicode.err;
  EXPECT_NE(unicode.out.find("\nURLServ=http://127.0.0.1:8123/Se\xC3\xB1or\n"), std::string::npos)
      << unicode.out;
  EXPECT_NE(unicode.out.find("\nIdioma=1\n"), std::string::npos) << unicode.out;
  // The ANSI code page: Windows-1252 here (on Windows, in a Wine prefix of that code page).
  std::ofstream(ruta + "/XAMUwebIP.ini", std::ios::binary)
      << "[XAMUWIN]\r\nURLServ=http://127.0.0.1:8123/Se\xF1or\r\n";
  const CommandResult ansi = Tool({"settings", ruta});
  EXPECT_NE(ansi.out.find("\nURLServ=http://127.0.0.1:8123/Se\xC3\xB1or\n"), std::string::npos)
      << ansi.out;
}

TEST(XamuTool, SettingsInventoryAndProbeOfAnInstallation) {
  testing::TempDir dir;
  const std::string ruta = dir.Path().string();
  std::filesystem::create_directories(ruta + "/Comp");
  std::filesystem::create_directories(ruta + "/ArchivosCDS");
  const CommandResult password = Tool({"password-encode", "pw"});
  std::ofstream(ruta + "/XAMUwebIP.ini")
      << "[XAMUWIN]\r\nURLServ=http://127.0.0.1:8123\r\nBloqueDeDatosStatus=1\r\n"
      << "BloqueDeDatosValor=100\r\nPasswordProxy="
      << password.out.substr(0, password.out.size() - 1) << "\r\n";
  std::ofstream(ruta + "/XamuWin.ini") << "[XAMUWIN]\nIdioma=1\n";
  std::vector<std::string> proxy = testing::SystemProxyVariables();
  proxy.push_back("http_proxy=http://proxy1:8080");
  // The files read and the defaults said in comment lines; the password masked unless asked.
  // Windows takes the system's proxy from its internet settings, which the environment does
  // not change (a fresh Wine prefix names none).
#ifdef _WIN32
  const std::string system_proxy = "Proxy=\nPortProxy=\n";
#else
  const std::string system_proxy = "Proxy=PROXY1\nPortProxy=8080\n";
#endif
  const std::string values = "URLServ=http://127.0.0.1:8123\nUserProxy=\nPasswordProxy=%\n" +
                             system_proxy +
                             "ProxySistema=1\nBloqueDeDatosStatus=1\nBloqueDeDatosValor=100\n"
                             "Idioma=1\n";
  // The files named as the launcher names them, with the system's separator.
#ifdef _WIN32
  const std::string in = ruta + "\\";
#else
  const std::string in = ruta + "/";
#endif
  const std::string read = "# " + in + "XAMUwebIP.ini: read\n# " + in + "XamuWin.ini: read\n";
  const std::string defaults =
      "# defaults: UserProxy, Proxy (the system proxy's), PortProxy (the system proxy's)\n";
  const auto with = [&](const std::string& password) {
    std::string text = values;
    return read + text.replace(text.find('%'), 1, password) + defaults;
  };
  ExpectOutput(testing::RunCommand({XAMU_TOOL_PATH, "settings", ruta}, proxy), with("***"));
  ExpectOutput(testing::RunCommand({XAMU_TOOL_PATH, "settings", ruta, "--show-secrets"}, proxy),
               with("pw"));

  std::ofstream(ruta + "/XamuWEB.exe") << "x";
  // 2024-03-15 13:45:31 UTC
  std::filesystem::last_write_time(
      ruta + "/XamuWEB.exe",
      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(1710510331)));
  std::ofstream(ruta + "/ArchivosCDS/Monedas.cds") << "x";
  const CommandResult inventory =
      testing::RunCommand({XAMU_TOOL_PATH, "inventory", ruta}, {"TZ=UTC"});
  EXPECT_EQ(inventory.exit_code, 0);
  // The DOS date-time as the service gets it (2-second steps), and as people read it.
  EXPECT_TRUE(inventory.out.starts_with("XamuWEB.exe\t586F6DAF\t2024-03-15T13:45:30\n"))
      << inventory.out;
  EXPECT_TRUE(inventory.out.ends_with("\ncds\tMonedas.cds\n")) << inventory.out;

  ExpectOutput(Tool({"probe", ruta}), "writable\n");
  // What an older launcher killed in its probe left no longer stands in the way.
  std::ofstream(ruta + "/Comp/ChecK.TMP") << "";
  ExpectOutput(Tool({"probe", ruta}), "writable\n");
  ExpectOutput(Tool({"probe", ruta + "/Missing"}), "not writable: " + ruta + "/Missing\n");
}

// A dataset of 16 million single-byte rows: its dump is some 400 MB of text, printed as it
// is made rather than held.
TEST(XamuTool, CdsDumpOfMillionsOfRowsStaysWithinTheBound) {
  if (!testing::MemoryIsMeasurable()) GTEST_SKIP() << "peak memory cannot be measured here";
  testing::TempDir dir;
  const std::uint32_t rows = 16u << 20;
  TipoArregloByte packet = testing::Hex("96 19 E0 BD 01 00 00 00 18 00 00 00 00 00");
  for (int i = 0; i < 4; ++i) packet.push_back(static_cast<std::uint8_t>(rows >> (8 * i)));
  const TipoArregloByte rest =
      testing::Hex("01 00 00 00 00 00 00 00");  // flags, offset, no properties
  packet.insert(packet.end(), rest.begin(), rest.end());
  packet.resize(packet.size() + rows, 0x04);
  WriteFile(dir.File("big.cds"), packet);
  const testing::CommandResult result =
      testing::RunCommand({XAMU_TOOL_PATH, "cds-dump", dir.File("big.cds")}, {}, true);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  RecordProperty("peak", std::to_string(result.peak_resident));
  EXPECT_LE(result.peak_resident, testing::AnswerBound(packet.size()))
      << result.peak_resident / (1 << 20) << " MiB";
}

TEST(XamuTool, CdsBuildWritesATableAndCdsDumpShowsIt) {
  testing::TempDir dir;
  // IDObjeto 6: IDPais, IDPaisFD, PaisActivo, IDIdioma, Descripcion(20), Nick(4), IDMoneda
  WriteFile(
      dir.File("paises.vs"),
      testing::Hex("01 02 34 02 01 09 02 01 06 06 4D E9 78 69 63 6F 06 02 4D 58 02 02 "
                   "03 2C 01 02 02 08 02 02 12 00 00 00 00 06 06 43 4F 4C 4F 4D 42 02 03 00"));
  ExpectOutput(Tool({"cds-build", "6", dir.File("paises.vs"), dir.File("Paises.cds")}), "");
  ExpectOutput(Tool({"cds-dump", dir.File("Paises.cds")}),
               "{\"columns\":[{\"name\":\"IDPais\",\"type\":\"int16\",\"width\":null},"
               "{\"name\":\"IDPaisFD\",\"type\":\"int16\",\"width\":null},"
               "{\"name\":\"PaisActivo\",\"type\":\"bool\",\"width\":null},"
               "{\"name\":\"IDIdioma\",\"type\":\"int16\",\"width\":null},"
               "{\"name\":\"Descripcion\",\"type\":\"text\",\"width\":20},"
               "{\"name\":\"Nick\",\"type\":\"text\",\"width\":4},"
               "{\"name\":\"IDMoneda\",\"type\":\"int16\",\"width\":null}],"
               "\"rows\":[{\"state\":4,\"values\":[52,1,true,1,\"M\xC3\xA9"
               "xico\",\"MX\",2]},"
               "{\"state\":4,\"values\":[300,2,false,2,\"\",\"COLO\",3]}],"
               "\"change_log\":[[1,0,4],[2,0,4]]}\n");
  WriteFile(dir.File("bad.vs"), testing::Hex("02 01"));
  ExpectError(Tool({"cds-build", "6", dir.File("bad.vs"), dir.File("Paises.cds")}), "error 183");
  ExpectError(Tool({"cds-build", "6", dir.File("paises.vs"), dir.File("missing/P.cds")}),
              "error 24");
  ExpectError(Tool({"cds-dump", dir.File("paises.vs")}), "EDataPacketError");
  // An id without a builder writes nothing, and says so.
  ExpectUsageError(Tool({"cds-build", "999", dir.File("paises.vs"), dir.File("Otra.cds")}),
                   "no table of the catalogue has IDObjeto 999");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Otra.cds")));
}

TEST(XamuTool, HelpAndVersionGoToStandardOutput) {
  const CommandResult version = Tool({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("xamu-tool 1.")) << version.out;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"sync", "--help"}, {"cds-dump", "-h"}}) {
    const CommandResult help = Tool(args);
    EXPECT_EQ(help.exit_code, 0) << args[0];
    EXPECT_NE(help.out.find("Usage: xamu-tool"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
  }
  // What support runs first is listed first.
  const std::string help = Tool({"--help"}).out;
  ASSERT_NE(help.find("  doctor"), std::string::npos) << help;
  EXPECT_LT(help.find("  doctor"), help.find("  vs-encode")) << help;
  EXPECT_NE(Tool({"sync", "--help"}).out.find("--cliente"), std::string::npos);
}

// A folder given with a "/" on Windows (as a script or Wine writes it) is printed, with every
// path doctor makes from it, with "\\" alone.
TEST(XamuTool, DoctorWritesEachPathWithOneKindOfSeparator) {
  testing::TempDir dir;
  const std::filesystem::path install = dir.Path() / "Xamu Web";
  std::filesystem::create_directories(install);
  std::ofstream(install / "XAMUwebIP.ini") << "[XAMUWIN]\r\nURLServ=http://127.0.0.1:9\r\n";
  const std::string given = dir.Path().string() + "/Xamu Web";
  const CommandResult r = testing::RunCommand({XAMU_TOOL_PATH, "doctor", given},
                                              {"XAMU_CONTROL_INI=" + dir.File("none.ini")});
  ASSERT_NE(r.out.find("folder: "), std::string::npos) << r.out << r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Addresses keep their own slashes.
    for (std::size_t at; (at = line.find("http://")) != std::string::npos;) line.erase(at, 7);
    const bool windows = line.find('\\') != std::string::npos;
    const bool linux_ = line.find('/') != std::string::npos;
    EXPECT_FALSE(windows && linux_) << line;
  }
#ifdef _WIN32
  EXPECT_NE(r.out.find("folder: " + install.string() + "\\\n"), std::string::npos) << r.out;
#else
  EXPECT_NE(r.out.find("folder: " + install.string() + "/\n"), std::string::npos) << r.out;
#endif
}

// The control file as support must read it: what it names, and a RutaAplicacion without its
// closing separator, with what to write instead.
TEST(XamuTool, DoctorReadsTheControlSettings) {
  testing::TempDir dir;
  const std::filesystem::path install = dir.Path() / "XAMU Web";
  std::filesystem::create_directories(install);
  std::ofstream(install / "XAMUwebIP.ini") << "[XAMUWIN]\r\nURLServ=http://127.0.0.1:9\r\n";
#ifdef _WIN32
  const std::string separator = "\\";
#else
  const std::string separator = "/";
#endif
  const std::string control = dir.File("eXamu.ini");
  const auto doctor = [&](const std::string& text) {
    std::filesystem::remove(control);
    if (!text.empty()) std::ofstream(control) << text;
    return testing::RunCommand({XAMU_TOOL_PATH, "doctor", install.string()},
                               {"XAMU_CONTROL_INI=" + control});
  };
  const struct {
    const char* name;
    std::string text;
    std::string line;
  } cases[] = {
      {"none", "",
       "ok       control settings: no " + control + ": the launcher works on its own folder\n"},
      {"whole",
       "[CONTROL]\r\nRutaAplicacion=" + install.string() + separator +
           "\r\nIDClienteInterno=17\r\nIDUsuarioInterno=203\r\n",
       "ok       control settings: " + control + ": RutaAplicacion=" + install.string() +
           separator + ", IDClienteInterno=17, IDUsuarioInterno=203\n"},
      {"without its closing separator", "[CONTROL]\r\nRutaAplicacion=" + install.string() + "\r\n",
       "failed   control settings: " + control + ": RutaAplicacion=" + install.string() +
           ", IDClienteInterno=-1, IDUsuarioInterno=-1; without its closing " + separator +
           " the launcher makes its folders beside it (" + install.string() +
           "Comp) and cannot open the session: write RutaAplicacion=" + install.string() +
           separator + "\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = doctor(c.text);
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << "\n" << r.out;
  }
}

TEST(XamuTool, LogWithoutALogYetSaysSo) {
  testing::TempDir state;
#ifdef _WIN32
  const std::string variable = "LOCALAPPDATA=";
  const std::string log = (state.Path() / "Xamu" / "launcher.log").string();
#else
  const std::string variable = "XDG_STATE_HOME=";
  const std::string log = (state.Path() / "xamu" / "launcher.log").string();
#endif
  const CommandResult r =
      testing::RunCommand({XAMU_TOOL_PATH, "log"}, {variable + state.Path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, log + "\n(no log yet: the launcher has not run for this user)\n");
}

TEST(XamuTool, CommandLinesThatDoNotFitAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "A subcommand is required"},
      {{"frobnicate"}, "'frobnicate' is not a command"},
      {{"vs-dump"}, "FILE is required"},
      {{"vs-dump", "a", "b"}, "not expected"},
      {{"probe", "--bogus", "x"}, "--bogus"},
      {{"sync", "x", "--cliente", "1", "--cliente", "2", "--usuario", "3"}, "--cliente"},
      {{"sync", "x", "--cliente", "uno", "--usuario", "3"}, "wants a number from -32768 to 32767"},
      {{"log", "--lines", "-3"}, "--lines"},
      {{"log", "--lines", "many"}, "--lines: wants a number, not \"many\""},
      {{"sincronizar", "http://127.0.0.1:1", "1", "2", "--paquetes", "big"}, "wants a number"},
      {{"sincronizar", "http://127.0.0.1:1", "1", "2", "--paquetes"}, "--paquetes"},
  };
  for (const auto& c : cases) ExpectUsageError(Tool(c.args), c.says);
}

// Standard input and output in place of files: a round trip through a pipe.
TEST(XamuTool, ADashIsStandardInputOrOutput) {
  if (!testing::ProgramOnPath("sh")) GTEST_SKIP() << "no shell here to pipe through";
  testing::TempDir dir;
  const TipoArregloByte data = testing::SampleData(30000);
  WriteFile(dir.File("in"), data);
  const std::string tool = XAMU_TOOL_PATH;
  const CommandResult piped =
      testing::RunCommand({"sh", "-c",
                           tool + " compress - - < '" + dir.File("in") + "' | " + tool +
                               " decompress - '" + dir.File("out") + "'"});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(ReadFile(dir.File("out")), data);
  // A table built to standard output and dumped from standard input.
  WriteFile(dir.File("paises.vs"), testing::Hex("01 02 34 02 01 09 02 01 06 06 4D E9 78 69 63 6F "
                                                "06 02 4D 58 02 02 00 00"));
  const CommandResult table = testing::RunCommand(
      {"sh", "-c",
       tool + " cds-build 6 - - < '" + dir.File("paises.vs") + "' | " + tool + " cds-dump -"});
  EXPECT_EQ(table.exit_code, 0) << table.err;
  EXPECT_NE(table.out.find("\"rows\":[{\"state\":4,\"values\":[52,1,true,1,\"M\xC3\xA9xico\""),
            std::string::npos)
      << table.out;
}

// The dump stays JSON whatever the file holds: a NaN and an infinite amount, and text that
// is not valid UTF-16.
TEST(XamuTool, CdsDumpIsJsonForValuesJsonCannotHold) {
  testing::TempDir dir;
  TipoArregloByte packet = testing::Hex(
      "96 19 E0 BD 01 00 00 00 18 00 00 00 03 00 02 00 00 00 01 00 00 00 00 00 "
      "01 44 08 00 04 00 00 00 00 00 "  // D: double
      "01 49 08 00 04 00 00 00 00 00 "  // I: double
      "01 57 02 00 4A 00 00 00 00 00 "  // W: UTF-16 text, 2-byte length prefix
      "00 00 "                          // no dataset properties
      "04 00 00 00 00 00 00 00 F8 7F 00 00 00 00 00 00 F0 7F 02 00 00 D8 "
      "04 00 00 00 00 00 00 00 F8 7F 00 00 00 00 00 00 F0 FF 02 00 41 00");
  WriteFile(dir.File("odd.cds"), packet);
  const CommandResult dump = Tool({"cds-dump", dir.File("odd.cds")});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  nlohmann::json parsed;
  ASSERT_NO_THROW(parsed = nlohmann::json::parse(dump.out)) << dump.out;
  EXPECT_TRUE(parsed["rows"][0]["values"][0].is_null());
  EXPECT_TRUE(parsed["rows"][0]["values"][1].is_null());
  EXPECT_EQ(parsed["rows"][1]["values"][2], "A");
}

}  // namespace
}  // namespace xamu
