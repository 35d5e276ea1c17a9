/*
 * Answers the SOAP operations and the program downloads from the content folder. AtenderSoap
 * parses the envelope and finds the operation by its name among those of the called interface. It
 * reads that operation's fault switches and applies the transport faults, then calls the
 * operation's member with a Peticion that wraps the message and the switches. Prepared packets are
 * kept per IDUsuario in preparados_ between GenerarPaquetes, TraerPaquetes and Confirmar. A user
 * record accepted by GrabarDatosUsuarios is kept under mutex_ and merged into later
 * AutenticarCliente answers.
 */
#include "servicio.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "encoding/compresion.h"
#include "encoding/value_type.h"
#include "encoding/writer.h"
#include "platform/errors.h"
#include "platform/text_encoding.h"
#include "service/estructura_paquetes.h"
#include "service/service_names.h"
#include "service/soap_reader.h"
#include "service/soap_writer.h"

namespace xamu::servicio {
namespace {

// Client marks a bad request and Server a failure while answering; AtenderSoap picks between them
// by the exception type caught.
constexpr const char* kFaultCliente = "SOAP-ENV:Client";
constexpr const char* kFaultServidor = "SOAP-ENV:Server";
constexpr const char* kResultado = "return";
// GrabarDatosUsuarios for a user other than the session's.
constexpr std::int16_t kCodigoUsuarioDesconocido = 67;

// A request that asks for something the service does not have; a Client fault.
class EInvalidRequest : public Error {
 public:
  explicit EInvalidRequest(const std::string& message) : Error("EInvalidRequest", message) {}
};

// Faults go out with HTTP status 500, and `operacion` names the request in the log line.
Respuesta Fault(const char* code, const std::string& text, const std::string& operacion) {
  Respuesta r;
  r.status = 500;
  r.cuerpo = SoapFault(code, text);
  r.operacion = operacion;
  return r;
}

// Plain-text answers without an envelope, used for download errors and for the HttpStatus switch.
Respuesta Texto(int status, std::string cuerpo, const std::string& operacion) {
  Respuesta r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.cuerpo = std::move(cuerpo);
  r.operacion = operacion;
  return r;
}

// The switches that act before any answer is made: delay, dropped connection, HTTP status.
std::optional<Respuesta> FallaDeTransporte(const Fallas& f, const std::string& operacion) {
  // The delay and the wait come first, so a dropped connection or a forced status can also be
  // slow.
  if (f.demora_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.demora_ms));
  if (f.esperar_archivo) {
    // Polls every 20 ms, and after kEsperaMaxima answers as if the file had appeared; an error
    // from exists counts as the file being absent.
    const auto hasta = std::chrono::steady_clock::now() + kEsperaMaxima;
    std::error_code error;
    while (!std::filesystem::exists(*f.esperar_archivo, error) &&
           std::chrono::steady_clock::now() < hasta) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Cortar wins when HttpStatus is also set.
  if (f.cortar) {
    Respuesta r;
    r.cortar = true;
    r.operacion = operacion;
    return r;
  }
  if (f.http_status != 0) {
    return Texto(f.http_status, "status " + std::to_string(f.http_status) + "\n", operacion);
  }
  // SoapFault is left to AtenderSoap, because a download has no envelope to carry it.
  return std::nullopt;
}

// Joins the data of every entry, in order, into the one block that packets are cut from: entries
// of 3 and 5 bytes give 8.
TipoArregloByte Concatenar(const SincronizacionArchivoInformacion& entradas) {
  std::size_t total = 0;
  for (const Archivo1Sincronizacion& e : entradas) total += e.Datos.size();
  TipoArregloByte datos;
  datos.reserve(total);
  for (const Archivo1Sincronizacion& e : entradas)
    datos.insert(datos.end(), e.Datos.begin(), e.Datos.end());
  return datos;
}

}  // namespace

// Holds references only, so it must not outlive the SoapMessage and the Fallas of the AtenderSoap
// call that made it.
class Servicio::Peticion {
 public:
  Peticion(const SoapMessage& mensaje, const Fallas& fallas) : fallas(fallas), mensaje_(mensaje) {}

  const Fallas& fallas;

  // The parameter's value, or `defecto` when the request leaves it out.
  template <class T>
  T Leer(std::string_view nombre, T defecto = T()) const {
    mensaje_.Read(nombre, defecto);
    return defecto;
  }

