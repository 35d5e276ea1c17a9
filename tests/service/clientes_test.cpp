// The clients over real loopback HTTP, against small servers the tests run in-process.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "service/base64.h"
#include "service/clientes.h"
#include "service/errors.h"
#include "service/http_transport.h"
#include "service/soap_writer.h"
#include "support/loopback_server.h"
#include "support/no_system_proxy.h"
#include "support/peak_memory.h"

namespace xamu {
namespace {

using testing::LoopbackServer;

// What a handler saw of the last request.
struct Seen {
  // The handler fills these on the server's thread while the test reads them on its own, so both
  // sides lock the mutex.
  std::mutex mutex;
  std::string path, content_type, action, body, proxy_authorization;
};

// Builds a response envelope whose operation element is `element` in namespace urn:x. `fill` adds
// the parameters before Finish closes the text.
std::string Answer(const std::string& element, const std::function<void(SoapWriter&)>& fill) {
  SoapWriter w(element, "urn:x");
  fill(w);
  return w.Finish();
}

// Settings with only the service's base address set; every other field keeps its default.
ServiceSettings At(const std::string& url) {
  ServiceSettings s;
  s.URLServ = url;
  return s;
}

// An answer that never ends is cut off at the largest a caller can use, the body having
// held at most twice that while it grew.
TEST(HttpTransport, AnEndlessAnswerIsRefusedAtWhatACallerCanUse) {
  if (!testing::MemoryIsMeasurable()) GTEST_SKIP() << "a gigabyte is too slow to move here";
  LoopbackServer server;
  // A client slowed by a loaded machine must not be taken for one that has gone: the server
  // keeps writing until the client itself hangs up.
  (*server).set_write_timeout(std::chrono::minutes(10));
  (*server).Post("/", [](const httplib::Request&, httplib::Response& res) {
    // A chunked answer announces no length, so the client cannot size its buffer ahead. Each call
    // sends 1 MiB, and returning the write's result ends the stream only once the client closes
    // the connection.
    res.set_chunked_content_provider("text/xml", [](std::size_t, httplib::DataSink& sink) {
      static const std::string chunk(1 << 20, 'A');
      return sink.write(chunk.data(), chunk.size());  // until the client hangs up
    });
  });
  HttpSettings settings;
  settings.url = server.Url();
  settings.timeout_ms = 30000;
  HttpTransport http(settings);
  std::string error;
  // PeakMemoryOf runs the call and gives the peak memory it reached, or nothing where that cannot
  // be measured. The ASSERT below fails in that case.
  const std::optional<std::size_t> peak = testing::PeakMemoryOf([&] {
    try {
      http.PostSoap("<x/>", "\"urn:x#a\"");
    } catch (const ESOAPHTTPException& e) {
      error = e.what();
    }
  });
  EXPECT_NE(error.find("The answer is larger than"), std::string::npos) << error;
  ASSERT_TRUE(peak);
  RecordProperty("peak", std::to_string(*peak));
  // Allows twice kMaxHttpResponse for the growing body, plus 64 MiB for the rest of the process.
  EXPECT_LE(*peak, 2 * kMaxHttpResponse + (std::size_t{64} << 20)) << *peak / (1 << 20) << " MiB";
}

// The authentication service's answers carry a session, a few KB: one that never ends is cut
// off at that service's own bound, long before the general one.
TEST(ClienteAutenticacion, AnEndlessAnswerIsRefusedAtTheServicesOwnBound) {
  LoopbackServer server;
  (*server).set_write_timeout(std::chrono::minutes(10));
  (*server).Post(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/xml", [](std::size_t, httplib::DataSink& sink) {
      // 64 KiB chunks are enough here, since the refusal comes at the authentication bound, long
      // before the general one.
      static const std::string chunk(1 << 16, 'A');
      return sink.write(chunk.data(), chunk.size());  // until the client hangs up
    });
  });
  SesionAutenticada sesion;
  try {
    // AutenticarCliente must throw before returning; reaching the next line means the endless
    // answer was accepted.
    CrearClienteAutenticacion(At(server.Url()))->AutenticarCliente({}, "equipo", sesion);
    ADD_FAILURE() << "an endless answer was taken";
  } catch (const ESOAPHTTPException& e) {
    // The message names the authentication service's bound exactly, not kMaxHttpResponse.
    EXPECT_EQ(std::string(e.what()),
              "The answer is larger than " + std::to_string(kMaxRespuestaAutenticacion) + " bytes");
  }
}

