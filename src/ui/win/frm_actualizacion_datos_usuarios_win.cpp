/*
 * The Win32 form in which the user checks and corrects their stored record. The constructor lays
 * out fixed-position labels, length-limited edits (some filtered by a subclass procedure), a
 * display-only date picker and two buttons, then calls Crear, which fills the captions and the
 * fields from the record. When the record cannot be read, an error box is shown and the form is
 * flagged; it then closes itself with the cancel result after it paints. Aceptar checks the
 * required fields and sends the update, and Salir asks a question before ending.
 */
#include "ui/win/frm_actualizacion_datos_usuarios_win.h"

#include <string_view>

#include "platform/local_time.h"
#include "platform/wide_text_win.h"
#include "ui/custom_dialog.h"
#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/win/recursos.h"

namespace xamu::ui {
namespace {

// A private message in the WM_APP range, so it cannot clash with system messages.
constexpr UINT kCerrarPorFalla = WM_APP + 1;

// A filtered edit takes only the typed characters of its set, and Backspace; the clipboard's
// and undo's messages do nothing in it, whether from a shortcut or from its context menu.
LRESULT CALLBACK Filtro(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR,
                        DWORD_PTR permitidos) {
  // The set arrives through the subclass's reference data as the pointer given to
  // SetWindowSubclass, so the set must outlive the edit.
  const auto& set = *reinterpret_cast<const std::u16string_view*>(permitidos);
  switch (mensaje) {
    case WM_CHAR:
      // Returning 0 swallows the character before the edit sees it.
      if (!TeclaAdmitida(set, static_cast<char16_t>(w))) return 0;
      break;
    case WM_PASTE:
    case WM_CUT:
    case WM_UNDO:
    case EM_UNDO:
      return 0;
    default:
      break;
  }
  // Every other message reaches the edit's own procedure unchanged.
  return DefSubclassProc(hwnd, mensaje, w, l);
}

std::u16string TextoU16(HWND edit) {
  const std::wstring texto = platform::Wide(win::TextoDe(edit));
  // wchar_t on Windows is a 16-bit UTF-16 unit, so each unit is copied into char16_t as it is.
  return {texto.begin(), texto.end()};
}

}  // namespace

TfrmActualizacionDatosUsuarios::TfrmActualizacionDatosUsuarios(EntornoDatosUsuario entorno)
    : entorno_(std::move(entorno)) {
  // Without WS_SYSMENU the caption has no close box, and Procesar also swallows WM_CLOSE, so the
  // buttons and the load failure are the ways the form ends.
  CrearVentana("", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, 714, 322, nullptr);
  const int f = Fuente(L"Verdana", 11);
  const auto etiqueta = [&](int x, int y, int ancho, DWORD estilo = 0) {
    return Control(WC_STATICW, "", SS_LEFT | SS_NOPREFIX | estilo, x, y, ancho, 14, f);
  };
  // An edit, at most `maximo` characters, filtered by `permitidos` when given.
  const auto edicion = [&](int x, int y, int ancho, int maximo, bool derecha,
                           const std::u16string_view* permitidos = nullptr) {
    HWND edit = Control(WC_EDITW, "", WS_TABSTOP | ES_AUTOHSCROLL | (derecha ? ES_RIGHT : 0), x, y,
                        ancho, 21, f, nullptr, 0, WS_EX_CLIENTEDGE);
    // EM_LIMITTEXT limits what the user types; text set by the program is not cut to it.
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(maximo), 0);
    if (permitidos != nullptr) {
      SetWindowSubclass(edit, &Filtro, 1, reinterpret_cast<DWORD_PTR>(permitidos));
    }
    return edit;
  };
  // Each field comes right after its caption, which screen readers name it by; the second
  // telephone has none of its own.
  lblNombreEmpresa = etiqueta(8, 31, 118);
  lblEmpresa = etiqueta(130, 32, 575);
  lblNombreUsuario = etiqueta(8, 87, 118);
  edtNombreUsuario = edicion(128, 84, 577, 80, false);
  lblDireccion = etiqueta(8, 131, 118);
  edtDireccionUsuario = edicion(128, 128, 577, 120, false);
  lblCodigoPais = etiqueta(128, 169, 86);
  edtCodigoPaisUsuario = edicion(216, 168, 49, 4, true, &kDigitos);
  lblCodigoArea = etiqueta(275, 170, 115);
  edtCodigoAreaUsuario = edicion(392, 168, 49, 4, true, &kDigitos);
  // Made after the code edits so that it comes straight before edtTelefono1Usuario, the edit it
  // names.
  lblTelefonos = etiqueta(8, 171, 118);
  edtTelefono1Usuario = edicion(456, 168, 121, 10, true, &kTelefono);
  edtTelefono2Usuario = edicion(584, 168, 121, 10, true, &kTelefono);
  lblFax = etiqueta(8, 211, 118);
  edtFaxUsuario = edicion(128, 208, 121, 10, true, &kTelefono);
  // Twice as tall as the other labels, leaving room for a caption of two lines.
  lblFechaRegistro = Control(WC_STATICW, "", SS_LEFT | SS_NOPREFIX, 490, 211, 108, 28, f);
  dtpFechaRegistroUsuario =
      Control(DATETIMEPICK_CLASSW, "",
              WS_TABSTOP | WS_BORDER | DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN, 600, 208, 105, 21, f);
  EnableWindow(dtpFechaRegistroUsuario, FALSE);  // display only
  lblEmail = etiqueta(8, 251, 118);
  edtEmailUsuario = edicion(128, 248, 577, 60, false);
  // The ids given here are the ones Procesar matches on BN_CLICKED.
  btnAceptar = BotonConImagen(IDI_ACEPTAR, "", 551, 288, f, kIdAceptar);
  btnSalir = BotonConImagen(IDI_CERRAR, "", 632, 288, f, kIdSalir);
  FocoInicial(edtNombreUsuario);
  // Runs inside the constructor, so a failed read shows its error box before the form is ever
  // shown.
  Crear();
}