  // CodigoError, ProximaAccion and Status of an answer: a switched-on fault's, else 0 and
  // the values the request carried.
  void AgregarCodigos(SoapWriter& w, std::int16_t codigo_error) const {
    w.AddShort("CodigoError", codigo_error);
    // A request without ProximaAccion or Status gets 0 echoed back.
    w.AddByte("ProximaAccion", fallas.proxima_accion.value_or(Leer<std::uint8_t>("ProximaAccion")));
    w.AddInt("Status", fallas.status.value_or(Leer<std::int32_t>("Status")));
  }
  std::int16_t CodigoError() const { return fallas.codigo_error.value_or(0); }

 private:
  const SoapMessage& mensaje_;
};

Respuesta Servicio::AtenderSoap(Interfaz interfaz, const std::string& cuerpo) {
  struct Operacion {
    const char* nombre;
    Interfaz interfaz;
    std::string (Servicio::*atender)(const Peticion&);
  };
  // An operation is found only on its own interface, so AutenticarCliente posted to the
  // synchronization address is an unknown operation.
  static constexpr Operacion kOperaciones[] = {
      {"Sincronizar", Interfaz::kSincronizacion, &Servicio::Sincronizar},
      {"SincronizarGenerarPaquetes", Interfaz::kSincronizacion,
       &Servicio::SincronizarGenerarPaquetes},
      {"SincronizarTraerPaquetes", Interfaz::kSincronizacion, &Servicio::SincronizarTraerPaquetes},
      {"SincronizarConfirmar", Interfaz::kSincronizacion, &Servicio::SincronizarConfirmar},
      {"SincronizarProgramas", Interfaz::kSincronizacion, &Servicio::SincronizarProgramas},
      {"SincronizarProgramasGenerarPaquetes", Interfaz::kSincronizacion,
       &Servicio::SincronizarProgramasGenerarPaquetes},
      {"AutenticarCliente", Interfaz::kAutenticacion, &Servicio::AutenticarCliente},
      {"GrabarDatosUsuarios", Interfaz::kAutenticacion, &Servicio::GrabarDatosUsuarios},
  };

  std::optional<SoapMessage> mensaje;
  try {
    // An envelope that does not parse is a Client fault, logged with the operation as "-".
    mensaje.emplace(cuerpo);
  } catch (const std::exception& e) {
    return Fault(kFaultCliente, e.what(), "-");
  }
  const std::string nombre = mensaje->OperationName();
  const Operacion* operacion = nullptr;
  for (const Operacion& o : kOperaciones) {
    if (o.interfaz == interfaz && nombre == o.nombre) operacion = &o;
  }
  if (operacion == nullptr) return Fault(kFaultCliente, "Unknown operation " + nombre, nombre);

  // Read again for every request, under the operation's name, so tests can change the switches
  // while the service runs.
  const Fallas fallas = LeerFallas(contenido_.Carpeta() / kArchivoFallas, nombre);
  if (auto falla = FallaDeTransporte(fallas, nombre)) return *falla;
  // Checked after the transport faults so that a delay or a dropped connection still takes effect,
  // and the operation itself never runs.
  if (fallas.soap_fault) return Fault(kFaultServidor, *fallas.soap_fault, nombre);
  try {
    Respuesta r;
    // The temporary Peticion lives until the member called through the table returns.
    r.cuerpo = (this->*operacion->atender)(Peticion(*mensaje, fallas));
    r.operacion = nombre;
    return r;
  } catch (const EInvalidRequest& e) {
    return Fault(kFaultCliente, e.what(), nombre);
  } catch (const std::exception& e) {
    return Fault(kFaultServidor, e.what(), nombre);
  }
}

Respuesta Servicio::AtenderDescarga(const std::string& nombre) {
  // The narrower section uses the name as requested, so "GET a.res" does not apply to a request
  // for A.RES.
  const Fallas fallas = LeerFallas(contenido_.Carpeta() / kArchivoFallas, kSeccionDescarga,
                                   std::string(kSeccionDescarga) + " " + nombre);
  if (auto falla = FallaDeTransporte(fallas, "-")) return *falla;
  try {
    const auto archivo = contenido_.BuscarPrograma(nombre);
    // A 404 means that no program file matches the name in any letter case.
    if (!archivo) return Texto(404, "Not Found\n", "-");
    const TipoArregloByte bytes = contenido_.ProgramaParaDescarga(*archivo);
    Respuesta r;
    r.content_type = "application/octet-stream";
    r.cuerpo.assign(bytes.begin(), bytes.end());
    // Enviar acts on these two: it sends the body in chunks without a length, or closes the
    // connection after cortar_tras bytes.
    r.sin_longitud = fallas.sin_longitud;
    r.cortar_tras = fallas.cuerpo_corto;
    return r;
  } catch (const std::exception& e) {
    // Content errors get plain text with status 500, since a download carries no SOAP fault.
    return Texto(500, std::string(e.what()) + "\n", "-");
  }
}

SincronizacionArchivoInformacion Servicio::EntradasPara(const Sesion& sesion,
                                                        const Fallas& fallas) const {
  SincronizacionArchivoInformacion entradas = contenido_.Entradas(sesion);
  for (Archivo1Sincronizacion& e : entradas) {
    // Every entry of that name loses half its data and Longitud follows it: 1001 bytes become 500.
    if (fallas.entrada_corta != e.Nombre) continue;
    e.Datos.resize(e.Datos.size() / 2);
    e.Longitud = static_cast<std::int32_t>(e.Datos.size());
  }
  return entradas;
}

std::string Servicio::Sincronizar(const Peticion& p) {
  const Sesion sesion = contenido_.LeerSesion();
  const std::int16_t codigo = p.CodigoError();
  // An error code answers without data, as a failed synchronization does.
  const SincronizacionArchivoInformacion entradas =
      codigo == 0 ? EntradasPara(sesion, p.fallas) : SincronizacionArchivoInformacion();
  SoapWriter w("SincronizarResponse", kNsSincronizacion);
  w.AddBoolean(kResultado, !entradas.empty());
  w.AddEntries("ArregloRespuesta", entradas);
  w.AddBytes("ArregloDeBytes", {});
  p.AgregarCodigos(w, codigo);
  w.AddSmallIntArray("ArregloFormatos", sesion.formatos);
  return w.Finish();
}

std::string Servicio::SincronizarGenerarPaquetes(const Peticion& p) {
  const Sesion sesion = contenido_.LeerSesion();
  const auto IDUsuario = p.Leer<std::int16_t>("IDUsuario");
  const std::int16_t codigo = p.CodigoError();
  SincronizacionArchivoInformacion entradas;
  PaquetesPreparados::Preparada paquetes;
  TipoArregloByte estructura;
  if (codigo == 0) {
    entradas = EntradasPara(sesion, p.fallas);
    // Packets are cut from all entries joined, with the size taken from the request's
    // TamanoPaquete; the first packet travels in this answer.
    paquetes = preparados_.Preparar(IDUsuario, Concatenar(entradas),
                                    p.Leer<std::int16_t>("TamanoPaquete"), p.fallas);
    estructura = ComprimirArreglo(EscribirEstructura(sesion.formatos, entradas));
  } else {
    // On an error code, the packets prepared earlier for this user are released, so a following
    // TraerPaquetes is a Client fault.
    preparados_.Liberar(IDUsuario);
  }
  SoapWriter w("SincronizarGenerarPaquetesResponse", kNsSincronizacion);
  w.AddBoolean(kResultado, !entradas.empty());
  w.AddBytes("ArregloDeBytes", paquetes.primero);
  p.AgregarCodigos(w, codigo);
  w.AddShort("NumeroDePaquetes", static_cast<std::int16_t>(paquetes.numero));
  w.AddBytes("ArregloDeBytesEstructura", estructura);
  return w.Finish();
}

std::string Servicio::SincronizarTraerPaquetes(const Peticion& p) {
  const auto IDUsuario = p.Leer<std::int16_t>("IDUsuario");
  const auto numero = p.Leer<std::int16_t>("PaqueteNumero");
  // Only a packet prepared for the same IDUsuario and not yet released is found; a missing one is
  // a Client fault.
  const std::optional<TipoArregloByte> paquete = preparados_.Traer(IDUsuario, numero);
  if (!paquete) {
    throw EInvalidRequest("No packet " + std::to_string(numero) + " is prepared for IDUsuario " +
                          std::to_string(IDUsuario));
  }
  SoapWriter w("SincronizarTraerPaquetesResponse", kNsSincronizacion);
  w.AddBoolean(kResultado, true);
  w.AddBytes("ArregloDeBytes", *paquete);
  return w.Finish();
}

std::string Servicio::SincronizarConfirmar(const Peticion& p) {
  // Releases the packets whatever the codes in the answer.
  preparados_.Liberar(p.Leer<std::int16_t>("IDUsuario"));
  SoapWriter w("SincronizarConfirmarResponse", kNsSincronizacion);
  p.AgregarCodigos(w, p.CodigoError());
  return w.Finish();
}

// Unlike a download, which answers 404, a missing file here is a Client fault.
std::filesystem::path Servicio::ProgramaPedido(const std::string& nombre) const {
  auto archivo = contenido_.BuscarPrograma(nombre);
  if (!archivo) throw EInvalidRequest("No program file named " + nombre);
  return *archivo;
}

std::string Servicio::SincronizarProgramas(const Peticion& p) {
  // The same bytes as a download: compressed unless the file is a RES file.
  const TipoArregloByte bytes =
      contenido_.ProgramaParaDescarga(ProgramaPedido(p.Leer<std::string>("NombreArchivo")));
  SoapWriter w("SincronizarProgramasResponse", kNsSincronizacion);
  w.AddBoolean(kResultado, true);
  w.AddBytes("ArregloDeBytes", bytes);
  return w.Finish();
}

std::string Servicio::SincronizarProgramasGenerarPaquetes(const Peticion& p) {
  const TipoArregloByte bytes =
      contenido_.ProgramaParaDescarga(ProgramaPedido(p.Leer<std::string>("NombreArchivo")));
  // Prepared under the request's IDUsuario with the request's switches, so PaqueteCorto and
  // PaqueteFaltante apply to program packets too.
  const PaquetesPreparados::Preparada paquetes = preparados_.Preparar(
      p.Leer<std::int16_t>("IDUsuario"), bytes, p.Leer<std::int16_t>("TamanoPaquete"), p.fallas);
  SoapWriter w("SincronizarProgramasGenerarPaquetesResponse", kNsSincronizacion);
  w.AddBoolean(kResultado, true);
  w.AddBytes("ArregloDeBytes", paquetes.primero);
  w.AddShort("NumeroDePaquetes", static_cast<std::int16_t>(paquetes.numero));
  return w.Finish();
}

std::string Servicio::AutenticarCliente(const Peticion& p) {
  const Sesion sesion = contenido_.LeerSesion();
  const SesionAutenticada& v = sesion.valores;
  std::optional<DatosUsuario> datos = sesion.datos_usuario;
  {
    const std::lock_guard lock(mutex_);
    // The received record applies only when the session has user data to start from; the lock
    // guards against a GrabarDatosUsuarios running at the same time.
    if (datos && datos_recibidos_)
      datos = AplicarDatosRecibidos(std::move(*datos), *datos_recibidos_);
  }
  SoapWriter w("AutenticarClienteResponse", kNsAutenticacion);
  w.AddShort("IDCliente", v.IDCliente);
  w.AddShort("IDUsuario", v.IDUsuario);
  w.AddShort("IDPais", v.IDPais);
  w.AddString("NombreCliente", v.NombreCliente);
  w.AddString("NombreUsuario", v.NombreUsuario);
  // Here a switched-on fault replaces the session's own codes rather than the values the request
  // carried, unlike AgregarCodigos.
  w.AddShort("CodigoError", p.fallas.codigo_error.value_or(v.codes.CodigoError));
  w.AddByte("ProximaAccion", p.fallas.proxima_accion.value_or(v.codes.ProximaAccion));
  w.AddInt("Status", p.fallas.status.value_or(v.codes.Status));
  w.AddBytes("ArregloDatosUsuario", datos ? CodificarDatosUsuario(*datos) : TipoArregloByte());
  w.AddBytes("ArregloProgramas", contenido_.ListaActualizaciones(sesion));
  return w.Finish();
}

std::string Servicio::GrabarDatosUsuarios(const Peticion& p) {
  DatosUsuarioRecibidos recibidos;
  try {
    // A record that does not decode is the client's error, so it becomes a Client fault rather
    // than a Server fault.
    recibidos = DecodificarDatosRecibidos(p.Leer<TipoArregloByte>("ArregloDeBytes"));
  } catch (const std::exception& e) {
    throw EInvalidRequest(std::string("The user record does not decode: ") + e.what());
  }
  const Sesion sesion = contenido_.LeerSesion();
  std::int16_t codigo = p.CodigoError();
  // A switched-on error code comes first; otherwise a record for another client or user gets code
  // 67 and is not kept.
  if (codigo == 0 && (recibidos.IDCliente != sesion.valores.IDCliente ||
                      recibidos.IDUsuario != sesion.valores.IDUsuario)) {
    codigo = kCodigoUsuarioDesconocido;
  }
  if (codigo == 0) {
    const std::lock_guard lock(mutex_);
    // Only the latest accepted record is kept, and it replaces any earlier one.
    datos_recibidos_ = std::move(recibidos);
  }
  SoapWriter w("GrabarDatosUsuariosResponse", kNsAutenticacion);
  p.AgregarCodigos(w, codigo);
  w.AddBytes("ArregloDeBytes", {});
  return w.Finish();
}

}  // namespace xamu::servicio