// Limits the process's address space to what it uses now and `room` more, for the life of
// the object: an allocation beyond it fails as on a machine out of memory.
class ScopedAddressSpaceLimit {
 public:
  explicit ScopedAddressSpaceLimit(std::size_t room) {
    // Saves the current limits so that the destructor can restore them.
    getrlimit(RLIMIT_AS, &saved_);
    std::size_t pages = 0;
    // The first field of /proc/self/statm is the process's total size in pages. The soft limit
    // becomes that times the page size plus `room`: 100000 pages of 4096 bytes with 256 MiB of
    // room allow about 409.6 MB plus 268.4 MB. The hard limit is kept, so the soft one can be
    // raised again.
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit limit{pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + room,
                       saved_.rlim_max};
    setrlimit(RLIMIT_AS, &limit);
  }
  // Restoring the saved limit lets later allocations and tests run without the constraint.
  ~ScopedAddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
  ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
  ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

 private:
  rlimit saved_{};
};

// A failure inside libcurl's callbacks (here the room for an answer announced at the
// largest a caller can use, on a machine without that memory) stops the transfer and
// reaches the caller as itself once libcurl has returned: the connection stays usable.
TEST(HttpTransport, AFailureInsideTheTransferIsRaisedAfterItAndTheConnectionServesAgain) {
  if (!testing::MemoryIsMeasurable()) GTEST_SKIP() << "a sanitizer's allocator takes no limit";
  LoopbackServer server;
  // Atomic because the handler counts on the server's thread while the test reads the count.
  std::atomic<int> requests = 0;
  (*server).Post("/", [&](const httplib::Request&, httplib::Response& res) {
    if (requests++ == 0) {
      // The first answer announces kMaxHttpResponse bytes as its length yet sends a single byte.
      // The provider returns false for any later offset, so the server stops. What fails under the
      // limit is the client's room for the announced answer.
      res.set_content_provider(kMaxHttpResponse, "text/xml",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 return offset == 0 && sink.write("<", 1);
                               });
    } else {
      res.set_content("<ok/>", "text/xml");
    }
  });
  HttpSettings settings;
  settings.url = server.Url();
  settings.timeout_ms = 30000;
  HttpTransport http(settings);
  {
    // While the limit lives, only 256 MiB beyond the current size can be allocated. It is lifted
    // at the closing brace, before the second call.
    const ScopedAddressSpaceLimit limit(std::size_t{256} << 20);
    // The std::bad_alloc thrown inside the transfer reaches the caller as itself, not wrapped in
    // an HTTP error.
    EXPECT_THROW(http.PostSoap("<x/>", "urn:x#a"), std::bad_alloc);
  }
  // The same transport makes a second request, which is answered normally. The count of 2 shows
  // that both requests reached the server.
  EXPECT_EQ(http.PostSoap("<x/>", "urn:x#a").Text(), "<ok/>");
  EXPECT_EQ(requests, 2);
}

// Clears any proxy the system would supply, so clients in these tests connect directly unless
// their settings name a proxy.
class NoProxyEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { testing::ForgetSystemProxy(); }
};

using ClientesSoap = NoProxyEnvironment;

TEST(Endpoints, LocalhostIsFoundCaseSensitivelyAnywhereAndNothingIsNormalised) {
  // Each pair is a base address and the synchronisation endpoint built from it. A lowercase
  // 'localhost' anywhere in the address picks the test path, and an uppercase one does not. A
  // trailing slash is kept, which gives a double slash.
  const std::pair<const char*, const char*> sync[] = {
      {"http://localhost:8080",
       "http://localhost:8080/SincronizacionWAD.prueba/soap/ISincronizacion"},
      {"http://LOCALHOST:8080", "http://LOCALHOST:8080/Sincronizacion.exe/soap/ISincronizacion"},
      {"http://10.0.0.1/localhost",
       "http://10.0.0.1/localhost/SincronizacionWAD.prueba/soap/ISincronizacion"},
      {"http://x.com/", "http://x.com//Sincronizacion.exe/soap/ISincronizacion"},
  };
  for (const auto& [base, endpoint] : sync) EXPECT_EQ(EndpointSincronizacion(base), endpoint);
  // The authentication service follows the same rule, with its own pair of paths and interface
  // names.
  EXPECT_EQ(EndpointAutenticacion("http://localhost"),
            "http://localhost/AutenticacionNEWWAD.Prueba/soap/IAutenticacion");
  EXPECT_EQ(EndpointAutenticacion("https://x.com"),
            "https://x.com/AutenticacionNEW.exe/soap/IAutenticacionNEW");
}

