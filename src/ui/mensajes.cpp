/*
 * Fills the notice catalogue in one of two languages, maps notice codes to catalogue members, and
 * builds the notice text and the support mailto link. The code table holds member pointers, so one
 * table serves any catalogue instance and a lookup returns a pointer into the catalogue passed in.
 */
#include "ui/mensajes.h"

#include "ui/codigos.h"

#include <utility>

namespace xamu {
namespace {

struct CodigoEntrada {
  std::uint16_t codigo;
  std::string TMensajes::*entrada;
};

// An unlisted code has no entry; a new numbered notice needs its row here as well as its member.
constexpr CodigoEntrada kEntradasPorCodigo[] = {
    {kCodigoNoPuedeGrabar, &TMensajes::NoPuedeGrabar},
    {kCodigoProgramaEjecutandose, &TMensajes::ProgramaEjecutandose},
    {kCodigoFallaConexion, &TMensajes::FallaConexion},
    {kCodigoServidorEnMantenimiento, &TMensajes::ServidorEnMantenimiento},
    {kCodigoNoSincronizo, &TMensajes::NoSincronizo},
    {kCodigoNoHallaPrograma, &TMensajes::NoHallaPrograma},
    {kCodigoSinConexion, &TMensajes::SinConexion},
};

void CargarEspanol(TMensajes& m) {
  m.Aviso = "Aviso";
  m.SinConexion = "No se puede establecer conexión con el servidor\nIntente nuevamente";
  m.Correo = "Correo";
  m.Cerrar = "Cerrar";
  m.Sincronizando = "Sincronizando archivos locales\nPor favor espere...";
  m.NoHallaPrograma =
      "No puede hallar el archivo XamuWEB.exe\nComuníquese con su representante local";
  m.NoSincronizo =
      "Aviso: no se pudo sincronizar los archivos locales\nComuníquese con su representante local";
  m.InformacionRequerida = "Información requerida";
  m.ServidorEnMantenimiento = "Servidor en mantenimiento.\nIntente más tarde.";
  m.NoPuedeGrabar =
      "No se puede grabar información.\nRevise configuración de seguridad y espacio en disco.";
  m.NoCopiaLauncher = "Aviso: no se pudo copiar LauncherXAMUWeb";
  m.NoBorraLauncher = "Aviso: no se pudo borrar LauncherXAMUWeb";
  m.ProgramaEjecutandose = "XamuWEB se está ejecutando";
  m.FallaConexion = "Aviso: falla en la conexión";
  m.NoCopiaIni = "Aviso: no se pudo copiar XAMUwebIP.ini";
}

void CargarIngles(TMensajes& m) {
  m.Aviso = "Notice";
  m.SinConexion = "Connection with the server cannot be established\nTry again";
  m.Correo = "Email";
  m.Cerrar = "Close";
  m.Sincronizando = "Synchronizing local files\nPlease wait...";
  m.NoHallaPrograma = "Can not find file XamuWEB.exe\nContact your local dealer";
  m.NoSincronizo = "Notice: Could not synchronize local files\nContact your local dealer";
  m.InformacionRequerida = "Information required";
  m.ServidorEnMantenimiento = "Server under manteinance.\nTry later.";
  m.NoPuedeGrabar = "Can not record information.\nCheck security settings and disk space.";
  m.NoCopiaLauncher = "Notice: it could not be copied LauncherXMAUWeb";
  m.NoBorraLauncher = "Notice: Could not delete LauncherXMAUWeb";
  m.ProgramaEjecutandose = "XamuWEB is running";
  m.FallaConexion = "Notice: connection failure";
  m.NoCopiaIni = "Notice: Could not copy XAMUwebIP.ini";
}

// Everything but the unreserved characters of RFC 3986, byte by byte.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Bytes are taken unsigned so UTF-8 bytes above 0x7F give a high nibble of 8 to F rather than
    // a negative shift; 'ó', bytes C3 B3, becomes %C3%B3.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      // A space, 0x20, has high nibble 2 and low nibble 0, so it becomes %20.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

void CargarMensajes(TMensajes& mensajes, std::uint8_t idioma) {
  // PorIdioma picks one of the two loaders, and either one assigns every field, overwriting
  // earlier values.
  PorIdioma(idioma, CargarEspanol, CargarIngles)(mensajes);
}

const std::string* EntradaDeCodigo(const TMensajes& mensajes, std::uint16_t codigo) {
  // Linear scan of the seven rows; the first row with the code wins, and an unknown code gives
  // null.
  for (const CodigoEntrada& e : kEntradasPorCodigo) {
    if (e.codigo == codigo) return &(mensajes.*e.entrada);
  }
  return nullptr;
}

std::string DescripcionAviso(const TMensajes& mensajes, std::uint16_t codigo, std::int32_t status,
                             bool mostrar_codigo) {
  if (mostrar_codigo) {
    // The code line ignores the catalogue: code 28 with status -1 gives "Aviso :  # 28\nStatus :
    // -1".
    return "Aviso :  # " + std::to_string(codigo) + "\nStatus : " + std::to_string(status);
  }
  const std::string* entrada = EntradaDeCodigo(mensajes, codigo);
  // An unknown code yields an empty string, not an error.
  return entrada != nullptr ? *entrada : std::string();
}

std::string DescripcionAviso(const TMensajes& mensajes, const DatosAviso& aviso) {
  // MostrarCodigo wins over a carried Descripcion; Detalle is appended in every branch with no
  // separator.
  if (aviso.MostrarCodigo || !aviso.Descripcion) {
    return DescripcionAviso(mensajes, aviso.CodigoError, aviso.Status, aviso.MostrarCodigo) +
           aviso.Detalle;
  }
  return *aviso.Descripcion + aviso.Detalle;
}

std::string EnlaceCorreoSoporte(std::string_view descripcion, std::string_view nombre_cliente,
                                std::int16_t id_cliente, std::int16_t id_usuario) {
  constexpr std::string_view kSeparador = ".  ";
  std::string cuerpo;
  // Each line feed becomes the separator, so "A\nB" turns into "A.  B".
  for (const char c : descripcion) {
    if (c == '\n') {
      cuerpo += kSeparador;
    } else {
      cuerpo += c;
    }
  }
  // With name N and identifiers 3 and -1 the body ends "A.  B.  N.  3.  -1"; the minus sign passes
  // unencoded.
  cuerpo += std::string(kSeparador) + std::string(nombre_cliente) + std::string(kSeparador) +
            std::to_string(id_cliente) + std::string(kSeparador) + std::to_string(id_usuario);
  // Only subject and body are encoded; the address and the query keys go in as they stand.
  return std::string("mailto:") + kCorreoSoporte + "?subject=" + PercentEncode("XAMU: Notice") +
         "&Body=" + PercentEncode(cuerpo);
}

}  // namespace xamu
