/*
 * Builds the SOAP clients of the synchronization and authentication services, and a check that a
 * service answers. HttpSettingsFor turns the settings into an endpoint, a timeout and proxy
 * values, and each client owns an HttpTransport made from them. Every operation writes its
 * parameters with SoapWriter and posts the finished envelope with an action string. It then parses
 * the answer into a SoapMessage and reads the out-parameters back into the caller's references.
 * Endpoints append a service route to the configured server address, and a test route when that
 * address contains "localhost".
 */
#include "service/clientes.h"

#include "platform/ascii_text.h"
#include "service/errors.h"
#include "service/http_transport.h"
#include "service/service_names.h"
#include "service/soap_reader.h"
#include "service/soap_writer.h"

namespace xamu {
namespace {

// Half an hour for each synchronization call and ten minutes for each authentication call, given
// to the transport as timeout_ms.
constexpr long kTimeoutSincronizacionMs = 1'800'000;
constexpr long kTimeoutAutenticacionMs = 600'000;
// A check asks for nothing that takes the service time: a minute of silence is no answer.
constexpr long kTimeoutSondeoMs = 60'000;

HttpSettings HttpSettingsFor(const std::string& endpoint, long timeout_ms,
                             const ServiceSettings& s) {
  if (!platform::StartsWithIgnoringCase(endpoint, "http://") &&
      !platform::StartsWithIgnoringCase(endpoint, "https://")) {
    throw ESOAPHTTPException("Invalid url '" + endpoint +
                             "' - only supports 'http' and 'https' schemes");
  }
  HttpSettings http;
  http.url = endpoint;
  http.timeout_ms = timeout_ms;
  // Without a system proxy the HTTP stack's own proxy handling applies.
  if (s.ProxySistema) {
    // When the proxy host is blank, ProxyFor gives empty and no proxy is set, but the trimmed user
    // and password are still copied.
    ProxyValues proxy = TrimmedProxy(s);
    http.user = std::move(proxy.user);
    http.password = std::move(proxy.password);
    http.proxy = ProxyFor(s);
  }
  return http;
}

// Each method maps one service operation. Reference parameters are sent with their current values
// and then overwritten by the answer's values.
class SoapSincronizacion : public ISincronizacion {
 public:
  explicit SoapSincronizacion(HttpSettings http) : transport_(std::move(http)) {}

  bool Sincronizar(std::int16_t IDCliente, std::int16_t IDUsuario,
                   SincronizacionArchivoInformacion& ArregloRespuesta,
                   TipoArregloByte& ArregloDeBytes, std::int16_t IDFormato,
                   bool ObligarSincronizarFormatos, bool DebeSincronizarProgramas,
                   std::int16_t& CodigoError, std::uint8_t& ProximaAccion, std::int32_t& Status,
                   TipoArregloSmallInt& ArregloFormatos) override {
    SoapWriter w("Sincronizar", kNsSincronizacion);
    w.AddShort("IDCliente", IDCliente);
    w.AddShort("IDUsuario", IDUsuario);
    w.AddEntries("ArregloRespuesta", ArregloRespuesta);
    w.AddBytes("ArregloDeBytes", ArregloDeBytes);
    w.AddShort("IDFormato", IDFormato);
    w.AddBoolean("ObligarSincronizarFormatos", ObligarSincronizarFormatos);
    w.AddBoolean("DebeSincronizarProgramas", DebeSincronizarProgramas);
    w.AddShort("CodigoError", CodigoError);
    w.AddByte("ProximaAccion", ProximaAccion);
    w.AddInt("Status", Status);
    w.AddSmallIntArray("ArregloFormatos", ArregloFormatos);
    // Call throws before any Read runs, so a failed post or a fault leaves every caller argument
    // unchanged.
    const SoapMessage answer = Call("Sincronizar", w);
    const bool result = answer.ResultBoolean();
    answer.Read("ArregloRespuesta", ArregloRespuesta);
    answer.Read("ArregloDeBytes", ArregloDeBytes);
    answer.Read("CodigoError", CodigoError);
    answer.Read("ProximaAccion", ProximaAccion);
    answer.Read("Status", Status);
    answer.Read("ArregloFormatos", ArregloFormatos);
    return result;
  }