TEST(Endpoints, OnlyHttpAndHttpsAddressesAreAccepted) {
  // A scheme other than http or https, or no scheme at all, is refused when the client is created.
  // The message quotes the whole endpoint built from the address.
  for (const char* url : {"ftp://x.com", "x.com", ""}) {
    try {
      CrearClienteSincronizacion(At(url));
      ADD_FAILURE() << url;
    } catch (const ESOAPHTTPException& e) {
      EXPECT_EQ(e.what(), "Invalid url '" + EndpointSincronizacion(url) +
                              "' - only supports 'http' and 'https' schemes");
    }
  }
  // The scheme is compared without regard to case.
  EXPECT_NO_THROW(CrearClienteAutenticacion(At("HTTPS://x.com")));
}

TEST_F(ClientesSoap, ARequestCarriesItsActionAndTheAnswerReplacesInOutValues) {
  LoopbackServer server;
  Seen seen;
  (*server).Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seen.mutex);
    seen.path = req.path;
    seen.content_type = req.get_header_value("Content-Type");
    seen.action = req.get_header_value("SOAPAction");
    seen.body = req.body;
    res.set_content(Answer("SincronizarConfirmarResponse",
                           [](SoapWriter& w) {
                             w.AddShort("CodigoError", 0);
                             w.AddByte("ProximaAccion", 7);
                           }),
                    "text/xml");
  });
  auto client = CrearClienteSincronizacion(At(server.Url()));
  // In-out values go to the server as they stand, and the answer's values replace them: code 5
  // becomes 0, and next 0 becomes 7.
  std::int16_t code = 5;
  std::uint8_t next = 0;
  std::int32_t status = 123;
  client->SincronizarConfirmar(4, true, code, next, status, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(next, 7);
  EXPECT_EQ(status, 123) << "an answer without Status leaves it as sent";
  std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.path, "/Sincronizacion.exe/soap/ISincronizacion");
  EXPECT_EQ(seen.content_type, "text/xml; charset=utf-8");
  // The SOAPAction header is the quoted namespace, then '#', then the operation name.
  EXPECT_EQ(seen.action, "\"urn:SincronizacionIntf-ISincronizacion#SincronizarConfirmar\"");
  // Parameters are sent in order with their xsi types, the in-out ones carrying their values from
  // before the call.
  EXPECT_NE(seen.body.find(
                "<NS1:SincronizarConfirmar xmlns:NS1=\"urn:SincronizacionIntf-ISincronizacion\">"
                "<IDUsuario xsi:type=\"xsd:short\">4</IDUsuario>"
                "<PRespuesta xsi:type=\"xsd:boolean\">true</PRespuesta>"
                "<CodigoError xsi:type=\"xsd:short\">5</CodigoError>"
                "<ProximaAccion xsi:type=\"xsd:unsignedByte\">0</ProximaAccion>"
                "<Status xsi:type=\"xsd:int\">123</Status>"
                "<IDFormato xsi:type=\"xsd:short\">0</IDFormato></NS1:SincronizarConfirmar>"),
            std::string::npos)
      << seen.body;
}

TEST_F(ClientesSoap, APacketIsFetchedWithoutSendingThePreviousOneBack) {
  LoopbackServer server;
  Seen seen;
  (*server).Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seen.mutex);
    seen.body = req.body;
    res.set_content(Answer("SincronizarTraerPaquetesResponse",
                           [](SoapWriter& w) {
                             w.AddBoolean("return", true);
                             w.AddBytes("ArregloDeBytes", {7, 8, 9});
                           }),
                    "text/xml");
  });
  // 600 bytes of a previous packet that the request must not echo. They go out as nil and are then
  // replaced by the answer's array.
  TipoArregloByte carrier(600, 0x41);  // the previous packet
  EXPECT_TRUE(
      CrearClienteSincronizacion(At(server.Url()))->SincronizarTraerPaquetes(4, carrier, 3));
  EXPECT_EQ(carrier, (TipoArregloByte{7, 8, 9}));
  std::lock_guard lock(seen.mutex);
  EXPECT_NE(seen.body.find("<IDUsuario xsi:type=\"xsd:short\">4</IDUsuario>"
                           "<ArregloDeBytes xsi:type=\"xsd:base64Binary\" xsi:nil=\"true\"/>"
                           "<PaqueteNumero xsi:type=\"xsd:short\">3</PaqueteNumero>"),
            std::string::npos)
      << seen.body;
}