void TfrmActualizacionDatosUsuarios::Crear() {
  win::CursorEspera();
  const TextosDatosUsuario& t = TextosDelSistema();
  win::EstablecerTexto(hwnd(), t.caption);
  const std::pair<HWND, const char*> captions[] = {{lblNombreEmpresa, t.lblNombreEmpresa},
                                                   {lblNombreUsuario, t.lblNombreUsuario},
                                                   {lblDireccion, t.lblDireccion},
                                                   {lblTelefonos, t.lblTelefonos},
                                                   {lblCodigoPais, t.lblCodigoPais},
                                                   {lblCodigoArea, t.lblCodigoArea},
                                                   {lblFax, t.lblFax},
                                                   {lblFechaRegistro, t.lblFechaRegistro},
                                                   {lblEmail, t.lblEmail},
                                                   {btnAceptar, t.btnAceptar},
                                                   {btnSalir, t.btnSalir}};
  for (const auto& [control, caption] : captions) win::EstablecerTexto(control, caption);

  // The flag is cleared first and set only when the read fails; WM_PAINT turns it into the close.
  falla_carga_ = false;
  const std::optional<UserRecord> record = ReadUserRecord(entorno_.ArregloDatosUsuario);
  // The normal cursor comes back before any error box, so the box is not shown under the wait
  // cursor.
  win::CursorNormal();
  if (!record) {
    falla_carga_ = true;
    TCustomDialog::MessageDlg(t.falla_carga, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  SetWindowTextW(lblEmpresa, std::wstring(record->Empresa.begin(), record->Empresa.end()).c_str());
  const auto campos = Campos();
  // i indexes both record->Campos and Campos(), so the two orders must match: an edit out of place
  // would show another field's text.
  for (std::size_t i = 0; i < campos.size(); ++i) {
    const std::u16string& texto = record->Campos[i];
    SetWindowTextW(campos[i], std::wstring(texto.begin(), texto.end()).c_str());
  }
  // Only the year, month and day are copied; every other SYSTEMTIME field stays zero.
  const platform::LocalDateTime local = platform::FloatDateToLocal(record->FechaRegistro);
  SYSTEMTIME fecha{};
  fecha.wYear = static_cast<WORD>(local.year);
  fecha.wMonth = static_cast<WORD>(local.month);
  fecha.wDay = static_cast<WORD>(local.day);
  SendMessageW(dtpFechaRegistroUsuario, DTM_SETSYSTEMTIME, GDT_VALID,
               reinterpret_cast<LPARAM>(&fecha));
}

std::array<HWND, 8> TfrmActualizacionDatosUsuarios::Campos() const {
  return {edtNombreUsuario,    edtDireccionUsuario, edtCodigoPaisUsuario, edtCodigoAreaUsuario,
          edtTelefono1Usuario, edtTelefono2Usuario, edtFaxUsuario,        edtEmailUsuario};
}

LRESULT TfrmActualizacionDatosUsuarios::Procesar(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED && LOWORD(w) == kIdAceptar) {
        btnAceptarClick();
        return 0;
      }
      if (HIWORD(w) == BN_CLICKED && LOWORD(w) == kIdSalir) {
        btnSalirClick();
        return 0;
      }
      break;
    // Swallowing WM_CLOSE makes Alt+F4 do nothing.
    case WM_CLOSE:
      return 0;
    case WM_PAINT:
      // Closing from inside a paint is not allowed; the close comes right after it.
      if (falla_carga_) PostMessageW(hwnd(), kCerrarPorFalla, 0, 0);
      break;
    case kCerrarPorFalla:
      // Reached only from the message posted on a paint after a failed read.
      Terminar(kResultadoCancelar);
      return 0;
    default:
      break;
  }
  return Ventana::Procesar(mensaje, w, l);
}