  bool SincronizarGenerarPaquetes(std::int16_t IDCliente, std::int16_t IDUsuario,
                                  TipoArregloByte& ArregloDeBytes, std::int16_t IDFormato,
                                  bool ObligarSincronizarFormatos, bool DebeSincronizarProgramas,
                                  std::int16_t& CodigoError, std::uint8_t& ProximaAccion,
                                  std::int32_t& Status, std::int16_t TamanoPaquete,
                                  std::int16_t& NumeroDePaquetes,
                                  TipoArregloByte& ArregloDeBytesEstructura) override {
    SoapWriter w("SincronizarGenerarPaquetes", kNsSincronizacion);
    w.AddShort("IDCliente", IDCliente);
    w.AddShort("IDUsuario", IDUsuario);
    w.AddBytes("ArregloDeBytes", ArregloDeBytes);
    w.AddShort("IDFormato", IDFormato);
    w.AddBoolean("ObligarSincronizarFormatos", ObligarSincronizarFormatos);
    w.AddBoolean("DebeSincronizarProgramas", DebeSincronizarProgramas);
    w.AddShort("CodigoError", CodigoError);
    w.AddByte("ProximaAccion", ProximaAccion);
    w.AddInt("Status", Status);
    w.AddShort("TamanoPaquete", TamanoPaquete);
    w.AddShort("NumeroDePaquetes", NumeroDePaquetes);
    w.AddBytes("ArregloDeBytesEstructura", ArregloDeBytesEstructura);
    const SoapMessage answer = Call("SincronizarGenerarPaquetes", w);
    const bool result = answer.ResultBoolean();
    // Only the reference parameters come back; the identifiers, the flags and TamanoPaquete are
    // input only.
    answer.Read("ArregloDeBytes", ArregloDeBytes);
    answer.Read("CodigoError", CodigoError);
    answer.Read("ProximaAccion", ProximaAccion);
    answer.Read("Status", Status);
    answer.Read("NumeroDePaquetes", NumeroDePaquetes);
    answer.Read("ArregloDeBytesEstructura", ArregloDeBytesEstructura);
    return result;
  }

  bool SincronizarTraerPaquetes(std::int16_t IDUsuario, TipoArregloByte& ArregloDeBytes,
                                std::int16_t PaqueteNumero) override {
    SoapWriter w("SincronizarTraerPaquetes", kNsSincronizacion);
    w.AddShort("IDUsuario", IDUsuario);
    // The service gives the sent value no meaning; sending the previous packet back would
    // only double the traffic.
    w.AddBytes("ArregloDeBytes", {});
    w.AddShort("PaqueteNumero", PaqueteNumero);
    const SoapMessage answer = Call("SincronizarTraerPaquetes", w);
    const bool result = answer.ResultBoolean();
    answer.Read("ArregloDeBytes", ArregloDeBytes);
    return result;
  }

  // Returns nothing: the outcome is only in CodigoError, ProximaAccion and Status.
  void SincronizarConfirmar(std::int16_t IDUsuario, bool PRespuesta, std::int16_t& CodigoError,
                            std::uint8_t& ProximaAccion, std::int32_t& Status,
                            std::int16_t IDFormato) override {
    SoapWriter w("SincronizarConfirmar", kNsSincronizacion);
    w.AddShort("IDUsuario", IDUsuario);
    w.AddBoolean("PRespuesta", PRespuesta);
    w.AddShort("CodigoError", CodigoError);
    w.AddByte("ProximaAccion", ProximaAccion);
    w.AddInt("Status", Status);
    w.AddShort("IDFormato", IDFormato);
    const SoapMessage answer = Call("SincronizarConfirmar", w);
    answer.Read("CodigoError", CodigoError);
    answer.Read("ProximaAccion", ProximaAccion);
    answer.Read("Status", Status);
  }

  // No user id is sent. The bytes sent are replaced by the bytes answered.
  bool SincronizarProgramas(const std::string& NombreArchivo,
                            TipoArregloByte& ArregloDeBytes) override {
    SoapWriter w("SincronizarProgramas", kNsSincronizacion);
    w.AddString("NombreArchivo", NombreArchivo);
    w.AddBytes("ArregloDeBytes", ArregloDeBytes);
    const SoapMessage answer = Call("SincronizarProgramas", w);
    const bool result = answer.ResultBoolean();
    answer.Read("ArregloDeBytes", ArregloDeBytes);
    return result;
  }