TEST_F(ClientesSoap, TheAuthenticationServiceHasOneActionForEveryOperation) {
  LoopbackServer server;
  Seen seen;
  (*server).Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seen.mutex);
    seen.path = req.path;
    seen.action = req.get_header_value("SOAPAction");
    res.set_content(
        Answer("GrabarDatosUsuariosResponse", [](SoapWriter& w) { w.AddShort("CodigoError", 2); }),
        "text/xml");
  });
  auto client = CrearClienteAutenticacion(At(server.Url()));
  std::int16_t code = 0;
  std::uint8_t next = 0;
  std::int32_t status = 0;
  TipoArregloByte record(58, 1);
  // GrabarDatosUsuarios goes to the same endpoint under the AutenticarCliente action. The answer's
  // CodigoError still lands in `code`.
  client->GrabarDatosUsuarios(code, next, status, record);
  EXPECT_EQ(code, 2);
  std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.action, "\"urn:AutenticacionNEWIntf-IAutenticacionNEW#AutenticarCliente\"");
  EXPECT_EQ(seen.path, "/AutenticacionNEW.exe/soap/IAutenticacionNEW");
}

TEST_F(ClientesSoap, StatusFaultAndConnectionFailuresAreRaised) {
  LoopbackServer server;
  (*server).Post("/Sincronizacion.exe/soap/ISincronizacion", [](const httplib::Request& req,
                                                                httplib::Response& res) {
    // SincronizarProgramas gets a 500 that carries a SOAP fault; any other operation gets a bare
    // 503.
    if (req.body.find("SincronizarProgramas") != std::string::npos) {
      res.status = 500;
      res.set_content(SoapFault("SOAP-ENV:Server", "Archivo no encontrado"), "text/xml");
    } else {
      res.status = 503;
    }
  });
  auto client = CrearClienteSincronizacion(At(server.Url()));
  TipoArregloByte bytes;
  try {
    // A fault reaches the caller as ERemotableException, whose message is the fault's text.
    client->SincronizarProgramas("X.EXE", bytes);
    ADD_FAILURE();
  } catch (const ERemotableException& e) {
    EXPECT_STREQ(e.what(), "Archivo no encontrado");
  }
  try {
    client->SincronizarTraerPaquetes(1, bytes, 2);
    ADD_FAILURE();
  } catch (const ESOAPHTTPException& e) {
    // A status without a fault becomes ESOAPHTTPException carrying the reason, the code and the
    // endpoint.
    EXPECT_EQ(e.what(),
              "Service Unavailable (503) - '" + EndpointSincronizacion(server.Url()) + "'");
  }
  // The handler is registered only for the service's own path, so an address with /other before
  // that path gets httplib's 404.
  auto missing = CrearClienteSincronizacion(At(server.Url() + "/other"));
  EXPECT_THROW(missing->SincronizarTraerPaquetes(1, bytes, 2), ESOAPHTTPException) << "404";

  // A server that accepts and closes without a word.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system for any free loopback port; getsockname below reads which one
  // it chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  listen(listener, 1);
  // Reads the request once and closes without answering, so the client sees the connection end
  // with no response.
  std::thread dropper([listener] {
    const int connection = accept(listener, nullptr, nullptr);
    char buffer[4096];
    recv(connection, buffer, sizeof buffer, 0);
    close(connection);
  });
  const std::string dropped_url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  auto dropped = CrearClienteSincronizacion(At(dropped_url));
  try {
    dropped->SincronizarTraerPaquetes(1, bytes, 2);
    ADD_FAILURE();
  } catch (const ESOAPHTTPException& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
  // Once the listener is closed, its port refuses connections, and that must also surface as
  // ESOAPHTTPException.
  dropper.join();
  close(listener);
  auto refused = CrearClienteSincronizacion(At(dropped_url));
  EXPECT_THROW(refused->SincronizarTraerPaquetes(1, bytes, 2), ESOAPHTTPException);
}

TEST(ProxyFor, TrimmedHostAndPortOnlyWithTheSystemProxy) {
  struct Case {
    bool proxy_sistema;
    const char* proxy;
    const char* port;
    const char* expected;
  };
  // Host and port are trimmed and joined with a colon. An empty port leaves the colon, a blank
  // host gives nothing, and without ProxySistema nothing is used.
  const Case cases[] = {
      {true, " proxy1 ", " 8080 ", "proxy1:8080"},
      {true, " proxy1 ", "", "proxy1:"},  // a bare colon, as the settings leave it
      {true, "  ", "8080", ""},
      {false, "proxy1", "8080", ""},
  };
  for (const Case& c : cases) {
    ServiceSettings s;
    s.ProxySistema = c.proxy_sistema;
    s.Proxy = c.proxy;
    s.PortProxy = c.port;
    EXPECT_EQ(ProxyFor(s), c.expected) << c.proxy << "|" << c.port;
  }
}

TEST_F(ClientesSoap, ProxyAndCredentialsOnlyWithTheSystemProxy) {
  LoopbackServer proxy;
  Seen seen;
  std::atomic<int> requests = 0;
  (*proxy).Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    ++requests;
    std::lock_guard lock(seen.mutex);
    // Through a proxy, the request target is the absolute URL rather than just the path.
    seen.path = req.target;
    seen.proxy_authorization = req.get_header_value("Proxy-Authorization");
    // A request without Proxy-Authorization gets 407 with a Basic challenge, so the client must
    // send it again with credentials.
    if (seen.proxy_authorization.empty()) {
      res.status = 407;
      res.set_header("Proxy-Authenticate", "Basic realm=\"xamu\"");
      return;
    }
    res.set_content(Answer("SincronizarTraerPaquetesResponse",
                           [](SoapWriter& w) { w.AddBoolean("return", true); }),
                    "text/xml");
  });
  TipoArregloByte bytes;
  // The fields in order are service address, system-proxy flag, user, password, proxy host and
  // port. The user and the host carry spaces that must be trimmed.
  ServiceSettings settings{"http://xamu.invalid",       true, " juan ", "clave", " 127.0.0.1 ",
                           std::to_string(proxy.Port())};
  EXPECT_TRUE(CrearClienteSincronizacion(settings)->SincronizarTraerPaquetes(1, bytes, 2));
  {
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.path, "http://xamu.invalid/Sincronizacion.exe/soap/ISincronizacion");
    // substr(6) drops the 'Basic ' scheme. The rest is base64 of user:password, with the user name
    // trimmed.
    const TipoArregloByte credentials = DecodeBase64(seen.proxy_authorization.substr(6));
    EXPECT_EQ(std::string(credentials.begin(), credentials.end()), "juan:clave");
  }

  // Without the system proxy the values are not used: the call goes straight to the server.
  LoopbackServer direct;
  (*direct).Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(Answer("R", [](SoapWriter& w) { w.AddBoolean("return", false); }), "text/xml");
  });
  settings.ProxySistema = false;
  settings.URLServ = direct.Url();
  // The proxy's count must not move, because the direct server answered instead.
  const int before = requests;
  EXPECT_FALSE(CrearClienteSincronizacion(settings)->SincronizarTraerPaquetes(1, bytes, 2));
  EXPECT_EQ(requests, before);
}

