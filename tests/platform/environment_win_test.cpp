// What the platform reads from Windows' environment, settings and registry.
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/system_proxy.h"
#include "platform/wide_text_win.h"
#include "support/under_wine_win.h"

namespace xamu::platform {
namespace {

// Sets one environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t saved[32768] = {};
    had_ = GetEnvironmentVariableW(name, saved, 32768) != 0;
    saved_ = saved;
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), had_ ? saved_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::wstring saved_;
  bool had_ = false;
};

TEST(EnvironmentOnWindows, ValuesArriveWholeInUtf8) {
  {
    const ScopedVariable value(L"XAMU_PROBE", L"C:\\Usuarios\\José Núñez \u4E2D");
    EXPECT_EQ(EnvironmentValue("XAMU_PROBE"), "C:\\Usuarios\\José Núñez \xE4\xB8\xAD");
  }
  EXPECT_EQ(EnvironmentValue("XAMU_PROBE"), "");
  const std::wstring long_value(5000, L'x');
  const ScopedVariable value(L"XAMU_PROBE", long_value.c_str());
  EXPECT_EQ(EnvironmentValue("XAMU_PROBE"), std::string(5000, 'x'));
}

TEST(PathsOnWindows, ExecutableFolderAndControlFile) {
  wchar_t program[32768] = {};
  GetModuleFileNameW(nullptr, program, 32768);
  const std::string path = Narrow(program);
  EXPECT_EQ(ExecutableFolder(), path.substr(0, path.rfind('\\') + 1));
  {
    const ScopedVariable none(L"XAMU_CONTROL_INI", nullptr);
    EXPECT_EQ(ControlIniPath(), "c:\\XamuINI\\eXamu.ini");
  }
  const ScopedVariable named(L"XAMU_CONTROL_INI", L"D:\\Configuración\\eXamu.ini");
  EXPECT_EQ(ControlIniPath(), "D:\\Configuración\\eXamu.ini");
  EXPECT_EQ(ResolveCaseInsensitive("C:\\Any\\CASE.ini"), "C:\\Any\\CASE.ini");
}

// The internet settings' static proxy, which the query reads from the user's registry.
class SystemProxyOnWindows : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kSettings =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key_, nullptr),
              ERROR_SUCCESS);
    DWORD size = sizeof enabled_;
    had_enabled_ = RegQueryValueExW(key_, L"ProxyEnable", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(&enabled_), &size) == ERROR_SUCCESS;
    wchar_t server[1024] = {};
    size = sizeof server;
    had_server_ = RegQueryValueExW(key_, L"ProxyServer", nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(server), &size) == ERROR_SUCCESS;
    server_ = server;
  }
  void TearDown() override {
    if (had_enabled_) {
      RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled_),
                     sizeof enabled_);
    } else {
      RegDeleteValueW(key_, L"ProxyEnable");
    }
    if (had_server_) {
      SetServer(server_);
    } else {
      RegDeleteValueW(key_, L"ProxyServer");
    }
    RegCloseKey(key_);
  }
  void Enable(DWORD enabled) {
    RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled),
                   sizeof enabled);
  }
  void SetServer(const std::wstring& server) {
    RegSetValueExW(key_, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                   static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY key_ = nullptr;
  DWORD enabled_ = 0;
  bool had_enabled_ = false;
  std::wstring server_;
  bool had_server_ = false;
};

TEST_F(SystemProxyOnWindows, TheSettingsListAsWinInetWritesIt) {
  const ScopedVariable no_environment(L"http_proxy", nullptr);
  SetServer(L"http=proxy.example:3128;https=secure.example:8443");
  Enable(1);
  const std::optional<WinInetProxyInfo> named = QuerySystemProxy("http://service.example/x");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->access_type, kInternetOpenTypeProxy);
  EXPECT_NE(named->proxy_list.find("proxy.example:3128"), std::string::npos) << named->proxy_list;
  // Wine answers with the HTTP proxy alone, without its "http=": the list as Windows keeps it
  // is seen on Windows only.
  if (!testing::UnderWine()) {
    EXPECT_EQ(named->proxy_list, "http=proxy.example:3128;https=secure.example:8443");
  }
  Enable(0);
  const std::optional<WinInetProxyInfo> direct = QuerySystemProxy("http://service.example/x");
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->access_type, kInternetOpenTypeDirect);
}

}  // namespace
}  // namespace xamu::platform
