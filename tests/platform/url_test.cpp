// Addresses read into their parts, alike on every system.
#include "platform/url.h"

#include <gtest/gtest.h>

namespace xamu::platform {
namespace {

TEST(Url, AddressesAreReadIntoTheirParts) {
  const struct {
    const char* url;
    const char* scheme;
    const char* host;
    const char* port;
    const char* target;
  } cases[] = {
      {"http://127.0.0.1:8080", "http", "127.0.0.1", "8080", "/"},
      {"https://servicios.example/Sincronizacion.exe/soap/ISincronizacion", "https",
       "servicios.example", "", "/Sincronizacion.exe/soap/ISincronizacion"},
      {"HTTPS://Servicios.Example:443", "https", "Servicios.Example", "443", "/"},
      // Credentials are no part of the host; an "@" in the password often goes unencoded.
      {"http://user:secret@proxy1:8080/", "http", "proxy1", "8080", "/"},
      {"http://user:p@ss@proxy1:8080/", "http", "proxy1", "8080", "/"},
      {"http://@proxy1/", "http", "proxy1", "", "/"},
      // A proxy setting is often written without a scheme.
      {"proxy1:3128", "http", "proxy1", "3128", "/"},
      {"proxy1", "http", "proxy1", "", "/"},
      {"proxy1:", "http", "proxy1", "", "/"},  // the settings' bare colon
      {"[::1]:3128", "http", "[::1]", "3128", "/"},
      {"mailto:x@y", "http", "y", "", "/"},
      // A scheme is written with one slash or three as well.
      {"http:/proxy1", "http", "proxy1", "", "/"},
      {"socks5://proxy3:1080", "socks5", "proxy3", "1080", "/"},
      {"http://[::1]:8080/x", "http", "[::1]", "8080", "/x"},
      {"http://[::ffff:10.0.0.1]/", "http", "[::ffff:10.0.0.1]", "", "/"},
      {"http://[fe80::1%25eth0]:80/", "http", "[fe80::1%25eth0]", "80", "/"},
      // The query goes with the path; the fragment is never sent.
      {"http://host/a/b?c=1&d=%20#frag", "http", "host", "", "/a/b?c=1&d=%20"},
      {"http://host?x=1", "http", "host", "", "/?x=1"},
      {"http://host#x", "http", "host", "", "/"},
      {"http://host:/x", "http", "host", "", "/x"},
      {"http://host:08080/", "http", "host", "8080", "/"},
      {"http://host:65535", "http", "host", "65535", "/"},
      {"http://h%41st/", "http", "hAst", "", "/"},
      {"http://a_b.example/", "http", "a_b.example", "", "/"},
      {"http://b\xc3\xbc"
       "cher.example/",
       "http",
       "b\xc3\xbc"
       "cher.example",
       "", "/"},
  };
  for (const auto& c : cases) {
    const std::optional<UrlParts> parts = ParseUrl(c.url);
    ASSERT_TRUE(parts) << c.url;
    EXPECT_EQ(parts->scheme, c.scheme) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
    EXPECT_EQ(parts->port, c.port) << c.url;
    EXPECT_EQ(parts->target, c.target) << c.url;
  }
}

TEST(Url, WhatIsNoAddressIsRefused) {
  const char* const cases[] = {
      "",
      "http://",
      "://host",
      "1http://host",  // a scheme begins with a letter
      "http://user@/",
      "http://host:65536/",
      "http://host:-1/",
      "http://host:8o/",
      "http://host:80:90/",
      "http://ho st/",
      " http://host/",
      "http://host/a b",
      "http://host/\x01",
      "http://host;x/",
      "http://h%4/",
      "http://%2F/",  // a slash, however written, ends a host
      "http://[zz]/",
      "http://[::1",
      "http://[::1]x/",
      "http://[127.0.0.1]/",
  };
  for (const char* url : cases) EXPECT_FALSE(ParseUrl(url)) << url;
}

}  // namespace
}  // namespace xamu::platform