  bool SincronizarProgramasGenerarPaquetes(std::int16_t IDUsuario, const std::string& NombreArchivo,
                                           TipoArregloByte& ArregloDeBytes,
                                           std::int16_t TamanoPaquete,
                                           std::int16_t& NumeroDePaquetes) override {
    SoapWriter w("SincronizarProgramasGenerarPaquetes", kNsSincronizacion);
    w.AddShort("IDUsuario", IDUsuario);
    w.AddString("NombreArchivo", NombreArchivo);
    w.AddBytes("ArregloDeBytes", ArregloDeBytes);
    w.AddShort("TamanoPaquete", TamanoPaquete);
    w.AddShort("NumeroDePaquetes", NumeroDePaquetes);
    const SoapMessage answer = Call("SincronizarProgramasGenerarPaquetes", w);
    const bool result = answer.ResultBoolean();
    answer.Read("ArregloDeBytes", ArregloDeBytes);
    // NumeroDePaquetes is sent as the caller holds it and replaced by the answer's value.
    answer.Read("NumeroDePaquetes", NumeroDePaquetes);
    return result;
  }

 private:
  // The action is the namespace, '#' and the operation, for example kNsSincronizacion +
  // "#Sincronizar". SondearServicio uses the same post-then-parse step.
  SoapMessage Call(const std::string& operation, SoapWriter& request) {
    return SoapMessage(
        transport_.PostSoap(request.Finish(), std::string(kNsSincronizacion) + "#" + operation));
  }

  HttpTransport transport_;
};

// Authentication client. Its answers are capped at kMaxRespuestaAutenticacion, and every operation
// posts the same action, kAccionAutenticacion, which does not name the operation.
class SoapAutenticacion : public IAutenticacionNEW {
 public:
  explicit SoapAutenticacion(HttpSettings http)
      : transport_([&] {
          http.max_answer = kMaxRespuestaAutenticacion;
          return std::move(http);
        }()) {}

  // The whole session is sent and then read back, so every listed field of s is overwritten by the
  // answer; the inventory and Equipo are input only.
  void AutenticarCliente(const TipoArregloByte& ArregloInventario, const std::string& Equipo,
                         SesionAutenticada& s) override {
    SoapWriter w("AutenticarCliente", kNsAutenticacion);
    w.AddBytes("ArregloInventario", ArregloInventario);
    w.AddString("Equipo", Equipo);
    w.AddShort("IDCliente", s.IDCliente);
    w.AddShort("IDUsuario", s.IDUsuario);
    w.AddShort("IDPais", s.IDPais);
    w.AddString("NombreCliente", s.NombreCliente);
    w.AddString("NombreUsuario", s.NombreUsuario);
    w.AddShort("CodigoError", s.codes.CodigoError);
    w.AddByte("ProximaAccion", s.codes.ProximaAccion);
    w.AddInt("Status", s.codes.Status);
    w.AddBytes("ArregloDatosUsuario", s.ArregloDatosUsuario);
    w.AddBytes("ArregloProgramas", s.ArregloProgramas);
    const SoapMessage answer = Call(w);
    answer.Read("IDCliente", s.IDCliente);
    answer.Read("IDUsuario", s.IDUsuario);
    answer.Read("IDPais", s.IDPais);
    answer.Read("NombreCliente", s.NombreCliente);
    answer.Read("NombreUsuario", s.NombreUsuario);
    answer.Read("CodigoError", s.codes.CodigoError);
    answer.Read("ProximaAccion", s.codes.ProximaAccion);
    answer.Read("Status", s.codes.Status);
    answer.Read("ArregloDatosUsuario", s.ArregloDatosUsuario);
    answer.Read("ArregloProgramas", s.ArregloProgramas);
  }

  void GrabarDatosUsuarios(std::int16_t& CodigoError, std::uint8_t& ProximaAccion,
                           std::int32_t& Status, TipoArregloByte& ArregloDeBytes) override {
    SoapWriter w("GrabarDatosUsuarios", kNsAutenticacion);
    w.AddShort("CodigoError", CodigoError);
    w.AddByte("ProximaAccion", ProximaAccion);
    w.AddInt("Status", Status);
    w.AddBytes("ArregloDeBytes", ArregloDeBytes);
    const SoapMessage answer = Call(w);
    answer.Read("CodigoError", CodigoError);
    answer.Read("ProximaAccion", ProximaAccion);
    answer.Read("Status", Status);
    answer.Read("ArregloDeBytes", ArregloDeBytes);
  }