// A proxy named without a port, as the settings leave it ("127.0.0.1:"), is reached on
// HTTP's port: the call goes through it instead of failing on the bare colon.
TEST_F(ClientesSoap, AProxyNamedWithoutAPortIsReachedOnHttpsPort) {
  // OnPort gives null when port 80 cannot be bound here.
  const std::unique_ptr<LoopbackServer> proxy = LoopbackServer::OnPort(80);
  if (!proxy) GTEST_SKIP() << "port 80 of 127.0.0.1 stays taken";
  Seen seen;
  (**proxy).Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seen.mutex);
    seen.path = req.target;
    res.set_content(Answer("SincronizarTraerPaquetesResponse",
                           [](SoapWriter& w) { w.AddBoolean("return", true); }),
                    "text/xml");
  });
  // With an empty port, ProxyFor leaves a bare colon, which the client must take as HTTP's port
  // 80.
  const ServiceSettings settings{"http://xamu.invalid", true, "", "", " 127.0.0.1 ", ""};
  EXPECT_EQ(ProxyFor(settings), "127.0.0.1:");
  TipoArregloByte bytes;
  EXPECT_TRUE(CrearClienteSincronizacion(settings)->SincronizarTraerPaquetes(1, bytes, 2));
  std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.path, "http://xamu.invalid/Sincronizacion.exe/soap/ISincronizacion");
}

}  // namespace
}  // namespace xamu
