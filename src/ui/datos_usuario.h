#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/memory_stream.h"
#include "service/clientes.h"
#include "ui/interfaz_usuario.h"
#include "ui/mensajes.h"

// The user data form's work apart from its widgets: the record it shows, the update it
// sends and what the service's answer to it means. Runs on the user-interface thread.
namespace xamu::ui {

// The user record as received, each string trimmed.
struct UserRecord {
  std::u16string Empresa;
  // The eight editable fields, in the order of the update.
  std::array<std::u16string, 8> Campos;
  double FechaRegistro = 0;  // float date
};

// Indexes into UserRecord::Campos and the update, in the order of both.
enum CampoUsuario {
  kNombre,
  kDireccion,
  kCodigoPais,
  kCodigoArea,
  kTelefono1,
  kTelefono2,
  kFax,
  kEmail,
};

// Decompresses the record from `arreglo`, which is left empty, and reads its ten values.
// Empty when it cannot: no bytes, bytes that do not decompress, a value missing or of
// another type.
std::optional<UserRecord> ReadUserRecord(TipoArregloByte& arreglo);

// The compressed update: the session's two identifiers, then the eight fields, trimmed.
TipoArregloByte WriteUserRecordUpdate(std::int16_t IDCliente, std::int16_t IDUsuario,
                                      const std::array<std::u16string, 8>& campos);

// Who the update is for and the notices it may end with.
struct UserRecordSession {
  std::int16_t IDCliente = 0;
  std::int16_t IDUsuario = 0;
  std::string NombreCliente;
};

// Sends the update with GrabarDatosUsuarios through a client from `crear_cliente` and
// returns the notice its outcome asks for, if any: 157 when the client cannot be made or the
// call fails; the code form for 63, 67, 68, 69 and 72; nothing for any other code.
std::optional<DatosAviso> SendUserRecordUpdate(
    const std::function<std::unique_ptr<IAutenticacionNEW>()>& crear_cliente,
    const UserRecordSession& sesion, TipoArregloByte update);

// The form's captions and its two messages, in the operating system's language.
struct TextosDatosUsuario {
  const char* caption;
  const char* lblNombreEmpresa;
  const char* lblNombreUsuario;
  const char* lblDireccion;
  const char* lblTelefonos;
  const char* lblCodigoPais;
  const char* lblCodigoArea;
  const char* lblFax;
  const char* lblFechaRegistro;
  const char* lblEmail;
  const char* btnAceptar;
  const char* btnSalir;
  const char* pregunta_salir;  // the exit question
  const char* falla_carga;     // the record could not be read
};
const TextosDatosUsuario& TextosDelSistema();

// What the filtered edits take besides Backspace: the two codes digits only, the telephones
// and the fax digits, full stop, hyphen and space.
inline constexpr std::u16string_view kDigitos = u"0123456789";
inline constexpr std::u16string_view kTelefono = u"0123456789.- ";
// Whether a filtered edit keeps the typed character; every other one is discarded, control
// characters included, so that the clipboard's shortcuts do nothing there.
constexpr bool TeclaAdmitida(std::u16string_view permitidos, char16_t tecla) {
  return tecla == u'\b' || permitidos.find(tecla) != std::u16string_view::npos;
}

// The first of the required fields (name, address, both codes, first telephone, e-mail, in
// this order) that is empty once trimmed; the form puts the focus there and says so.
std::optional<CampoUsuario> CampoRequeridoVacio(const std::array<std::u16string, 8>& campos);

// The form's modal results.
inline constexpr int kResultadoOk = 1;        // Ok ran to its end, stored or not
inline constexpr int kResultadoCancelar = 2;  // Exit answered Yes, or the record unreadable
inline constexpr int kResultadoCerrar = 8;    // Exit answered No: go on without sending

// What the form works with, all owned by the caller and outliving the form.
struct EntornoDatosUsuario {
  TipoArregloByte& ArregloDatosUsuario;  // holds the record; the form leaves it empty
  const TMensajes& Mensajes;             // the launcher's catalogue, by Idioma
  UserRecordSession Sesion;
  std::function<std::unique_ptr<IAutenticacionNEW>()> CrearClienteAutenticacion;
  InterfazUsuario& ui;  // shows the notices
  // Runs the sending off the window's thread while the windows keep answering (the main
  // window's EsperarTrabajo); without it the sending runs on the caller's thread.
  std::function<void(const std::function<void()>&)> Esperar = nullptr;
};

// Marks a form's update as being sent for the life of the object, whatever ends it: a click
// meanwhile (the windows keep answering) changes nothing.
class EnvioEnCurso {
 public:
  explicit EnvioEnCurso(bool& enviando) : enviando_(enviando) { enviando_ = true; }
  ~EnvioEnCurso() { enviando_ = false; }
  EnvioEnCurso(const EnvioEnCurso&) = delete;
  EnvioEnCurso& operator=(const EnvioEnCurso&) = delete;

 private:
  bool& enviando_;
};

// What the form's Ok does once the fields are filled: sends the update of `campos` for the
// session (through `entorno.Esperar`) and shows the notice its outcome asks for, if any. The
// form takes no input meanwhile: its caller disables it.
void EnviarActualizacion(const EntornoDatosUsuario& entorno,
                         const std::array<std::u16string, 8>& campos);

}  // namespace xamu::ui