 private:
  SoapMessage Call(SoapWriter& request) {
    return SoapMessage(transport_.PostSoap(request.Finish(), kAccionAutenticacion));
  }

  HttpTransport transport_;
};

bool NamesLocalhost(const std::string& URLServ) {
  return URLServ.find("localhost") != std::string::npos;  // case-sensitive on purpose
}

}  // namespace

// All four proxy fields are trimmed of surrounding whitespace; a blank host is left for ProxyFor
// to handle.
ProxyValues TrimmedProxy(const ServiceSettings& s) {
  const auto trimmed = [](const std::string& text) {
    return std::string(platform::TrimWhitespace(text));
  };
  return {trimmed(s.Proxy), trimmed(s.PortProxy), trimmed(s.UserProxy), trimmed(s.PasswordProxy)};
}

// Gives host:port only with a system proxy and a non-blank host: " proxy " and "8080" give
// "proxy:8080", and an empty port still gives "proxy:".
std::string ProxyFor(const ServiceSettings& s) {
  const ProxyValues proxy = TrimmedProxy(s);
  if (!s.ProxySistema || proxy.host.empty()) return {};
  return proxy.host + ":" + proxy.port;
}

std::string EndpointSincronizacion(const std::string& URLServ) {
  // The route is appended to URLServ with no separator added.
  return URLServ + (NamesLocalhost(URLServ) ? kRutaSincronizacionPrueba : kRutaSincronizacion);
}

std::string EndpointAutenticacion(const std::string& URLServ) {
  return URLServ + (NamesLocalhost(URLServ) ? kRutaAutenticacionPrueba : kRutaAutenticacion);
}

// Checks a service by calling an operation that no service has. The SOAP fault it gets back shows
// that the endpoint answers, and the fault's text is returned. The endpoint, namespace and proxy
// are those of the chosen service.
std::string SondearServicio(Servicio servicio, const ServiceSettings& settings) {
  constexpr const char* kOperacion = "XamuDoctorNoOperation";
  const bool sincronizacion = servicio == Servicio::kSincronizacion;
  const char* ns = sincronizacion ? kNsSincronizacion : kNsAutenticacion;
  HttpSettings http = HttpSettingsFor(sincronizacion ? EndpointSincronizacion(settings.URLServ)
                                                     : EndpointAutenticacion(settings.URLServ),
                                      kTimeoutSondeoMs, settings);
  // Answers are capped at kMaxRespuestaSondeo, and the call waits at most a minute.
  http.max_answer = kMaxRespuestaSondeo;
  HttpTransport transport(std::move(http));
  // The request carries no parameters, only the envelope and the operation name.
  SoapWriter request(kOperacion, ns);
  // Posting and parsing are both inside the try, so an ERemotableException from either is caught;
  // any other exception, such as a connection failure, leaves the function.
  try {
    (void)SoapMessage(transport.PostSoap(request.Finish(), std::string(ns) + "#" + kOperacion));
  } catch (const ERemotableException& fault) {
    return fault.what();
  }
  // A normal answer is treated as a bad response, not as success.
  throw ESOAPResponseError("an answer for an operation no service has");
}

// Each call builds a fresh client with its own transport, so clients share no connection state.
std::unique_ptr<ISincronizacion> CrearClienteSincronizacion(const ServiceSettings& settings) {
  return std::make_unique<SoapSincronizacion>(HttpSettingsFor(
      EndpointSincronizacion(settings.URLServ), kTimeoutSincronizacionMs, settings));
}

// Uses the authentication route and a ten-minute timeout; SoapAutenticacion's constructor adds the
// answer cap.
std::unique_ptr<IAutenticacionNEW> CrearClienteAutenticacion(const ServiceSettings& settings) {
  return std::make_unique<SoapAutenticacion>(
      HttpSettingsFor(EndpointAutenticacion(settings.URLServ), kTimeoutAutenticacionMs, settings));
}

}  // namespace xamu
