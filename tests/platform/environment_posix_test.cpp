// What the platform layer reads from the process's environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host_lookup.h"
#include "platform/paths.h"
#include "platform/system_proxy.h"
#include "platform/user_language.h"
#include "support/scoped_environment.h"

namespace xamu::platform {
namespace {

using testing::ScopedEnvironment;

TEST(UserLanguage, LocaleNamesGiveWindowsLanguageIds) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"es_MX.UTF-8", 0x080A}, {"es_ES.UTF-8", 0x0C0A}, {"en_US.UTF-8", 0x0409},
      {"fr_FR.UTF-8", 0x040C}, {"es_XX", 0x040A},       {"de_DE@euro", 0x0407},
      {"C", 0x0409},           {"POSIX", 0x0409},       {"xx_YY", 0x0409},
  };
  for (const auto& [locale, id] : cases) EXPECT_EQ(LangIdOfLocale(locale), id) << locale;
}

TEST(UserLanguage, LcAllThenLcMessagesThenLang) {
  {
    ScopedEnvironment env({{"LC_ALL", "es_MX.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}});
    EXPECT_EQ(UserDefaultLangId(), 0x080A);
  }
  {
    ScopedEnvironment env({{"LC_ALL", nullptr}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}});
    EXPECT_EQ(UserDefaultLangId(), 0x040C);
  }
  {
    ScopedEnvironment env({{"LC_ALL", ""}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}});
    EXPECT_EQ(UserDefaultLangId(), 0x0409);
  }
}

TEST(SystemProxy, TheEnvironmentsListNamesEachProxySet) {
  {
    ScopedEnvironment env({{"http_proxy", "http://user:secret@proxy1:8080/"},
                           {"HTTP_PROXY", nullptr},
                           {"https_proxy", nullptr},
                           {"HTTPS_PROXY", "https://proxy2:8443"}});
    const WinInetProxyInfo answer = EnvironmentProxyList();
    EXPECT_EQ(answer.access_type, kInternetOpenTypeProxy);
    EXPECT_EQ(answer.proxy_list, "HTTP=proxy1:8080 HTTPS=proxy2:8443");
  }
  {
    ScopedEnvironment env({{"http_proxy", nullptr},
                           {"HTTP_PROXY", nullptr},
                           {"https_proxy", nullptr},
                           {"HTTPS_PROXY", nullptr}});
    const WinInetProxyInfo answer = EnvironmentProxyList();
    EXPECT_EQ(answer.access_type, kInternetOpenTypeDirect);
    EXPECT_EQ(answer.proxy_list, "");
  }
}

TEST(SystemProxy, AProxyAddressIsReadAsAnAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:secret@proxy1:8080/", "proxy1:8080"},
      {"proxy1:3128", "proxy1:3128"},  // no scheme, as the variable is often written
      {"HTTP://Proxy1", "Proxy1"},     // the scheme in any letter case
      {"http://[::1]:8080", "[::1]:8080"},
      {"http://user:p%40ss@10.0.0.1:80/path?q=1#f", "10.0.0.1:80"},
      {"http://", ""},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(ProxyHostAndPort(url), expected) << url;
}

TEST(SystemProxy, TheEnvironmentsProxyForAnAddressFollowsLibcurlsRules) {
  const struct {
    const char* url;
    const char* expected;
  } cases[] = {
      {"http://servicios.example/x", "proxy1:8080"},
      {"https://servicios.example/x", "proxy2:8443"},
      {"ftp://servicios.example/x", "proxy3:1080"},  // all_proxy for the rest
      {"http://local.example.org/x", ""},            // no_proxy by suffix
      {"http://example.org/x", ""},                  // and the domain itself
      {"http://notexample.org/x", "proxy1:8080"},    // but not a longer name
  };
  ScopedEnvironment env({{"http_proxy", "http://user:pw@proxy1:8080"},
                         {"HTTP_PROXY", nullptr},
                         {"https_proxy", nullptr},
                         {"HTTPS_PROXY", "http://proxy2:8443"},
                         {"all_proxy", "socks5://proxy3:1080"},
                         {"ALL_PROXY", nullptr},
                         {"no_proxy", "localhost, .example.org"},
                         {"NO_PROXY", nullptr}});
  for (const auto& c : cases) EXPECT_EQ(EnvironmentProxyFor(c.url), c.expected) << c.url;
  {
    ScopedEnvironment every({{"no_proxy", "*"}});
    EXPECT_EQ(EnvironmentProxyFor("http://servicios.example/x"), "");
  }
  {
    // curl reads http_proxy in lower case only.
    ScopedEnvironment upper(
        {{"http_proxy", nullptr}, {"HTTP_PROXY", "http://proxy9:1"}, {"all_proxy", nullptr}});
    EXPECT_EQ(EnvironmentProxyFor("http://servicios.example/x"), "");
  }
}

TEST(Paths, ExecutableFolderAndControlFile) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  {
    ScopedEnvironment env({{"XAMU_CONTROL_INI", nullptr}});
    EXPECT_EQ(ControlIniPath(), "/etc/XamuINI/eXamu.ini");
  }
  {
    ScopedEnvironment env({{"XAMU_CONTROL_INI", "/tmp/other.ini"}});
    EXPECT_EQ(ControlIniPath(), "/tmp/other.ini");
  }
}

TEST(HostLookup, LoopbackResolvesAndNonsenseDoesNot) {
  EXPECT_TRUE(HostResolves("localhost"));
  EXPECT_TRUE(HostResolves("127.0.0.1"));
  EXPECT_FALSE(HostResolves("no-such-host.invalid"));
  EXPECT_FALSE(HostResolves("0.0.0.0"));
}

}  // namespace
}  // namespace xamu::platform