void TfrmActualizacionDatosUsuarios::btnAceptarClick() {
  // While the update is sent the form keeps answering: a click then changes nothing.
  if (enviando_) return;
  win::CursorEspera();
  const auto campos = Campos();
  std::array<std::u16string, 8> textos;
  // All eight fields are read; CampoRequeridoVacio returns an index into this same order, which
  // picks the edit to focus.
  for (std::size_t i = 0; i < textos.size(); ++i) textos[i] = TextoU16(campos[i]);
  if (const std::optional<CampoUsuario> vacio = CampoRequeridoVacio(textos)) {
    // Focus goes to the first empty required field, and the normal cursor returns before the error
    // box.
    SetFocus(campos[*vacio]);
    win::CursorNormal();
    TCustomDialog::MessageDlg(entorno_.Mensajes.InformacionRequerida, TMsgDlgType::mtError,
                              {TMsgDlgBtn::mbOK});
    return;
  }
  {
    // The send runs inside envio's scope over enviando_, the flag both click handlers test first.
    const EnvioEnCurso envio(enviando_);
    EnviarActualizacion(entorno_, textos);
  }
  // The result is set only once the send has returned; if EnviarActualizacion throws, the form is
  // not ended here.
  Terminar(kResultadoOk);
  win::CursorNormal();
}

void TfrmActualizacionDatosUsuarios::btnSalirClick() {
  if (enviando_) return;
  // Either answer ends the form: Yes gives kResultadoCancelar, and No gives kResultadoCerrar, the
  // same result set here before the question.
  EstablecerResultado(kResultadoCerrar);
  const int respuesta =
      win::CajaDelSistema(hwnd(), TextosDelSistema().pregunta_salir, MB_YESNO | MB_ICONQUESTION);
  Terminar(respuesta == IDYES ? kResultadoCancelar : kResultadoCerrar);
}

int MostrarDatosUsuario(EntornoDatosUsuario entorno) {
  // Called before the form is built, so an unattended run never creates its window.
  TerminarSiDesatendido("user data form", "the user's record is to be checked");
  TfrmActualizacionDatosUsuarios form(std::move(entorno));
  return form.EjecutarModal();
}

}  // namespace xamu::ui
