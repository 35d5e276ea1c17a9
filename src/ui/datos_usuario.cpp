/*
 * Does the user data form's work apart from its widgets. It picks the texts by the system
 * language, finds the first empty required field, reads the compressed user record, and builds and
 * sends the update. EnviarActualizacion writes the update with WriteUserRecordUpdate, sends it
 * with SendUserRecordUpdate (through entorno.Esperar when one is given), and only after that
 * shows, on its own thread, the notice the outcome calls for. A std::exception while reading or
 * sending is logged and becomes an empty result or notice 157.
 */
#include "ui/datos_usuario.h"

#include <algorithm>
#include <exception>

#include "encoding/compresion.h"
#include "encoding/reader.h"
#include "encoding/writer.h"
#include "platform/ascii_text.h"
#include "platform/errors.h"
#include "platform/run_log.h"
#include "ui/codigos.h"
#include "ui/idioma_sistema.h"

namespace xamu::ui {
namespace {

std::u16string Trimmed(std::u16string_view text) {
  return std::u16string(platform::TrimBlanksAndControls(text));
}

// The codes the form shows as the bare code line; any other is stored or ignored silently.
constexpr std::uint16_t kCodigosMostrados[] = {63, 67, 68, 69, 72};

constexpr TextosDatosUsuario kEspanol = {"Datos usuario",
                                         "Nombre empresa",
                                         "Nombre usuario",
                                         "Dirección",
                                         "Teléfonos",
                                         "Código país",
                                         "Código área",
                                         "Fax",
                                         "Fecha de registro",
                                         "Email",
                                         "Ok",
                                         "Salir",
                                         "¿Está seguro que desea salir?",
                                         "Aviso: no se pudo cargar la información"};
constexpr TextosDatosUsuario kIngles = {"User information",
                                        "Company name",
                                        "User name",
                                        "Address",
                                        "Phone number",
                                        "Country code",
                                        "Area code",
                                        "Fax",
                                        "Registration date",
                                        "Email",
                                        "Ok",
                                        "Exit",
                                        "Are you sure you want to quit?",
                                        "Notice: Could not upload the information"};

}  // namespace

const TextosDatosUsuario& TextosDelSistema() {
  // Chosen by the operating system's language, not by the launcher's Idioma.
  return SistemaEnEspanol() ? kEspanol : kIngles;
}

std::optional<CampoUsuario> CampoRequeridoVacio(const std::array<std::u16string, 8>& campos) {
  // Fields are checked in this list's order and the first empty one wins. With the address and the
  // e-mail both blank, the result is kDireccion; the second telephone and the fax are never
  // required.
  for (const CampoUsuario requerido :
       {kNombre, kDireccion, kCodigoPais, kCodigoArea, kTelefono1, kEmail}) {
    // A field holding only blanks or control characters counts as empty.
    if (platform::TrimBlanksAndControls(std::u16string_view(campos[requerido])).empty()) {
      return requerido;
    }
  }
  return std::nullopt;
}

std::optional<UserRecord> ReadUserRecord(TipoArregloByte& arreglo) {
  try {
    MemoryStream stream;
    DescomprimirArreglo(stream, arreglo);
    TReader reader(stream);
    UserRecord record;
    // Ten values in this order: the company, the eight fields in Campos order, then a float date;
    // a missing or mistyped value lands in the handler below.
    record.Empresa = Trimmed(reader.ReadString());
    for (std::u16string& campo : record.Campos) campo = Trimmed(reader.ReadString());
    record.FechaRegistro = static_cast<double>(reader.ReadFloat());
    return record;
  } catch (const std::exception& e) {
    // Every way a record can be unreadable ends the same: the form's load failure.
    platform::LogLine("user record unreadable: " + KindName(e) + ": " + e.what());
    // On failure the bytes are dropped too.
    arreglo.clear();
    return std::nullopt;
  }
}

TipoArregloByte WriteUserRecordUpdate(std::int16_t IDCliente, std::int16_t IDUsuario,
                                      const std::array<std::u16string, 8>& campos) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteInteger(std::int32_t{IDCliente});
    writer.WriteInteger(std::int32_t{IDUsuario});
    // The fields are trimmed here as well, so untrimmed text from the form goes out trimmed.
    for (const std::u16string& campo : campos) writer.WriteString(Trimmed(campo));
  }
  return ComprimirArreglo(std::move(stream));
}

std::optional<DatosAviso> SendUserRecordUpdate(
    const std::function<std::unique_ptr<IAutenticacionNEW>()>& crear_cliente,
    const UserRecordSession& sesion, TipoArregloByte update) {
  std::int16_t CodigoError = 0;
  std::uint8_t ProximaAccion = 0;
  std::int32_t Status = 0;
  // Captures Status by reference, so each notice carries whatever value the service call left in
  // it.
  const auto aviso = [&](std::uint16_t codigo, bool MostrarCodigo) {
    return DatosAviso{.CodigoError = codigo,
                      .Status = Status,
                      .MostrarCodigo = MostrarCodigo,
                      .NombreCliente = sesion.NombreCliente,
                      .IDCliente = sesion.IDCliente,
                      .IDUsuario = sesion.IDUsuario,
                      .SalirAlCerrar = false};
  };
  try {
    // Making the client happens inside the try too, so a std::exception from it or from the call
    // ends in notice 157 with no code line.
    crear_cliente()->GrabarDatosUsuarios(CodigoError, ProximaAccion, Status, update);
  } catch (const std::exception& e) {
    platform::LogLine("GrabarDatosUsuarios failed: " + KindName(e) + ": " + e.what());
    return aviso(kCodigoSinConexion, false);
  }
  // The service's code is mapped with CodigoDeAviso before it is compared with the shown list.
  const std::uint16_t codigo = CodigoDeAviso(CodigoError);
  // Any mapped code outside kCodigosMostrados gives no notice at all.
  if (std::ranges::find(kCodigosMostrados, codigo) == std::end(kCodigosMostrados)) {
    return std::nullopt;
  }
  return aviso(codigo, true);
}

void EnviarActualizacion(const EntornoDatosUsuario& entorno,
                         const std::array<std::u16string, 8>& campos) {
  std::optional<DatosAviso> aviso;
  // Writes aviso by reference, possibly on another thread. Esperar must therefore return only
  // after enviar has finished, or the check below reads aviso too early.
  const std::function<void()> enviar = [&] {
    aviso = SendUserRecordUpdate(
        entorno.CrearClienteAutenticacion, entorno.Sesion,
        WriteUserRecordUpdate(entorno.Sesion.IDCliente, entorno.Sesion.IDUsuario, campos));
  };
  if (entorno.Esperar) {
    entorno.Esperar(enviar);
  } else {
    enviar();
  }
  // The notice is shown after the sending has ended, on the caller's thread.
  if (aviso) entorno.ui.MostrarAviso(*aviso);
}

}  // namespace xamu::ui
