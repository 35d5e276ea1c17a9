/*
 * Builds and runs the modal notice window. The constructor lays out a sunken panel holding a bold
 * red title and the notice's description, with e-mail and close buttons below it on the window.
 * Procesar sends those buttons' clicks and the title bar's close to Correo and Salir. Correo
 * builds a support mail link and passes it to the replaceable AbrirEnlace hook.
 * MostrarAvisoEnVentana first passes the notice to TerminarSiDesatendido, then runs the window
 * modally until Salir ends it.
 */
#include "ui/win/frm_mensaje_error_win.h"

#include <shellapi.h>

#include "platform/wide_text_win.h"
#include "ui/custom_dialog.h"
#include "ui/desatendido.h"
#include "ui/dialogos.h"
#include "ui/titulos_lanzador.h"
#include "ui/win/recursos.h"

namespace xamu::ui {

std::function<void(const std::string&)>& TfrmMensajeError::AbrirEnlace() {
  // A function-local static built on the first call; since a reference is returned, assigning
  // through it replaces the opener for every later call.
  static std::function<void(const std::string&)> abrir = [](const std::string& enlace) {
    // A missing mail program only means nothing happens.
    ShellExecuteW(GetActiveWindow(), L"open", platform::Wide(enlace).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
  };
  return abrir;
}

TfrmMensajeError::TfrmMensajeError(const TMensajes& mensajes, const DatosAviso& aviso)
    : aviso_(aviso) {
  // 381 x 254 is the client size in unscaled pixels, which CrearVentana scales to the DPI; with no
  // owner given, CrearVentana picks the active window or the main one.
  CrearVentana(kCaptionLanzador, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 381, 254,
               nullptr);
  const int verdana = Fuente(L"Verdana", 11);
  const int negrita = Fuente(L"Verdana", 11, true);
  Panel2 = Panel(12, 12, 357, 197, Borde::kHundido);
  // Transparent on the panel: as wide as the panel leaves room for, whatever its text.
  lblError =
      Control(WC_STATICW, mensajes.Aviso, SS_LEFT | SS_NOPREFIX, 10, 17, 330, 14, negrita, Panel2);
  Colores(lblError, win::kFondoVentanas, RGB(0xFF, 0, 0));
  lblDescripcion =
      Control(WC_STATICW, DescripcionAviso(mensajes, aviso), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
              17, 49, 321, 121, verdana, Panel2);
  Colores(lblDescripcion, win::kBlanco);
  // Both buttons are children of the window itself, placed below the panel.
  btnEmail = BotonConImagen(IDI_CORREO, mensajes.Correo, 213, 223, verdana, kIdEmail);
  btnSalir = BotonConImagen(IDI_CERRAR, mensajes.Cerrar, 294, 223, verdana, kIdSalir);
}

LRESULT TfrmMensajeError::Procesar(UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
    switch (LOWORD(w)) {
      case kIdEmail:
        Correo();
        return 0;
      case kIdSalir:  // the button, Esc
        Salir();
        return 0;
      default:
        break;
    }
  }
  if (mensaje == WM_CLOSE) {
    Salir();
    return 0;
  }
  return Ventana::Procesar(mensaje, w, l);
}

void TfrmMensajeError::Correo() {
  // A wait cursor set by an outer caller is left showing when this call ends.
  const bool ya_en_espera = win::EnEspera();
  win::CursorEspera();
  // The link carries the description's text as the label shows it, with the notice's client and
  // user data.
  AbrirEnlace()(EnlaceCorreoSoporte(win::TextoDe(lblDescripcion), aviso_.NombreCliente,
                                    aviso_.IDCliente, aviso_.IDUsuario));
  if (!ya_en_espera) win::CursorNormal();
}

// The close button, Esc and the title bar's close all come here.
void TfrmMensajeError::Salir() {
  // The quit message stays queued for the application's main loop, while Terminar alone ends this
  // modal loop.
  if (aviso_.SalirAlCerrar) PostQuitMessage(0);
  Terminar(kSinBoton);
}

void MostrarAvisoEnVentana(const TMensajes& mensajes, const DatosAviso& aviso) {
  // Runs before any window is made, with the same description the window would show.
  TerminarSiDesatendido("notice " + std::to_string(aviso.CodigoError),
                        DescripcionAviso(mensajes, aviso));
  TfrmMensajeError ventana(mensajes, aviso);
  ventana.EjecutarModal();
}

}  // namespace xamu::ui
