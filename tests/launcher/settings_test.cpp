/*
 * Checks how the launcher's settings are gathered: the system proxy read from a WinInet answer or
 * from the environment, the settings file read over defaults with a caller-given system-proxy
 * lookup, the restoring of that file from the comp folder, the language and control files, and the
 * rewriting of one key in place. Each fixture test works in a fresh temporary folder through the
 * real file system, writing its files with WriteText before it calls the function under test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "encoding/errors.h"
#include "launcher/proxy_password.h"
#include "launcher/settings.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/no_system_proxy.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace xamu {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the code
// under test opens it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

platform::WinInetProxyInfo NamedProxy(const char* list) {
  return {platform::kInternetOpenTypeProxy, list};
}

TEST(InterpretarProxySistema, TakesHostAndPortFromTheHttpEntry) {
  struct Case {
    std::optional<platform::WinInetProxyInfo> answer;
    bool proxy_sistema;
    const char* host;
    const char* port;
  };
  // Only an entry keyed HTTP, in either case and either order, gives a host and a port, with the
  // host upper-cased. A single proxy for every protocol, an entry without a port or an empty list
  // still count as a system proxy with no defaults, while the direct access type or a failed query
  // counts as none.
  const Case cases[] = {
      {NamedProxy("HTTP=proxy1:8080 HTTPS=proxy2:8443"), true, "PROXY1", "8080"},
      {NamedProxy("https=proxy2:8443 http=proxy1:8080"), true, "PROXY1", "8080"},
      {NamedProxy("proxy1:8080"), true, "", ""},  // one proxy for every protocol
      {NamedProxy("HTTP=proxy1"), true, "", ""},
      {NamedProxy(""), true, "", ""},
      {platform::WinInetProxyInfo{platform::kInternetOpenTypeDirect, "HTTP=x:1"}, false, "", ""},
      {std::nullopt, false, "", ""},  // the query failed
  };
  for (const Case& c : cases) {
    const ProxySistemaInfo info = InterpretarProxySistema(c.answer);
    const std::string list = c.answer ? c.answer->proxy_list : "(failed)";
    EXPECT_EQ(info.ProxySistema, c.proxy_sistema) << list;
    EXPECT_EQ(info.Proxy, c.host) << list;
    EXPECT_EQ(info.PortProxy, c.port) << list;
  }
}

// The desktop's own answer, read from the environment as libproxy reads it when no desktop
// is recognized: the defaults are the HTTP entry's, whatever the scheme of the service.
TEST(ProxySistemaDelEscritorio, TheDefaultsAreTheHttpEntrysWhateverTheServicesScheme) {
  testing::ForgetSystemProxy();
  struct Case {
    const char* url;
    const char* http_proxy;
    const char* https_proxy;
    bool proxy_sistema;
    const char* host;
    const char* port;
  };
  const Case cases[] = {
      {"https://servicios.example", "http://proxy1:8080", "http://proxy2:8443", true, "PROXY1",
       "8080"},
      {"http://servicios.example", "http://proxy1:8080", "http://proxy2:8443", true, "PROXY1",
       "8080"},
      // A proxy for https only is a system proxy with no HTTP entry: no defaults.
      {"https://servicios.example", nullptr, "http://proxy2:8443", true, "", ""},
      {"http://servicios.example", nullptr, "http://proxy2:8443", true, "", ""},
      {"https://servicios.example", nullptr, nullptr, false, "", ""},
  };
  for (const Case& c : cases) {
    // The variables last only for this iteration, so one case's proxy never leaks into the next.
    const testing::ScopedEnvironment env({{"PX_CONFIG_ORDER", "config_envvar"},
                                          {"http_proxy", c.http_proxy},
                                          {"https_proxy", c.https_proxy}});
    const ProxySistemaInfo info = ProxySistemaDelEscritorio(c.url);
    const std::string name = std::string(c.url) + " " + (c.http_proxy ? c.http_proxy : "-") + " " +
                             (c.https_proxy ? c.https_proxy : "-");
    EXPECT_EQ(info.ProxySistema, c.proxy_sistema) << name;
    EXPECT_EQ(info.Proxy, c.host) << name;
    EXPECT_EQ(info.PortProxy, c.port) << name;
  }
}

// A system proxy that answers `info` for any address, noting the address asked for.
ProxySistemaPara Sistema(ProxySistemaInfo info, std::string* asked = nullptr) {
  // Copies info into the lambda; asked, when given, keeps the address of the last call, which lets
  // the tests check which URL the settings asked about.
  return [info, asked](const std::string& url) {
    if (asked != nullptr) *asked = url;
    return info;
  };
}

class SettingsFolder : public ::testing::Test {
 protected:
  // The trailing slash matters: the functions under test append file names such as
  // comp/XAMUWEBIP.INI straight to this prefix.
  std::string Ruta() const { return dir_.Path().string() + "/"; }
  testing::TempDir dir_;
};

TEST_F(SettingsFolder, MissingFileGivesEveryDefault) {
  std::string asked;
  // With no file the lookup is still made, for the default service address, and its host and port
  // fill the proxy fields.
  const LauncherSettings s = LeerConfiguracion(Ruta(), Sistema({true, "PROXY1", "8080"}, &asked),
                                               platform::RealFileSystem());
  EXPECT_EQ(s.service.URLServ, kURLServPredeterminado);
  EXPECT_EQ(asked, kURLServPredeterminado) << "the system proxy is the service's";
  EXPECT_EQ(s.service.URLServ.back() != '/', true);
  EXPECT_EQ(s.service.UserProxy, "");
  EXPECT_EQ(s.service.PasswordProxy, "");
  EXPECT_EQ(s.service.Proxy, "PROXY1");
  EXPECT_EQ(s.service.PortProxy, "8080");
  EXPECT_TRUE(s.service.ProxySistema);
  EXPECT_FALSE(s.BloqueDeDatosStatus);
  EXPECT_EQ(s.BloqueDeDatosValor, 250);
}

// As people type it: "http://host/" or "http://host//" is "http://host", whose paths the
// clients append with their own "/".
TEST_F(SettingsFolder, URLServLosesTheSlashesItEndsWith) {
  for (const char* typed : {"http://127.0.0.1:9000/", "http://127.0.0.1:9000//"}) {
    // The settings file name is spelt in different cases across these tests, and each spelling is
    // found.
    WriteText(Ruta() + "XAMUwebIP.ini", std::string("[XAMUWIN]\r\nURLServ=") + typed + "\r\n");
    std::string asked;
    // An empty system proxy, so only URLServ and the address asked about matter here.
    const LauncherSettings s =
        LeerConfiguracion(Ruta(), Sistema({}, &asked), platform::RealFileSystem());
    EXPECT_EQ(s.service.URLServ, "http://127.0.0.1:9000") << typed;
    EXPECT_EQ(asked, "http://127.0.0.1:9000") << typed;
  }
}

TEST_F(SettingsFolder, KeysOverrideDefaultsAndEmptyKeysOverrideWithEmpty) {
  // UserProxy is trimmed to juan. The empty Proxy key replaces the system host, while the absent
  // PortProxy keeps 8080. The password is written encoded and read back as UTF-8 text.
  WriteText(Ruta() + "xamuwebip.ini",
            "[XAMUWIN]\r\nURLServ=http://127.0.0.1:9000\r\nUserProxy= juan \r\nProxy=\r\n"
            "BloqueDeDatosStatus=1\r\nBloqueDeDatosValor=100\r\nPasswordProxy=" +
                EncodePasswordProxy(u"se\u00F1a") + "\r\n");
  std::string asked;
  const LauncherSettings s = LeerConfiguracion(Ruta(), Sistema({true, "PROXY1", "8080"}, &asked),
                                               platform::RealFileSystem());
  EXPECT_EQ(s.service.URLServ, "http://127.0.0.1:9000");
  EXPECT_EQ(asked, "http://127.0.0.1:9000") << "asked for the address the settings name";
  EXPECT_EQ(s.service.UserProxy, "juan");
  EXPECT_EQ(s.service.Proxy, "") << "an empty key overrides the system proxy's host";
  EXPECT_EQ(s.service.PortProxy, "8080");
  EXPECT_TRUE(s.BloqueDeDatosStatus);
  EXPECT_EQ(s.BloqueDeDatosValor, 100);
  // The literal is split so that the hex escape ends before the a, which would otherwise be read
  // as one more hex digit.
  EXPECT_EQ(s.service.PasswordProxy,
            "se\xC3\xB1"
            "a");
}

TEST_F(SettingsFolder, MalformedPasswordIsAnError) {
  // Each stored value must make LeerConfiguracion throw Error rather than yield some password.
  for (const char* stored : {"12x", "255255255", "055122188175"}) {
    WriteText(Ruta() + kArchivoConfiguracion,
              std::string("[XAMUWIN]\nPasswordProxy=") + stored + "\n");
    EXPECT_THROW(LeerConfiguracion(Ruta(), Sistema({}), platform::RealFileSystem()), Error)
        << stored;
  }
}

TEST_F(SettingsFolder, RestoresTheSettingsFileFromComp) {
  ASSERT_TRUE(platform::CreateFolder(Ruta() + "comp"));
  WriteText(Ruta() + "comp/XAMUWEBIP.INI", "[XAMUWIN]\nURLServ=http://restored\n");
  ASSERT_TRUE(platform::SetReadOnlyAttribute(Ruta() + "comp/XAMUWEBIP.INI"));
  // With no settings file in the folder, the one under comp is copied in, even though it was
  // read-only.
  RestaurarConfiguracion(Ruta(), platform::RealFileSystem());
  EXPECT_EQ(LeerConfiguracion(Ruta(), Sistema({}), platform::RealFileSystem()).service.URLServ,
            "http://restored");
  EXPECT_FALSE(platform::GetFileAttributes(Ruta() + "comp/XAMUWEBIP.INI")->read_only)
      << "the source is set to normal first";

  WriteText(Ruta() + "comp/XAMUWEBIP.INI", "[XAMUWIN]\nURLServ=http://newer\n");
  RestaurarConfiguracion(Ruta(), platform::RealFileSystem());
  EXPECT_EQ(LeerConfiguracion(Ruta(), Sistema({}), platform::RealFileSystem()).service.URLServ,
            "http://restored")
      << "an existing file stays";
}

TEST_F(SettingsFolder, IdiomaFromXamuWinIniElseFromTheUserLanguage) {
  // With no language file, the result follows the given user language: the first two values give 1
  // and the other two give 2.
  EXPECT_EQ(LeerIdioma(Ruta(), 0x080A, platform::RealFileSystem()), 1);
  EXPECT_EQ(LeerIdioma(Ruta(), 0x0C0A, platform::RealFileSystem()), 1);
  EXPECT_EQ(LeerIdioma(Ruta(), 0x040C, platform::RealFileSystem()), 2);
  EXPECT_EQ(LeerIdioma(Ruta(), 0x0409, platform::RealFileSystem()), 2);
  // 257 is 0x101, whose low 8 bits are 1, so the file's value wins over the user language.
  WriteText(Ruta() + kArchivoIdioma, "[XAMUWIN]\nIdioma=257\n");
  EXPECT_EQ(LeerIdioma(Ruta(), 0x0409, platform::RealFileSystem()), 1)
      << "low 8 bits of the number";
  WriteText(Ruta() + kArchivoIdioma, "[XAMUWIN]\n");
  EXPECT_EQ(LeerIdioma(Ruta(), 0x080A, platform::RealFileSystem()), 2)
      << "the file's default, not the user language";
}

TEST_F(SettingsFolder, ControlFileGivesThePathAsWrittenAndTheIdentity) {
  // A missing control file gives no value at all, not a record of defaults.
  EXPECT_FALSE(LeerArchivoControl(Ruta() + "eXamu.ini", platform::RealFileSystem()).has_value());
  WriteText(Ruta() + "eXamu.ini", "[CONTROL]\nRutaAplicacion=/opt/xamu\nIDUsuarioInterno=7\n");
  const auto control = LeerArchivoControl(Ruta() + "eXamu.ini", platform::RealFileSystem());
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->RutaAplicacion, "/opt/xamu");
  EXPECT_EQ(control->IDClienteInterno, -1) << "a missing key gives -1";
  EXPECT_EQ(control->IDUsuarioInterno, 7);
}

TEST_F(SettingsFolder, TipoComunicacionChangesOnlyItsOwnLine) {
  // A comment line, an unknown key, a blank line and a second section holding the same key must
  // all survive with their CRLF endings, because the file's whole text is compared.
  const std::string before =
      "; Xamu settings\r\n[XAMUWIN]\r\nURLServ=http://a\r\nTipoComunicacion=0\r\n"
      "Unknown=keep me\r\n\r\n[Other]\r\nTipoComunicacion=9\r\n";
  WriteText(Ruta() + kArchivoConfiguracion, before);
  GrabarTipoComunicacion(Ruta(), 1, platform::RealFileSystem());
  std::string expected = before;
  // 18 is the length of TipoComunicacion=0, so only the XAMUWIN section's value changes in the
  // expected text.
  expected.replace(expected.find("TipoComunicacion=0"), 18, "TipoComunicacion=1");
  EXPECT_EQ(
      platform::IniFile::Load(Ruta() + kArchivoConfiguracion, platform::RealFileSystem()).Text(),
      expected);
  // A folder that does not exist makes the write fail with EInOutError rather than create the
  // file.
  EXPECT_THROW(GrabarTipoComunicacion(Ruta() + "missing/", 1, platform::RealFileSystem()),
               EInOutError);
}

}  // namespace
}  // namespace xamu
